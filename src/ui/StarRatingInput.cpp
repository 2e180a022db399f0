/*
 * Keeps the chosen rating and animates the stars to match it. SetRating stores the value, tells
 * the listener, then refreshes, so a listener reading Rating() already sees the new one. The value
 * is not clamped: zero or less empties the row, and more than the star count fills it.
 */
#include "ui/StarRatingInput.h"

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"

namespace {
constexpr float kGrow = 0.2f;
constexpr float kShrink = 0.1f;
}  // namespace

void StarRatingInput::OnCreate() { RefreshStars(); }

void StarRatingInput::SetRating(int value) {
    rating = value;
    if (OnRatingChange) {
        // The copy keeps the running callback alive if the listener replaces OnRatingChange.
        const auto notify = OnRatingChange;
        notify(value);
    }
    RefreshStars();
}

void StarRatingInput::RefreshStars() {
    TweenRunner& tweens = GetEngine().Tweens();
    for (std::size_t i = 0; i < stars.size(); ++i) {
        RectTransform* star = stars[i].Get();
        if (!star || star->Owner().ChildCount() == 0) continue;
        GameObject& filled = star->Owner().Child(0);
        RectTransform* rect = filled.GetComponent<RectTransform>();
        if (!rect) continue;
        // A grow or shrink still running ends at once, so the state below is the settled one.
        tweens.KillTarget(rect, true);
        // Rating 3 fills indexes 0, 1 and 2. The signed cast keeps a negative rating from
        // comparing as a huge number.
        const bool fill = static_cast<int64_t>(i) < rating;
        if (!filled.ActiveSelf()) {
            rect->scale = 0;
            TweenScale(tweens, *rect, 1, kGrow).SetEase(Ease::OutBack);
            if (fill) filled.SetActive(true);
        } else if (!fill) {
            Ref<GameObject> hide(filled);
            TweenScale(tweens, *rect, 0, kShrink).SetEase(Ease::OutSine).OnComplete([hide] {
                if (hide) hide->SetActive(false);
            });
        }
    }
}
