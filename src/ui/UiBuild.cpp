/*
 * Builds UI objects in steps: Node creates a child with a placed RectTransform, Image and Label
 * put a component on such a node, and the button and window builders are composed from those. The
 * single-widget builders return a reference to the new component, so a caller can go on adjusting
 * it. The window builders return their pieces in a ModalWindow, from which AttachModal wires up
 * the modal component.
 */
#include "ui/UiBuild.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/ui/PictureSet.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "ui/ButtonTweener.h"

namespace UiBuild {

GameObject& Node(GameObject& parent, std::string name, const Place& place) {
    GameObject& object = parent.GetEngine().CreateObject(std::move(name), &parent);
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SetFixed(place.anchor, place.size, place.position);
    rect.pivot = place.pivot;
    return object;
}

UiImage& Image(GameObject& parent, std::string name, const Place& place, Color color, float cornerRadius) {
    UiImage& image = Node(parent, std::move(name), place).AddComponent<UiImage>();
    image.color = color;
    image.cornerRadius = cornerRadius;
    return image;
}

UiImage& Picture(GameObject& parent, std::string name, const Place& place, std::string picture, Color tint) {
    UiImage& image = Image(parent, std::move(name), place, tint);
    image.picture = std::move(picture);
    // A picture takes no taps itself; a caller that wants one to be tappable has to turn this on
    // again on the returned image.
    image.raycastTarget = false;
    return image;
}

UiLabel& Label(GameObject& parent, std::string name, const Place& place, std::string text, float size, Color color,
               TextAlign align) {
    UiLabel& label = Node(parent, std::move(name), place).AddComponent<UiLabel>();
    label.text = std::move(text);
    label.size = size;
    label.color = color;
    label.align = align;
    label.verticalAlign = TextVerticalAlign::Middle;
    // The label is given a pointer to the set, which is a function static and so stays at one
    // address however many labels share it.
    label.pictures = &TextPictures();
    return label;
}

UiButton& Button(GameObject& parent, std::string name, const Place& place, Color color, float cornerRadius) {
    UiImage& face = Image(parent, std::move(name), place, color, cornerRadius);
    UiButton& button = face.Owner().AddComponent<UiButton>();
    face.Owner().AddComponent<ButtonTweener>().button = &button;
    return button;
}

UiButton& WideButton(GameObject& parent, std::string name, const Place& place, const std::string& text, Color color) {
    // A radius of half the height rounds each end into a half circle: a button 120 high gets
    // radius 60.
    UiButton& button = Button(parent, std::move(name), place, color, place.size.y / 2);
    Label(button.Owner(), "Text", {{0.5f, 0.5f}, place.size}, text, UiStyle::kLargeText);
    return button;
}

UiButton& CloseButton(GameObject& panel, std::function<void()> onClick) {
    // Anchor and pivot are both the top-right corner, so the position is an inset: the button's
    // right edge lies 30 left of the panel's and its top 30 below. Radius 55 is half of 110, which
    // makes it a circle.
    UiButton& close = Button(panel, "CloseButton", {{1, 0}, {110, 110}, {-30, 30}, {1, 0}}, Color::White(), 55);
    // Needs no null test, since Button puts the UiImage and the UiButton on the same object.
    close.Owner().GetComponent<UiImage>()->picture = "Icon_Close";
    close.onClick = std::move(onClick);
    return close;
}

// Adds the RectTransform itself, so it expects a root that has none yet. The result only points at
// the root and its children; it owns nothing.
ModalWindow MakeWindow(GameObject& root, Vec2 panelSize, int sortingOrder) {
    ModalWindow window;
    window.root = &root;
    root.AddComponent<RectTransform>().SetStretch();
    if (sortingOrder >= 0) {
        UiCanvasLayer& layer = root.AddComponent<UiCanvasLayer>();
        layer.overrideSorting = true;
        layer.sortingOrder = sortingOrder;
    }
    window.backdrop = &Backdrop(root);
    window.panel = &Image(root, "Panel", {{0.5f, 0.5f}, panelSize}, UiStyle::kWindow, 48).Owner();
    return window;
}

// Makes its own object instead of using Node, because Node gives a fixed size at one anchor point
// while the backdrop has to stretch with its parent.
UiImage& Backdrop(GameObject& parent) {
    GameObject& object = parent.GetEngine().CreateObject("Backdrop", &parent);
    object.AddComponent<RectTransform>().SetStretch();
    UiImage& image = object.AddComponent<UiImage>();
    image.color = UiStyle::kBackdrop;
    return image;
}

ModalWindow MakeTitledWindow(GameObject& parent, std::string name, Vec2 panelSize, int sortingOrder, std::string title) {
    GameObject& root = parent.GetEngine().CreateObject(std::move(name), &parent);
    root.SetActive(false);
    const ModalWindow window = MakeWindow(root, panelSize, sortingOrder);
    // Hangs from the top middle of the panel, 40 down. A panel 900 wide gets a title box of 780,
    // leaving 60 free on either side.
    Label(*window.panel, "Title", {{0.5f, 0}, {panelSize.x - 120, 110}, {0, 40}, {0.5f, 0}}, std::move(title), UiStyle::kTitleText,
          UiStyle::kWindowTitle);
    return window;
}

const PictureSet& TextPictures() {
    // Filled once, on the first call. The two 128-wide cells lie side by side in the 256 by 128
    // sheet, and their names are what the sprite tags refer to.
    static const PictureSet pictures = [] {
        PictureSet set = PictureSet::Sheet("UiTextIcons", 256, 128);
        set.Add("0", 0, 0, 128, 128);
        set.Add("1", 128, 0, 128, 128);
        return set;
    }();
    return pictures;
}

}  // namespace UiBuild
