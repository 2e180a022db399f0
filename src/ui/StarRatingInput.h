#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <functional>
#include <vector>

class RectTransform;

// A row of stars to pick a rating with; the k-th star's button sets k. Stars fill from the left:
// newly filled ones grow in, emptied ones shrink away.
class StarRatingInput : public Behaviour {
public:
    std::vector<Ref<RectTransform>> stars;  // authored, left to right; each one's first child is its filled picture
    std::function<void(int)> OnRatingChange;

    int32_t Rating() const { return rating; }
    void SetRating(int value);

protected:
    void OnCreate() override;

private:
    void RefreshStars();

    int32_t rating = 0;
};
