#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/render/ui/UiTypes.h"
#include "platform/ui/RectTransform.h"
#include "ui/BasicModal.h"

#include <functional>
#include <string>
#include <string_view>

class PictureSet;
class UiButton;
class UiImage;
class UiLabel;

// The game's look, in one place: colours and text sizes of the HUD and its windows.
namespace UiStyle {
inline constexpr Color kPanel{0.13f, 0.16f, 0.24f, 0.85f};
inline constexpr Color kWindow{0.98f, 0.96f, 0.92f, 1};
inline constexpr Color kWindowTitle{0.20f, 0.22f, 0.30f, 1};
inline constexpr Color kRow{0.90f, 0.87f, 0.80f, 1};
inline constexpr Color kText = Color::White();
inline constexpr Color kDarkText{0.20f, 0.22f, 0.30f, 1};
inline constexpr Color kGold{1.0f, 0.80f, 0.20f, 1};
inline constexpr Color kBuy{0.30f, 0.78f, 0.35f, 1};
inline constexpr Color kBuyShadow{0.16f, 0.50f, 0.20f, 1};
inline constexpr Color kDisabled{0.55f, 0.57f, 0.62f, 1};
inline constexpr Color kAd{0.98f, 0.55f, 0.15f, 1};
inline constexpr Color kBackdrop{0, 0, 0, 0};  // modals fade its alpha in
inline constexpr Color kBar{0.10f, 0.12f, 0.18f, 0.9f};
inline constexpr Color kBarFill{0.36f, 0.84f, 0.38f, 1};
inline constexpr float kSmallText = 34;
inline constexpr float kBodyText = 44;
inline constexpr float kLargeText = 60;
inline constexpr float kTitleText = 76;
}  // namespace UiStyle

// Small builders for the code-authored UI templates: each makes a child object with a
// RectTransform anchored on one point of its parent, plus the component named.
namespace UiBuild {

struct Place {
    constexpr Place() = default;
    constexpr Place(Vec2 anchor, Vec2 size, Vec2 position = {}, Vec2 pivot = {0.5f, 0.5f})
        : anchor(anchor), size(size), position(position), pivot(pivot) {}

    Vec2 anchor{0.5f, 0.5f};
    Vec2 size{100, 100};
    Vec2 position;               // from the anchor, canvas pixels, y down
    Vec2 pivot{0.5f, 0.5f};
};

// An empty object with a RectTransform.
GameObject& Node(GameObject& parent, std::string name, const Place& place);
// A rounded rectangle of plain colour, or a picture tinted by `color`.
UiImage& Image(GameObject& parent, std::string name, const Place& place, Color color, float cornerRadius = 0);
UiImage& Picture(GameObject& parent, std::string name, const Place& place, std::string picture, Color tint = Color::White());
// A label filling its box, centred unless told.
UiLabel& Label(GameObject& parent, std::string name, const Place& place, std::string text, float size,
               Color color = UiStyle::kText, TextAlign align = TextAlign::Centre);
// A rounded button face that squeezes while pressed; children placed on it bubble their presses up
// to it.
UiButton& Button(GameObject& parent, std::string name, const Place& place, Color color, float cornerRadius = 24);
// A pill-shaped button with a large caption.
UiButton& WideButton(GameObject& parent, std::string name, const Place& place, const std::string& text, Color color = UiStyle::kBuy);
// The round close button in a window panel's top-right corner.
UiButton& CloseButton(GameObject& panel, std::function<void()> onClick);
// A whole-screen dimming image that catches taps (modal backdrops).
UiImage& Backdrop(GameObject& parent);

// A modal window in its own layer: a backdrop that swallows taps and a rounded panel. A negative
// sorting order leaves the window in its parent's layer.
struct ModalWindow {
    GameObject* root = nullptr;
    UiImage* backdrop = nullptr;
    GameObject* panel = nullptr;
};
ModalWindow MakeWindow(GameObject& root, Vec2 panelSize, int sortingOrder);

template <typename Modal>
Modal& AttachModal(const ModalWindow& window, ModalAppearType appear) {
    Modal& modal = window.root->AddComponent<Modal>();
    modal.appearType = appear;
    modal.backdrop = window.backdrop;
    modal.modal = window.panel->GetComponent<RectTransform>();
    modal.backdropAlpha = 0.5f;
    return modal;
}

// A hidden window named `name` under `parent` with a title across the panel's top, growing in from
// its centre; hidden before the modal is added, so nothing of it runs until it is first shown.
ModalWindow MakeTitledWindow(GameObject& parent, std::string name, Vec2 panelSize, int sortingOrder, std::string title);
template <typename Modal>
Modal& TitledWindow(GameObject& parent, std::string name, Vec2 panelSize, int sortingOrder, std::string title) {
    return AttachModal<Modal>(MakeTitledWindow(parent, std::move(name), panelSize, sortingOrder, std::move(title)),
                              ModalAppearType::FromCenter);
}

// The pictures of the game's rich texts: <sprite=0> is the money icon, <sprite=1> gold.
const PictureSet& TextPictures();

}  // namespace UiBuild
