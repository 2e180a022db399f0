/*
 * Builds three startup templates and registers each under its path. The loading canvas hands its
 * layer and bar fill to LoadingCanvas, which holds them for showing progress. The connection
 * template puts ConnectionManager on the root and the window on a child, then links them; the
 * retry button calls into the window. The background template is just a coloured sky and a title
 * on order 0, below the window's layer at 28.
 */
#include "ui/StartupLayout.h"

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiButton.h"
#include "services/ConnectionManager.h"
#include "services/NoWifiModal.h"
#include "ui/LoadingCanvas.h"
#include "ui/UiBuild.h"

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Color kLoadingSky{0.38f, 0.66f, 0.95f, 1};
constexpr Color kBlob{0.52f, 0.86f, 0.36f, 1};
constexpr Vec2 kBarSize{760, 56};

void BuildLoadingCanvas(GameObject& root) {
    root.AddComponent<RectTransform>().SetStretch();
    UiCanvasLayer& layer = root.AddComponent<UiCanvasLayer>();
    layer.sortingOrder = 0;
    UiImage& sky = root.AddComponent<UiImage>();
    sky.color = kLoadingSky;
    sky.raycastTarget = true;  // nothing under the loading screen takes taps

    // A blob and the game's name, a third of the way down.
    UiBuild::Image(root, "Blob", {{0.5f, 0.34f}, {260, 220}}, kBlob, 110);
    // Both eyes are anchored like the blob, 50 to either side and 20 above its centre.
    UiBuild::Image(root, "EyeLeft", {{0.5f, 0.34f}, {44, 56}, {-50, -20}}, Color::White(), 22);
    UiBuild::Image(root, "EyeRight", {{0.5f, 0.34f}, {44, 56}, {50, -20}}, Color::White(), 22);
    UiBuild::Label(root, "Title", {{0.5f, 0.46f}, {1000, 160}}, "Blob Traps", 120);

    GameObject& bar = UiBuild::Image(root, "ProgressBar", {{0.5f, 0.72f}, kBarSize}, UiStyle::kBar, kBarSize.y / 2).Owner();
    // Taking 12 off each dimension leaves a 6 pixel rim: 748 by 44 inside 760 by 56, with radius
    // 22 inside 28.
    UiImage& fill = UiBuild::Image(bar, "Fill", {kCentre, kBarSize - Vec2{12, 12}}, UiStyle::kBarFill, (kBarSize.y - 12) / 2);
    fill.fill = UiFill::Horizontal;
    // Starts empty; later progress arrives through canvas.progressFill below.
    fill.fillAmount = 0;
    UiBuild::Label(root, "LoadingText", {{0.5f, 0.72f}, {600, 80}, {0, 90}}, "加载中...", UiStyle::kBodyText);

    LoadingCanvas& canvas = root.AddComponent<LoadingCanvas>();
    canvas.canvas = &layer;
    canvas.progressFill = &fill;
}

// Over every scene's own screens, under the alert box: the window stays up across the switch to the
// no-connection scene because it lives with the monitor.
constexpr int kNoWifiOrder = 28;
// In this 720-high panel the title spans 60 to 160, the message 200 to 360 and the button 520 to
// 650.
constexpr Vec2 kNoWifiPanel{860, 720};

void BuildConnectionManager(GameObject& root) {
    root.AddComponent<RectTransform>().SetStretch();
    UiCanvasLayer& layer = root.AddComponent<UiCanvasLayer>();
    layer.sortingOrder = kNoWifiOrder;
    ConnectionManager& manager = root.AddComponent<ConnectionManager>();

    // The window is a child object so that it can be switched off at the end while the root
    // carrying the manager stays active.
    GameObject& window = root.GetEngine().CreateObject("NoWifiModal", &root);
    window.AddComponent<RectTransform>().SetStretch();
    UiImage& backdrop = UiBuild::Backdrop(window);
    GameObject& panel = UiBuild::Image(window, "Panel", {kCentre, kNoWifiPanel}, UiStyle::kWindow, 48).Owner();
    UiBuild::Label(panel, "Title", {{0.5f, 0}, {780, 100}, {0, 60}, {0.5f, 0}}, "网络连接失败", UiStyle::kLargeText, UiStyle::kDarkText);
    UiBuild::Label(panel, "Message", {{0.5f, 0}, {780, 160}, {0, 200}, {0.5f, 0}}, "请检查网络连接后重试", UiStyle::kBodyText,
                   UiStyle::kDarkText);
    UiButton& retry = UiBuild::Button(panel, "RetryButton", {{0.5f, 1}, {460, 130}, {0, -70}, {0.5f, 1}}, UiStyle::kBuy, 65);
    UiBuild::Label(retry.Owner(), "Text", {kCentre, {460, 130}}, "重试", UiStyle::kLargeText);

    NoWifiModal& modal = window.AddComponent<NoWifiModal>();
    modal.appearType = ModalAppearType::FromCenter;
    modal.backdrop = &backdrop;
    modal.modal = panel.GetComponent<RectTransform>();
    modal.backdropAlpha = 0.5f;
    modal.retryButton = &retry.Owner();
    // The Ref is tested on each click, so a tap does nothing once the window is gone.
    const Ref<NoWifiModal> self(&modal);
    retry.onClick = [self] {
        if (self) self->Retry();
    };
    manager.noWifiModal = &modal;
    window.SetActive(false);
}

// What the no-connection scene shows under the window.
void BuildNoWifiBackground(GameObject& root) {
    root.AddComponent<RectTransform>().SetStretch();
    root.AddComponent<UiCanvasLayer>().sortingOrder = 0;
    UiImage& sky = root.AddComponent<UiImage>();
    sky.color = kLoadingSky;
    UiBuild::Label(root, "Title", {{0.5f, 0.2f}, {1000, 160}}, "Blob Traps", 120);
}

}  // namespace

void RegisterStartupTemplates(Engine& engine) {
    engine.RegisterTemplate("Scene/LoadingCanvas", BuildLoadingCanvas);
    engine.RegisterTemplate("Scene/ConnectionManager", BuildConnectionManager);
    engine.RegisterTemplate("Scene/NoWifiBackground", BuildNoWifiBackground);
}
