#pragma once
#include "platform/engine/Object.h"
#include "ui/BasicModal.h"

class StarRatingInput;
class UiButton;

// "Do you like the game?": stars, then submit (opens the platform's review, whatever the stars) or
// skip. Either answer stores "Reviewed", so the window is never offered again.
class RatingModal : public BasicModal {
public:
    Ref<StarRatingInput> ratingInput;  // authored
    Ref<UiButton> submitButton;        // authored: bound to Submit; the skip button to Skip

    RatingModal() { backdropAlpha = 0.5f; }

    void Submit();
    void Skip();

protected:
    void OnCreate() override;
};
