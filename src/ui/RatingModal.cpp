/*
 * Wires the star row to the submit button and records either answer under "Reviewed" before hiding
 * the window.
 */
#include "ui/RatingModal.h"

#include "core/DataManager.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/UiButton.h"
#include "services/ReviewService.h"
#include "ui/StarRatingInput.h"

void RatingModal::OnCreate() {
    StarRatingInput* input = ratingInput.Get();
    if (!input) return;
    Ref<RatingModal> self(this);
    // This runs on a rating change only, so submit's starting state must come from the code that
    // builds the window.
    input->OnRatingChange = [self](int rating) {
        if (!self) return;
        if (UiButton* submit = self->submitButton.Get()) submit->interactable = rating > 0;
    };
}

void RatingModal::Submit() {
    PlayerSettings::Store().SetInt("Reviewed", 1);
    ReviewService::Instance().RequestReview();
    Hide();
}

void RatingModal::Skip() {
    PlayerSettings::Store().SetInt("Reviewed", 1);
    DataManager::Save();
    Hide();
}
