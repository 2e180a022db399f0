/*
 * Keeps a hand picture under the pointer and shrinks it while pressed. CreatePointerHand builds
 * the layer, the picture and the controller once; Update then does the rest each frame from the
 * engine's input.
 */
#include "ui/HandController.h"

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTweens.h"
#include "ui/UiBuild.h"

namespace {
constexpr float kPressedScale = 0.9f;
constexpr float kSqueeze = 0.2f;
constexpr int kPointerOrder = 20000;  // above everything, the tutorial's hand too
constexpr Vec2 kHandSize{110, 110};
// Used as the pivot: on a 110 wide hand the tip lies 18.7 from the left and 11 from the top.
// Position and squeeze both refer to that point, so the tip stays put while the hand shrinks.
constexpr Vec2 kFingertip{0.17f, 0.1f};  // where the picture points, as a fraction of its size
}  // namespace

void HandController::Update() {
    RectTransform* rect = Owner().GetComponent<RectTransform>();
    if (!rect) return;
    const Input& input = GetEngine().GetInput();
    if (UiImage* picture = Owner().GetComponent<UiImage>()) picture->SetEnabled(input.PointerPresent());
    const UiCanvas screen = UiSystem::ScreenOf(GetEngine());
    // Pointer units become canvas units first, as the conversion to an anchored position works
    // with the canvas size.
    const Vec2 point = input.PointerPosition() * UiSystem::kCanvasPerPointerUnit;
    rect->anchoredPosition = rect->AnchoredPositionFor(point, {screen.width, screen.height});
    TweenRunner& tweens = GetEngine().Tweens();
    if (input.PointerWentDown()) {
        // Without this, the release of a quick tap would fight the press tween over the same
        // scale.
        tweens.KillTarget(rect);
        TweenScale(tweens, *rect, kPressedScale, kSqueeze);
    } else if (input.PointerWentUp()) {
        tweens.KillTarget(rect);
        TweenScale(tweens, *rect, 1, kSqueeze);
    }
    Owner().SetAsLastSibling();
}

void CreatePointerHand(Engine& engine) {
    GameObject& layer = engine.CreateObject("PointerLayer");
    layer.AddComponent<RectTransform>().SetStretch();
    layer.AddComponent<UiCanvasLayer>().sortingOrder = kPointerOrder;
    UiImage& hand = UiBuild::Picture(layer, "Hand", {{0, 0}, kHandSize, {}, kFingertip}, "Icon_Hand");
    // The hand lies right under the pointer and would otherwise catch the taps itself.
    hand.raycastTarget = false;
    hand.Owner().AddComponent<HandController>();
    engine.DontDestroyOnLoad(layer);
}
