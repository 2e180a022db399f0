/*
 * Builds the developer panel from a table whose rows pair an object name and a caption with a call
 * on the DebugView. BuildDebugPanel makes a stretched node with its own layer and the view on it,
 * sizes the dark box from the number of rows, then walks the rows once from top to bottom. The
 * view is given the box, not its own node, as the thing to toggle, so hiding the buttons leaves
 * the view's object active to read the key.
 */
#include "ui/DebugPanelLayout.h"

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "ui/DebugView.h"
#include "ui/UiBuild.h"

#include <functional>
#include <string>

namespace {
constexpr int kSortingOrder = 50;  // above windows and alerts
constexpr Vec2 kButtonSize{300, 76};
constexpr float kButtonGap = 10;
constexpr float kTop = 330;
constexpr Color kPanel{0.05f, 0.06f, 0.10f, 0.8f};
constexpr Color kButton{0.28f, 0.34f, 0.50f, 1};

// The action takes the view as an argument, so rows capture nothing and the check for a destroyed
// view sits in one place, the click handler.
struct Entry {
    const char* name;
    const char* text;
    std::function<void(DebugView&)> action;
};
}  // namespace

DebugView& BuildDebugPanel(GameObject& parent) {
    GameObject& root = UiBuild::Node(parent, "DebugView", {});
    root.GetComponent<RectTransform>()->SetStretch();
    UiCanvasLayer& layer = root.AddComponent<UiCanvasLayer>();
    layer.overrideSorting = true;
    layer.sortingOrder = kSortingOrder;
    DebugView& view = root.AddComponent<DebugView>();

    // The arguments are this panel's own: a stage's worth of money, a few upgrades' worth of gold.
    const Entry entries[] = {
        {"AddBlobs", "+1000 金钱", [](DebugView& v) { v.AddBlobs(1000); }},
        {"AddBlobsMore", "+100万 金钱", [](DebugView& v) { v.AddBlobs(1000000); }},
        {"AddGold", "+50 金币", [](DebugView& v) { v.AddGold(50); }},
        {"Timescale1", "速度 x1", [](DebugView& v) { v.SetTimescale(1); }},
        {"Timescale3", "速度 x3", [](DebugView& v) { v.SetTimescale(3); }},
        {"Timescale10", "速度 x10", [](DebugView& v) { v.SetTimescale(10); }},
        {"PrevLevel", "上一关", [](DebugView& v) { v.PrevLevel(); }},
        {"NextLevel", "下一关", [](DebugView& v) { v.NextLevel(); }},
        {"ReloadStage", "重新加载", [](DebugView& v) { v.ReloadStage(); }},
        {"ResetUpgrades", "重置升级", [](DebugView& v) { v.ResetUpgrades(); }},
        {"ResetProgression", "重置进度", [](DebugView& v) { v.ResetProgression(); }},
    };
    // Eleven rows of 86 plus 10 and the 70 for the title make 1026. The last button ends at 70 +
    // 10 * 86 + 76 = 1006, inside the box.
    const float height = static_cast<float>(std::size(entries)) * (kButtonSize.y + kButtonGap) + kButtonGap + 70;
    GameObject& panel =
        UiBuild::Image(root, "Panel", {{0, 0}, {kButtonSize.x + 2 * kButtonGap, height}, {12, kTop}, {0, 0}}, kPanel, 20).Owner();
    view.debugView = &panel;
    view.levelLabel = &UiBuild::Label(panel, "Title", {{0.5f, 0}, {kButtonSize.x, 60}, {0, 8}, {0.5f, 0}}, "调试", UiStyle::kBodyText);
    Ref<DebugView> self(view);
    float y = 70;
    for (const Entry& entry : entries) {
        UiButton& button = UiBuild::Button(panel, entry.name, {{0.5f, 0}, kButtonSize, {0, y}, {0.5f, 0}}, kButton, 16);
        UiBuild::Label(button.Owner(), "Text", {{0.5f, 0.5f}, kButtonSize}, entry.text, UiStyle::kSmallText);
        // The action is copied into the handler because the table is a local array that is gone
        // once this function returns.
        button.onClick = [self, action = entry.action] {
            if (self) action(*self);
        };
        y += kButtonSize.y + kButtonGap;
    }
    return view;
}
