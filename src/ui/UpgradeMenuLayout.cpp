/*
 * Builds the upgrade window's object tree in code and returns its UpgradeModal. BuildUpgradeModal
 * creates an inactive root, then the backdrop, the panel and the close button, and calls BuildRow
 * once per kRows entry. BuildRow hands each UpgradeItem pointers to the labels and button made for
 * it and leaves the changing texts empty; UpgradeModal::UpdateView later supplies the values
 * through SetView. Rows are tied to upgrades only by their position in `items`.
 */
#include "ui/UpgradeMenuLayout.h"

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiMask.h"
#include "ui/UiBuild.h"
#include "ui/UpgradeItem.h"
#include "ui/UpgradeModal.h"

#include <array>

namespace {

using UiBuild::Place;

// Above the HUD and anything it lifts onto layers of its own.
constexpr int kSortingOrder = 20;

constexpr Vec2 kPanelSize{960, 1300};
constexpr float kPanelCorner = 48;
// The first row starts 190 below the panel's top and each next one 220 + 40 = 260 lower: 190, 450,
// 710, 970. The fourth ends at 1190, which leaves 110 of the panel's 1300; a fifth would not fit.
constexpr float kRowsTop = 190;
constexpr Vec2 kRowSize{880, 220};
constexpr float kRowGap = 40;
constexpr float kRowCorner = 28;
constexpr float kRowTitleText = 50;
constexpr float kLevelText = 36;
constexpr float kBonusText = 40;
constexpr Color kNextBonus{0.16f, 0.56f, 0.22f, 1};

struct RowContent {
    const char* name;
    const char* icon;
    const char* title;
};

// The order is a contract: UpgradeModal uses a row's index as the `Upgrades` value for its price,
// level and purchase, so swapping two entries would make a row sell the wrong upgrade. The names
// are part of the paths by which a scripted player finds the buttons.
constexpr std::array<RowContent, 4> kRows = {{
    {"Row_Income", "Icon_Income", "收入"},
    {"Row_Damage", "Icon_Damage", "伤害"},
    {"Row_ClickPower", "Icon_ClickPower", "点击力量"},
    {"Row_Luck", "Icon_Luck", "幸运"},
}};

// Pinned to one point of the parent by the same point of itself: {1, 0.5} hugs the right edge.
Place At(Vec2 anchor, Vec2 size, Vec2 position = {}) {
    return Place(anchor, size, position, anchor);
}

// The element's object must already have a RectTransform, since the result is used unchecked.
void Stretch(Behaviour& element) { element.Owner().GetComponent<RectTransform>()->SetStretch(); }

UpgradeItem& BuildRow(GameObject& panel, const RowContent& content, float top) {
    GameObject& row = UiBuild::Image(panel, content.name, At({0.5f, 0}, kRowSize, {0, top}), UiStyle::kRow, kRowCorner)
                          .Owner();
    // The highlight parks outside the row after its sweep; the mask keeps it out of sight there.
    row.AddComponent<UiMask>();
    UiBuild::Picture(row, "Icon", At({0, 0.5f}, {160, 160}, {30, 0}), content.icon);

    UpgradeItem& item = row.AddComponent<UpgradeItem>();
    item.titleFormat = content.title;
    // The text column runs from x = 215 to 585, between the icon's right edge at 190 and the buy
    // button's left edge at 880 - 30 - 260 = 590. A wider label would run under the button.
    item.titleLabel = &UiBuild::Label(row, "Title", At({0, 0}, {370, 70}, {215, 18}), content.title, kRowTitleText,
                                      UiStyle::kDarkText, TextAlign::Left);

    GameObject& levelView = UiBuild::Node(row, "LevelView", At({0, 0}, {370, 46}, {215, 92}));
    item.levelView = &levelView;
    UiLabel& level = UiBuild::Label(levelView, "Level", {}, "", kLevelText, UiStyle::kDarkText, TextAlign::Left);
    Stretch(level);
    item.levelLabel = &level;

    // The three parts fill the width exactly: 140 for the current bonus, 70 for the arrow and 160
    // for the next one make 370.
    GameObject& bonus = UiBuild::Node(row, "Bonus", At({0, 0}, {370, 56}, {215, 142}));
    item.bonusObject = &bonus;
    item.currentBonusLabel = &UiBuild::Label(bonus, "Current", At({0, 0}, {140, 56}), "", kBonusText,
                                             UiStyle::kDarkText, TextAlign::Left);
    UiBuild::Label(bonus, "Arrow", At({0, 0}, {70, 56}, {140, 0}), "→", kBonusText, UiStyle::kDarkText);
    item.nextBonusLabel =
        &UiBuild::Label(bonus, "Next", At({0, 0}, {160, 56}, {210, 0}), "", kBonusText, kNextBonus, TextAlign::Left);

    UiButton& buy = UiBuild::Button(row, "BuyButton", At({1, 0.5f}, {260, 130}, {-30, 0}), UiStyle::kBuy, kRowCorner);
    item.upgradeButton = &buy;
    // The cost ends at 10 + 165 = 175 and the coin starts at 260 - 20 - 60 = 180, so a long price
    // has no spare room.
    item.costLabel = &UiBuild::Label(buy.Owner(), "Cost", At({0, 0.5f}, {165, 110}, {10, 0}), "", UiStyle::kBodyText);
    UiBuild::Picture(buy.Owner(), "Gold", At({1, 0.5f}, {60, 60}, {-20, 0}), "Icon_Gold");

    // Last, so it sweeps over everything else in the row.
    UiImage& fx = UiBuild::Picture(row, "UpgradeFx", {}, "UiGlow", Color{1, 1, 1, 0});
    // Covers the whole row, but starts with zero alpha and so is invisible until its colour
    // changes.
    Stretch(fx);
    item.upgradeFx = &fx;
    return item;
}

}  // namespace

UpgradeModal& BuildUpgradeModal(GameObject& parent) {
    Engine& engine = parent.GetEngine();
    GameObject& root = engine.CreateObject("UpgradeModal", &parent);
    // Hidden before any behaviour is added: nothing runs, and no sound plays, until the first Show.
    root.SetActive(false);
    root.AddComponent<RectTransform>().SetStretch();
    UiCanvasLayer& layer = root.AddComponent<UiCanvasLayer>();
    layer.overrideSorting = true;
    layer.sortingOrder = kSortingOrder;

    // Catches the taps around the panel so they do not reach the game; it closes nothing.
    UiImage& backdrop = UiBuild::Backdrop(root);

    GameObject& panel =
        UiBuild::Image(root, "Panel", At({0.5f, 0.5f}, kPanelSize), UiStyle::kWindow, kPanelCorner).Owner();
    UiBuild::Label(panel, "Title", At({0.5f, 0}, {700, 110}, {0, 40}), "升级", UiStyle::kTitleText,
                   UiStyle::kWindowTitle);

    UpgradeModal& modal = root.AddComponent<UpgradeModal>();
    modal.appearType = ModalAppearType::FromCenter;
    modal.backdrop = &backdrop;
    modal.modal = panel.GetComponent<RectTransform>();

    UiButton& close = UiBuild::Button(panel, "CloseButton", At({1, 0}, {110, 110}, {-30, 30}), Color::White(), 0);
    close.Owner().GetComponent<UiImage>()->picture = "Icon_Close";
    // The handler holds a Ref and tests it before the call, rather than capturing a reference to
    // the local `modal`.
    Ref<UpgradeModal> self(modal);
    close.onClick = [self] {
        if (self) self->Hide();
    };

    float top = kRowsTop;
    for (const RowContent& content : kRows) {
        // Appending in kRows order is what makes the index in `items` match the upgrade.
        modal.items.emplace_back(BuildRow(panel, content, top));
        top += kRowSize.y + kRowGap;
    }
    return modal;
}
