#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/render/Matrix.h"
#include "platform/render/ui/UiTypes.h"

#include <span>
#include <vector>

class Camera;
class DrawList2D;
class Engine;
class Font;
class GameObject;
class UiButton;
class UiImage;
class UiLabel;
class UiParticleSystem;
class UiWorldAnchor;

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
// object under a layer with a UiImage, UiLabel, UiButton or UiParticleSystem; objects that are
// inactive, under a disabled layer, or outside every layer are skipped. On one object the image
// draws first, then the label, then the particles.
//
// A UiMask cuts everything below it, drawing and hits alike, to its rect. A UiWorldAnchor places
// its element over a world point as the render camera sees it (see UiWorldAnchor); while that
// point is behind the camera, or there is no camera, the element and everything below it are
// skipped.
//
// While enabled it answers Input's over-UI query, and in its Update it sends the frame's pointer
// press and release to buttons and pointer handlers (UiPointerHandler).
class UiSystem : public Behaviour {
public:
    // Pointer positions are in a logical screen 540 units wide (see Window); the canvas is 1080.
    static constexpr float kCanvasPerPointerUnit = UiCanvas::kReferenceWidth / 540.0f;

    struct Element {
        GameObject* object = nullptr;
        UiImage* image = nullptr;  // drawn before the label of the same object
        UiLabel* label = nullptr;
        UiButton* button = nullptr;
        UiParticleSystem* particles = nullptr;  // drawn after the label
        UiRect rect;
        UiRect clip;          // the masks' overlap, when `clipped`
        float alpha = 1;      // product of the canvas groups above
        float scale = 1;      // product of the RectTransform scales on and above it (text size follows)
        bool clipped = false;
        bool catchesHits = false;
        int layer = 0;        // index in discovery order
    };

    // The visible canvas; the renderer passes UiCanvas::ForDrawable each frame. 1080x1920 until set.
    void SetScreen(UiCanvas value) { screen = value; }
    const UiCanvas& Screen() const { return screen; }
    // The live, enabled UI system of `engine`, if any (the one enabled last, if there are several).
    static UiSystem* Find(Engine& engine);
    // Its screen, else the reference canvas (headless runs and tests without a UI system).
    static UiCanvas ScreenOf(Engine& engine);

    // Re-reads the hierarchy; the elements in draw order.
    std::span<const Element> Collect();

    UiHit Raycast(Vec2 canvasPoint);
    UiHit RaycastPointer(Vec2 pointerPosition) { return Raycast(pointerPosition * kCanvasPerPointerUnit); }
    bool IsOverUI(Vec2 pointerPosition) { return static_cast<bool>(RaycastPointer(pointerPosition)); }

    // Appends every drawn image, label and particle, bottom to top, to `list` (which it does not
    // clear). Masks set the list's clip as they go; it is left cleared.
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
        UiRect clip;
        float scale = 1;
        float alpha = 1;
        bool clipped = false;
        bool blocksRaycasts = true;
    };
    // The render camera, looked up once per Collect and only if a world anchor asks.
    struct WorldView {
        bool looked = false;
        const Camera* camera = nullptr;
        Mat4 viewProjection;
    };
    struct Layer {
        int sortingOrder = 0;
        int index = 0;
    };
    // A layer with no live layer above it, and where it sits in the hierarchy (scene, then the
    // sibling index at every level), which orders the layers as a depth-first walk would.
    struct TopLayer {
        GameObject* object = nullptr;
        std::vector<std::size_t> position;
    };
    void FindTopLayers();
    void Visit(GameObject& node, Context context);
    bool PlaceInWorld(const GameObject& node, const UiWorldAnchor& anchor, Context& context);
    void DrawParticles(DrawList2D& list, const Element& element);
    void HandlePointer();

    UiCanvas screen;
    std::vector<Element> elements;
    std::vector<Layer> layers;
    std::vector<TopLayer> topLayers;
    std::size_t topLayerCount = 0;
    WorldView view;
    Ref<UiButton> pressed;
    Ref<GameObject> pressedHandlers;  // the object whose handlers heard the press
};
