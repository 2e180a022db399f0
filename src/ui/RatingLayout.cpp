/*
 * Builds the rating window in code: a titled panel with a message, a row of star buttons, and
 * submit and skip buttons. Star clicks go to the StarRatingInput on the panel, which the modal
 * also points to, while the two lower buttons call the modal itself. The handlers capture Refs and
 * test them first, so a click with an empty Ref does nothing.
 */
#include "ui/RatingLayout.h"

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "ui/RatingModal.h"
#include "ui/StarRatingInput.h"
#include "ui/UiBuild.h"

namespace {
constexpr Vec2 kPanelSize{900, 900};
constexpr int kStars = 5;
constexpr float kStarSize = 130;
constexpr float kStarGap = 20;
constexpr Color kEmptyStar{0.80f, 0.78f, 0.72f, 1};
constexpr Color kFilledStar{1.0f, 0.78f, 0.15f, 1};
}  // namespace

RatingModal& BuildRatingModal(GameObject& parent, int sortingOrder) {
    RatingModal& modal = UiBuild::TitledWindow<RatingModal>(parent, "RatingModal", kPanelSize, sortingOrder, "喜欢这个游戏吗?");
    GameObject& panel = modal.modal->Owner();
    UiBuild::Label(panel, "Message", {{0.5f, 0}, {800, 70}, {0, 170}, {0.5f, 0}}, "给我们打个分吧", UiStyle::kBodyText,
                   UiStyle::kDarkText);

    StarRatingInput& input = panel.AddComponent<StarRatingInput>();
    // Five stars and four gaps: 5 * 130 + 4 * 20 = 730 wide, within the 900 of the panel.
    GameObject& row = UiBuild::Node(panel, "Stars", {{0.5f, 0}, {kStars * kStarSize + (kStars - 1) * kStarGap, kStarSize}, {0, 300}, {0.5f, 0}});
    Ref<StarRatingInput> rating(input);
    for (int k = 1; k <= kStars; ++k) {
        // Stars step by 150 from the row's left edge: star 1 at 0, star 5 at 600, ending at 730.
        const float x = (k - 1) * (kStarSize + kStarGap);
        UiButton& star = UiBuild::Button(row, "Star" + std::to_string(k), {{0, 0.5f}, {kStarSize, kStarSize}, {x, 0}, {0, 0.5f}},
                                         kEmptyStar, 0);
        star.Owner().GetComponent<UiImage>()->picture = "UiStar";
        // The first child is the filled star.
        GameObject& filled = UiBuild::Picture(star.Owner(), "Filled", {{0.5f, 0.5f}, {kStarSize, kStarSize}}, "UiStar", kFilledStar).Owner();
        filled.SetActive(false);
        star.onClick = [rating, k] {
            if (rating) rating->SetRating(k);
        };
        // Appended in rating order, star 1 first.
        input.stars.emplace_back(star.Owner().GetComponent<RectTransform>());
    }
    modal.ratingInput = &input;

    Ref<RatingModal> self(modal);
    UiButton& submit = UiBuild::WideButton(panel, "SubmitButton", {{0.5f, 1}, {460, 130}, {0, -200}, {0.5f, 1}}, "提交");
    // No star is picked yet, so the window starts with submitting disabled.
    submit.interactable = false;
    submit.onClick = [self] {
        if (self) self->Submit();
    };
    modal.submitButton = &submit;
    UiBuild::WideButton(panel, "SkipButton", {{0.5f, 1}, {460, 110}, {0, -60}, {0.5f, 1}}, "以后再说", UiStyle::kDisabled).onClick = [self] {
        if (self) self->Skip();
    };
    return modal;
}
