#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/render/ui/UiTypes.h"

#include <span>
#include <vector>

class DrawList2D;
class Font;
class GameObject;
class UiButton;
class UiImage;
class UiLabel;

// What the pointer landed on: the topmost element that catches hits, and the button it belongs to
// (its own or the nearest enabled one above it), which may be non-interactable.
struct UiHit {
    GameObject* object = nullptr;
    UiButton* button = nullptr;
    explicit operator bool() const { return object != nullptr; }
};

// The screen-space UI: put one on a persistent object. It reads the live hierarchy on demand, so
// a panel shown or moved earlier in the frame is hit and drawn where it now is.
//
// Draw and hit order: layers (UiCanvasLayer) by sorting order, then elements in hierarchy order
// (parents before children, siblings in order); the last drawn is the first hit. An element is an
// object under a layer with a UiImage, UiLabel or UiButton; objects that are inactive, under a
// disabled layer, or outside every layer are skipped.
//
// While enabled it answers Input's over-UI query, and in its Update it sends the frame's pointer
// press and release to buttons.
class UiSystem : public Behaviour {
public:
    // Pointer positions are in a logical screen 540 units wide (see Window); the canvas is 1080.
    static constexpr float kCanvasPerPointerUnit = UiCanvas::kReferenceWidth / 540.0f;

    struct Element {
        GameObject* object = nullptr;
        UiImage* image = nullptr;  // drawn before the label of the same object
        UiLabel* label = nullptr;
        UiButton* button = nullptr;
        UiRect rect;
        float alpha = 1;      // product of the canvas groups above
        bool catchesHits = false;
        int layer = 0;        // index in discovery order
    };

    // The visible canvas; the renderer passes UiCanvas::ForDrawable each frame. 1080x1920 until set.
    void SetScreen(UiCanvas value) { screen = value; }
    const UiCanvas& Screen() const { return screen; }

    // Re-reads the hierarchy; the elements in draw order.
    std::span<const Element> Collect();

    UiHit Raycast(Vec2 canvasPoint);
    UiHit RaycastPointer(Vec2 pointerPosition) { return Raycast(pointerPosition * kCanvasPerPointerUnit); }
    bool IsOverUI(Vec2 pointerPosition) { return static_cast<bool>(RaycastPointer(pointerPosition)); }

    // Appends every drawn image and label, bottom to top, to `list` (which it does not clear).
    void Build(DrawList2D& list, const Font& font);

    // The button holding the current press, if any.
    UiButton* PressedButton() const { return pressed.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Context {
        int layer = -1;
        UiRect rect;
        float scale = 1;
        float alpha = 1;
        bool blocksRaycasts = true;
    };
    struct Layer {
        int sortingOrder = 0;
        int index = 0;
    };
    void Visit(GameObject& node, Context context);
    void HandlePointer();

    UiCanvas screen;
    std::vector<Element> elements;
    std::vector<Layer> layers;
    Ref<UiButton> pressed;
};
