#include "ui/StartupLayout.h"

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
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
    UiBuild::Image(root, "EyeLeft", {{0.5f, 0.34f}, {44, 56}, {-50, -20}}, Color::White(), 22);
    UiBuild::Image(root, "EyeRight", {{0.5f, 0.34f}, {44, 56}, {50, -20}}, Color::White(), 22);
    UiBuild::Label(root, "Title", {{0.5f, 0.46f}, {1000, 160}}, "Blob Traps", 120);

    GameObject& bar = UiBuild::Image(root, "ProgressBar", {{0.5f, 0.72f}, kBarSize}, UiStyle::kBar, kBarSize.y / 2).Owner();
    UiImage& fill = UiBuild::Image(bar, "Fill", {kCentre, kBarSize - Vec2{12, 12}}, UiStyle::kBarFill, (kBarSize.y - 12) / 2);
    fill.fill = UiFill::Horizontal;
    fill.fillAmount = 0;
    UiBuild::Label(root, "LoadingText", {{0.5f, 0.72f}, {600, 80}, {0, 90}}, "加载中...", UiStyle::kBodyText);

    LoadingCanvas& canvas = root.AddComponent<LoadingCanvas>();
    canvas.canvas = &layer;
    canvas.progressFill = &fill;
}

}  // namespace

void RegisterStartupTemplates(Engine& engine) { engine.RegisterTemplate("Scene/LoadingCanvas", BuildLoadingCanvas); }
