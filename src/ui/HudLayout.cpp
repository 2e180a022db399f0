/*
 * Builds the HUD, its windows, the two reward windows and the alert box in code, and registers
 * them as templates that the engine creates by name. The small builders make one element each and
 * fill in the public fields of its view; BuildHud calls them from back to front, since later
 * siblings draw over earlier ones, and hands the results to GameCanvas. Some steps need earlier
 * ones: the tutorial needs the finished enemies button, the coin effect the gold icon. Click
 * handlers look their target up or test a Ref at the click, so a button does nothing once its
 * target is gone.
 */
#include "ui/HudLayout.h"

#include "core/GameController.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvasGroup.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "ui/AlertManager.h"
#include "ui/AnimationTween.h"
#include "ui/CoinFxAnimation.h"
#include "ui/DebugPanelLayout.h"
#include "ui/GameCanvas.h"
#include "ui/GoldRewardModal.h"
#include "ui/LevelUpModal.h"
#include "ui/LockedButton.h"
#include "ui/RatingLayout.h"
#include "ui/RatingModal.h"
#include "ui/RewardEffectTemplates.h"
#include "ui/RvCountdownIcon.h"
#include "ui/SettingsLayout.h"
#include "ui/SettingsModal.h"
#include "ui/SkipAdIcon.h"
#include "ui/SpeedBonusBadge.h"
#include "ui/TapRipple.h"
#include "ui/TapScreenTutorial.h"
#include "ui/TimerText.h"
#include "ui/TutorialController.h"
#include "ui/UiBuild.h"
#include "ui/UpgradeButton.h"
#include "ui/UpgradeMenuLayout.h"
#include "ui/UpgradeModal.h"

#include <string>

using UiBuild::AttachModal;
using UiBuild::CloseButton;
using UiBuild::MakeWindow;
using UiBuild::ModalWindow;
using UiBuild::Place;
using UiBuild::WideButton;

namespace {

// From back to front: the HUD, its windows, then alerts. The developer panel with 50 and the
// pointer hand with 20000 lie above all three.
constexpr int kHudOrder = 0;
constexpr int kHudWindowOrder = 20;
constexpr int kAlertOrder = 30;

// The counters end with the progress bar and the gold panel; the upgrade buttons stand on the
// bottom edge with their shadow under them.
constexpr float kProgressBarTop = 236;
constexpr float kProgressBarHeight = 60;
// 236 + 60 = 296 units from the top.
constexpr float kTopCountersEnd = kProgressBarTop + kProgressBarHeight;
constexpr float kButtonSize = 260;
constexpr float kButtonGap = 40;  // under the buttons
constexpr float kButtonShadow = 12;
constexpr float kBandAir = 24;
constexpr int kTapRipples = 4;

// Anchor points.
constexpr Vec2 kTop{0.5f, 0};
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kLeftMiddle{0, 0.5f};
constexpr Vec2 kBottom{0.5f, 1};
// The bottom row sits above the ad banner's strip.
constexpr float kBannerClear = AdMediation::kBannerCanvasHeight;

// A counter: a dark pill with an icon on its left and the amount beside it.
struct Counter {
    // Plain pointers, for use while building; the objects belong to the tree under the parent, and
    // the HUD keeps them as Refs.
    GameObject* panel = nullptr;
    RectTransform* icon = nullptr;
    UiLabel* label = nullptr;
};

// Half the height as corner radius gives the pill its round ends. The label's parent is the pill
// itself, which GameCanvas relies on when it looks up what to pulse.
Counter MakeCounter(GameObject& parent, std::string name, const Place& place, const std::string& picture, float textSize) {
    Counter counter;
    GameObject& panel = UiBuild::Image(parent, name, place, UiStyle::kPanel, place.size.y / 2).Owner();
    // Taps on a counter go through to what lies behind it.
    panel.GetComponent<UiImage>()->raycastTarget = false;
    counter.panel = &panel;
    // For the 110 high money counter the icon is 99 wide and centred at 49.5, so it touches the
    // pill's left end.
    const float iconSize = place.size.y * 0.9f;
    counter.icon = UiBuild::Picture(panel, name + "Icon", {kLeftMiddle, {iconSize, iconSize}, {iconSize * 0.5f, 0}}, picture)
                       .Owner()
                       .GetComponent<RectTransform>();
    // The same counter's text starts at 99 + 8 = 107 and is 460 - 107 - 16 = 337 wide, which keeps
    // 16 units free on the right.
    const float textLeft = iconSize + 8;
    counter.label = &UiBuild::Label(panel, name + "Label",
                                    {kLeftMiddle, {place.size.x - textLeft - 16, place.size.y}, {textLeft, 0}, {0, 0.5f}}, "0",
                                    textSize, UiStyle::kText, TextAlign::Centre);
    return counter;
}

// --- the HUD --------------------------------------------------------------------------------

// The session's running-upgrade operations: false buys with money, true asks for a rewarded ad.
using Purchase = void (GameController::*)(bool fromRv);

// The controller is looked up at each click and not captured, so the HUD can be built before there
// is one; until then a click does nothing.
std::function<void()> CallController(Purchase purchase, bool fromRv) {
    return [purchase, fromRv] {
        if (GameController* controller = GameManager::Instance().GameController()) (controller->*purchase)(fromRv);
    };
}

// Makes one running-upgrade button: a fixed root that holds the shadow, the face that buys, and
// the ad offer. The anchor is the bottom edge and the pivot the button's foot, so it stands 40
// units above the banner strip. GameCanvas feeds the view through SetView.
UpgradeButton& MakeUpgradeButton(GameObject& parent, std::string name, float x, const std::string& title, const std::string& picture,
                                 Purchase purchase) {
    constexpr Vec2 kSize{320, kButtonSize};
    GameObject& root = UiBuild::Node(parent, name, {kBottom, kSize, {x, -kButtonGap - kBannerClear}, {0.5f, 1}});
    UpgradeButton& view = root.AddComponent<UpgradeButton>();

    // Made before the face, so it lies behind it; the shift of 12 leaves a strip showing below. It
    // is a sibling of the face and so does not shrink with it when pressed.
    UiImage& shadow = UiBuild::Image(root, "Shadow", {kCentre, kSize, {0, kButtonShadow}}, UiStyle::kBuyShadow, 40);
    shadow.raycastTarget = false;
    view.shadow = &shadow;
    UiButton& face = UiBuild::Button(root, "Buy", {kCentre, kSize}, UiStyle::kBuy, 40);
    view.button = &face;
    face.onClick = CallController(purchase, false);
    GameObject& f = face.Owner();
    UiBuild::Label(f, "Title", {kTop, {300, 60}, {0, 14}, {0.5f, 0}}, title, UiStyle::kBodyText);
    view.icon = &UiBuild::Picture(f, "Icon", {kCentre, {104, 104}, {-70, -8}}, picture);
    view.iconDefaultSprite = picture;
    // The greyed picture goes by a naming rule: "Icon_Trap" needs an "Icon_Trap_Off" beside it.
    view.iconDisabledSprite = picture + "_Off";
    UiBuild::Label(f, "LevelCaption", {kCentre, {120, 40}, {60, -34}}, "等级", UiStyle::kSmallText);
    view.levelLabel = &UiBuild::Label(f, "Level", {kCentre, {120, 60}, {60, 10}}, "1", UiStyle::kLargeText);
    view.moneyIcon = &UiBuild::Picture(f, "MoneyIcon", {kBottom, {52, 52}, {-100, -26}, {0.5f, 1}}, "Icon_Money");
    view.costLabel = &UiBuild::Label(f, "Cost", {kBottom, {220, 64}, {30, -20}, {0.5f, 1}}, "0", UiStyle::kBodyText);

    // Over the top edge of the button: the free offer for an upgrade the player cannot afford.
    UiButton& ad = UiBuild::Button(root, "AdButton", {kTop, {250, 84}, {0, -96}, {0.5f, 0}}, UiStyle::kAd, 42);
    // The offer starts 96 above the button's top and is 84 high, so it ends 12 units above it. It
    // hangs under the root, not under the face, so a tap on it is not a tap on "Buy".
    GameObject& a = ad.Owner();
    // The same operation as the face, but paid for by an ad.
    ad.onClick = CallController(purchase, true);
    SkipAdIcon& mark = a.AddComponent<SkipAdIcon>();
    mark.adIcon = &UiBuild::Picture(a, "AdIcon", {kLeftMiddle, {70, 70}, {46, 0}}, "Icon_Ad").Owner();
    // The ticket and its count share one node, so both can be shown or hidden together, in the
    // same place as the ad picture.
    GameObject& tokens = UiBuild::Node(a, "SkipAdsIcon", {kLeftMiddle, {70, 70}, {46, 0}});
    UiBuild::Picture(tokens, "Ticket", {kCentre, {70, 70}}, "Icon_SkipAds");
    mark.skipAdsAmountLabel = &UiBuild::Label(tokens, "Amount", {{1, 1}, {50, 40}, {6, 6}, {1, 1}}, "0", 30);
    mark.skipAdsIcon = &tokens;
    UiBuild::Label(a, "Text", {kLeftMiddle, {150, 84}, {90, 0}, {0, 0.5f}}, "免费", UiStyle::kBodyText);
    view.skipAdIcon = &mark;
    view.rvButton = &a;
    // Hidden until the view has an offer to show.
    a.SetActive(false);
    return view;
}

// A boost's disc, picture and remaining time. It starts inactive and appears through
// GameCanvas::ShowRvTimer.
RvCountdownIcon& MakeBoostIcon(GameObject& parent, std::string name, float y, const std::string& picture) {
    GameObject& root = UiBuild::Node(parent, name, {{0, 0}, {130, 170}, {24, y}, {0, 0}});
    RvCountdownIcon& icon = root.AddComponent<RvCountdownIcon>();
    UiBuild::Image(root, "Disc", {kTop, {130, 130}, {0, 0}, {0.5f, 0}}, UiStyle::kPanel, 65).raycastTarget = false;
    UiBuild::Picture(root, "Icon", {kTop, {110, 110}, {0, 10}, {0.5f, 0}}, picture);
    UiLabel& time = UiBuild::Label(root, "Time", {kBottom, {170, 44}, {0, 0}, {0.5f, 1}}, "", UiStyle::kSmallText);
    // The timer sits on the label's own object and writes to that label; the icon reaches the text
    // only through it.
    TimerText& timer = time.Owner().AddComponent<TimerText>();
    timer.label = &time;
    icon.timerText = &timer;
    root.SetActive(false);
    return icon;
}

// The window GameCanvas opens when the stage's target is reached. Its wide button moves on to the
// next stage, while the close button only hides it and the player stays in the stage.
LevelUpModal& MakeLevelUpModal(GameObject& hud) {
    GameObject& root = hud.GetEngine().CreateObject("LevelUpModal", &hud);
    const ModalWindow window = MakeWindow(root, {860, 900}, kHudWindowOrder);
    LevelUpModal& modal = AttachModal<LevelUpModal>(window, ModalAppearType::FromCenter);
    GameObject& panel = *window.panel;
    UiBuild::Picture(panel, "Trophy", {kTop, {260, 260}, {0, 70}, {0.5f, 0}}, "Icon_Trophy");
    UiBuild::Label(panel, "Title", {kTop, {760, 100}, {0, 350}, {0.5f, 0}}, "关卡完成!", UiStyle::kTitleText, UiStyle::kDarkText);
    UiBuild::Label(panel, "Message", {kTop, {760, 70}, {0, 460}, {0.5f, 0}}, "新的陷阱和更强的敌人在等着你", UiStyle::kBodyText,
                   UiStyle::kDarkText);
    Ref<LevelUpModal> self(&modal);
    WideButton(panel, "NextStageButton", {kBottom, {520, 130}, {0, -70}, {0.5f, 1}}, "下一关").onClick = [self] {
        if (self) self->NextStage();
    };
    CloseButton(panel, [self] {
        if (self) self->Hide();
    });
    // Closed at first, and switched off only after its parts are in place.
    root.SetActive(false);
    return modal;
}

// The first-run guide over the HUD: a dimming layer, the instruction and the pointing hand. The
// add-enemy button it lifts stays where it is in the HUD.
GameObject& MakeTutorial(GameObject& hud, UiButton& addEnemyButton) {
    GameObject& root = UiBuild::Node(hud, "Tutorial", {});
    root.GetComponent<RectTransform>()->SetStretch();
    // Off from the start; GameCanvas::Start switches it on for a player without the
    // "TutorialComplete" key.
    root.SetActive(false);
    TutorialController& tutorial = root.AddComponent<TutorialController>();
    tutorial.addEnemyButton = &addEnemyButton;

    GameObject& content = UiBuild::Node(root, "TutorialContent", {});
    content.GetComponent<RectTransform>()->SetStretch();
    UiCanvasLayer& layer = content.AddComponent<UiCanvasLayer>();
    // Gives the content a sorting order of its own, apart from the HUD's. The controller gets the
    // layer as its backdrop, and no order is set here.
    layer.overrideSorting = true;
    UiImage& dim = UiBuild::Backdrop(content);  // catches every tap but the lifted button's
    // Fully clear at first, so nothing darkens before the controller changes the colour.
    dim.color = Color{0, 0, 0, 0};
    tutorial.tutorialContent = &content;
    tutorial.backdrop = &layer;
    tutorial.backdropImage = &dim;
    tutorial.infoLabel = &UiBuild::Label(content, "InfoLabel", {kBottom, {960, 120}, {0, -440}, {0.5f, 1}}, "", UiStyle::kTitleText);
    GameObject& cursor = UiBuild::Picture(content, "Cursor", {{0, 0}, {150, 150}}, "Icon_Hand").Owner();
    // Over the lifted button, which is itself above the dimming.
    UiCanvasLayer& cursorLayer = cursor.AddComponent<UiCanvasLayer>();
    cursorLayer.overrideSorting = true;
    // Still below the pointer hand's 20000, so the player's own hand is drawn over the guide's.
    cursorLayer.sortingOrder = 10000;
    tutorial.cursor = cursor.GetComponent<RectTransform>();
    content.SetActive(false);
    return root;
}

// "Tap the screen", over the middle of the lane; it never catches a tap itself.
void MakeTapHint(GameObject& hud) {
    GameObject& root = UiBuild::Node(hud, "TapScreenTutorial", {});
    root.GetComponent<RectTransform>()->SetStretch();
    UiCanvasGroup& group = root.AddComponent<UiCanvasGroup>();
    // Invisible at first, though the object is active and its component can run.
    group.alpha = 0;
    group.blocksRaycasts = false;
    TapScreenTutorial& hint = root.AddComponent<TapScreenTutorial>();
    hint.group = &group;
    UiBuild::Label(root, "Text", {kCentre, {900, 100}, {0, 80}}, "点击屏幕加速", UiStyle::kTitleText);
    // The pivot is the fingertip, the same fractions as for the pointer hand, so the picture is
    // placed by the spot it points at.
    hint.cursor = &UiBuild::Picture(root, "Hand", {kCentre, {170, 170}, {40, 240}, {0.17f, 0.1f}}, "Icon_Hand");
}

// Builds the whole HUD under one canvas. GameCanvas is added before its parts exist, so its fields
// are filled in step by step below, and it must not need them before this function returns.
void BuildHud(GameObject& root) {
    root.AddComponent<RectTransform>().SetStretch();
    UiCanvasLayer& layer = root.AddComponent<UiCanvasLayer>();
    layer.sortingOrder = kHudOrder;
    GameCanvas& hud = root.AddComponent<GameCanvas>();
    hud.canvas = &layer;
    // First, so a tap's ripple shows under everything else of the HUD.
    TapRipple& ripple = root.AddComponent<TapRipple>();
    // A fixed set of four hidden discs made up front, so a tap needs no new object. They ignore
    // raycasts, so a ripple never blocks the next tap.
    for (int i = 0; i < kTapRipples; ++i) {
        UiImage& disc = UiBuild::Image(root, "TapRipple", {{0, 0}, {TapRipple::kStartSize, TapRipple::kStartSize}}, Color::White());
        disc.raycastTarget = false;
        disc.Owner().SetActive(false);
        ripple.discs.push_back(&disc);
    }

    // Top: money, stage, progress.
    const Counter money = MakeCounter(root, "Money", {kTop, {460, 110}, {0, 36}, {0.5f, 0}}, "Icon_Money", UiStyle::kLargeText);
    hud.moneyLabel = money.label;
    hud.moneyIcon = money.icon;
    hud.levelLabel = &UiBuild::Label(root, "LevelLabel", {kTop, {420, 64}, {0, 160}, {0.5f, 0}}, "", UiStyle::kBodyText);
    GameObject& bar = UiBuild::Image(root, "ProgressBar", {kTop, {600, kProgressBarHeight}, {0, kProgressBarTop}, {0.5f, 0}}, UiStyle::kBar, 30).Owner();
    bar.GetComponent<UiImage>()->raycastTarget = false;
    // 588 by 48 in a bar of 600 by 60 leaves a rim of 6 units all round.
    UiImage& fill = UiBuild::Image(bar, "Fill", {kLeftMiddle, {588, 48}, {6, 0}, {0, 0.5f}}, UiStyle::kBarFill, 24);
    fill.fill = UiFill::Horizontal;
    // Empty until the first Refresh sets the share reached.
    fill.fillAmount = 0;
    fill.raycastTarget = false;
    hud.progressFill = &fill;
    hud.progressLabel = &UiBuild::Label(bar, "ProgressLabel", {kCentre, {600, 60}}, "", UiStyle::kSmallText);

    // Right column: gold and skip-ad tokens hang off the right edge; their anchored x is the
    // distance of their centre from it, so a positive x parks them off screen.
    GameObject& right = UiBuild::Node(root, "RightColumn", {{1, 0}, {420, 420}, {}, {1, 0}});
    // The column is 420 high and the panel hangs from its lower right corner: 420 - 245 puts its
    // centre 175 below the top. This is the locked place from GameCanvas; keep the two equal, or
    // the panel jumps at the first Refresh.
    GameObject& goldPanel = UiBuild::Node(right, "GoldPanel", {{1, 1}, {222, 96}, {120, -245}});
    // The label's parent (the pill) pulses when a coin lands; its parent (the panel) moves.
    const Counter gold = MakeCounter(goldPanel, "GoldCounter", {kCentre, {222, 96}}, "Icon_Gold", UiStyle::kBodyText);
    hud.goldLabel = gold.label;
    hud.goldIcon = gold.icon;
    // Parked at the hidden x that GameCanvas slides it back to. Its centre is 290 below the top,
    // so it covers 242 to 338 and clears the gold panel, which ends at 223.
    GameObject& skipField = UiBuild::Node(right, "SkipAdsField", {{1, 1}, {222, 96}, {300, -130}});
    const Counter skip = MakeCounter(skipField, "SkipAds", {kCentre, {222, 96}}, "Icon_SkipAds", UiStyle::kBodyText);
    hud.skipAdsLabel = skip.label;
    hud.skipAdsIcon = skip.icon;
    hud.skipAdsField = skipField.GetComponent<RectTransform>();

    // Left column: the gold-upgrade menu button, then the running boosts.
    GameObject& left = UiBuild::Node(root, "LeftColumn", {{0, 0}, {420, 420}, {}, {0, 0}});
    // Starts at the locked x of 62, flush with the left edge; PlaceGoldMenu moves it to 81.
    UiButton& menuFace = UiBuild::Button(left, "UpgradesButton", {{0, 1}, {124, 124}, {62, -245}}, UiStyle::kGold, 62);
    GameObject& menu = menuFace.Owner();
    UiBuild::Picture(menu, "Icon", {kCentre, {110, 110}}, "Icon_Upgrades");
    LockedButton& locked = menu.AddComponent<LockedButton>();
    locked.button = &menuFace;
    locked.lockedObj = &UiBuild::Picture(menu, "Lock", {{1, 1}, {64, 64}, {8, 8}, {1, 1}}, "Icon_Lock").Owner();
    GameObject& badge = UiBuild::Image(menu, "Badge", {{1, 0}, {44, 44}, {6, -6}, {1, 0}}, Color{0.92f, 0.22f, 0.2f, 1}, 22).Owner();
    UiBuild::Label(badge, "Mark", {kCentre, {44, 44}}, "!", UiStyle::kSmallText);
    badge.AddComponent<AnimationTween>();
    // Shown by CheckBadge once the upgrade menu reports something available.
    badge.SetActive(false);
    hud.upgradesButton = &locked;
    hud.upgradeAvailableIcon = &badge;
    // The order is a contract: GameCanvas uses the RvType value as the index, so a new type needs
    // its icon at exactly that position. The icons are 170 high, so the second at 520 starts 20
    // below the end of the first.
    hud.rvTimers = {&MakeBoostIcon(root, "RvTimer_DoubleBlobs", 330, "Icon_DoubleBlobs"),
                    &MakeBoostIcon(root, "RvTimer_GateX2", 520, "Icon_GateX2")};

    // Bottom: the three running upgrades, and the next-stage button above them once earned.
    hud.trapButton = &MakeUpgradeButton(root, "TrapButton", -350, "陷阱", "Icon_Trap", &GameController::UpgradeTrap);
    hud.speedButton = &MakeUpgradeButton(root, "SpeedButton", 0, "速度", "Icon_Speed", &GameController::UpgradeSpeed);
    hud.enemiesButton = &MakeUpgradeButton(root, "EnemiesButton", 350, "敌人", "Icon_Enemies", &GameController::UpgradeEnemies);
    // The pulse sits on a holder, so it and the face's squeeze do not fight over one scale.
    GameObject& nextHolder = UiBuild::Node(root, "NextLevelButton", {kBottom, {460, 120}, {0, -420 - kBannerClear}, {0.5f, 1}});
    // The holder's foot is 420 above the banner strip. The upgrade buttons reach 300 there and
    // their ad offers 396, so 24 units stay free.
    nextHolder.AddComponent<AnimationTween>();
    UiButton& next = WideButton(nextHolder, "Button", {kCentre, {460, 120}}, "下一关");
    nextHolder.SetActive(false);
    hud.nextLevelButton = &nextHolder;

    // Top right, above the gold panel: the settings.
    UiButton& gear = UiBuild::Button(root, "SettingsButton", {{1, 0}, {96, 96}, {-30, 24}, {1, 0}}, UiStyle::kPanel, 48);
    // The gear ends 24 + 96 = 120 below the top, just clear of the gold panel that begins at 127.
    UiBuild::Picture(gear.Owner(), "Icon", {kCentre, {80, 80}}, "Icon_Settings");

    // Beside the progress bar while taps speed the blobs up.
    GameObject& bonus = UiBuild::Image(root, "SpeedBonus", {{1, 0}, {190, 60}, {-16, kProgressBarTop}, {1, 0}}, UiStyle::kPanel, 30).Owner();
    bonus.GetComponent<UiImage>()->raycastTarget = false;
    UiBuild::Picture(bonus, "Icon", {kLeftMiddle, {52, 52}, {34, 0}}, "Icon_Speed");
    // On the HUD's root and not on the badge, which starts inactive and could not bring itself
    // back.
    SpeedBonusBadge& bonusBadge = root.AddComponent<SpeedBonusBadge>();
    bonusBadge.badge = &bonus;
    bonusBadge.label = &UiBuild::Label(bonus, "Bonus", {kLeftMiddle, {120, 60}, {64, 0}, {0, 0.5f}}, "", UiStyle::kBodyText, UiStyle::kGold);
    bonus.SetActive(false);
    MakeTapHint(root);
    // Needs the enemies button from above: the guide points at that button's face, which
    // MakeUpgradeButton has stored in the view.
    hud.tutorialController = &MakeTutorial(root, *hud.enemiesButton->button);

    // Effects above the HUD's own elements, windows above everything of the HUD.
    hud.coinFxAnimation = &AddCoinFxAnimation(root, *gold.icon);
    UpgradeModal& upgrades = BuildUpgradeModal(root);
    hud.upgradeModal = &upgrades;
    LevelUpModal& levelUp = MakeLevelUpModal(root);
    hud.levelUpModal = &levelUp;
    hud.ratingModal = &BuildRatingModal(root, kHudWindowOrder);
    BuildDebugPanel(root);
    Ref<SettingsModal> settings(&BuildSettingsModal(root, kHudWindowOrder));
    // The handler holds a Ref, so the gear does nothing if the settings window has been destroyed.
    gear.onClick = [settings] {
        if (settings) settings->Show();
    };

    Ref<UpgradeModal> menuWindow(&upgrades);
    menuFace.onClick = [menuWindow] {
        if (menuWindow) menuWindow->Show();
    };
    Ref<LevelUpModal> levelUpWindow(&levelUp);
    // Opens the stage-complete window again instead of moving on at once; the next stage starts
    // from the button inside it.
    next.onClick = [levelUpWindow] {
        if (levelUpWindow) levelUpWindow->Show();
    };
}

// --- the reward windows and the alert box -----------------------------------------------------

void BuildRewardModal(GameObject& root, const std::string& title, const std::string& picture, const std::string& message) {
    // One builder for both reward windows, which differ only in title, picture and message. The
    // amount stays empty until PrepareAndShow fills it in.
    const ModalWindow window = MakeWindow(root, {820, 820}, -1);
    GoldRewardModal& modal = AttachModal<GoldRewardModal>(window, ModalAppearType::FromBottom);
    // The window is for one use: closing it destroys it, and the next reward is built from the
    // template again.
    modal.destroyOnHide = true;
    GameObject& panel = *window.panel;
    UiBuild::Label(panel, "Title", {kTop, {740, 100}, {0, 50}, {0.5f, 0}}, title, UiStyle::kTitleText, UiStyle::kDarkText);
    UiBuild::Picture(panel, "Icon", {kTop, {220, 220}, {0, 170}, {0.5f, 0}}, picture);
    modal.goldLabel = &UiBuild::Label(panel, "Amount", {kTop, {600, 110}, {0, 400}, {0.5f, 0}}, "", 96, UiStyle::kDarkText);
    UiBuild::Label(panel, "Message", {kTop, {740, 60}, {0, 510}, {0.5f, 0}}, message, UiStyle::kBodyText, UiStyle::kDarkText);
    Ref<GoldRewardModal> self(&modal);
    // Claiming is just closing. The reward itself is booked by the toggle handler that GameCanvas
    // attaches, so this window knows nothing of gold or tokens.
    WideButton(panel, "ClaimButton", {kBottom, {460, 130}, {0, -60}, {0.5f, 1}}, "领取").onClick = [self] {
        if (self) self->Hide();
    };
    root.SetActive(false);
}

// The alert layer and its one box, which is reused: AlertManager keeps the title, the message and
// the button and fills them per alert. Title and message are therefore empty here.
void BuildAlertCanvas(GameObject& root) {
    root.AddComponent<RectTransform>().SetStretch();
    UiCanvasLayer& layer = root.AddComponent<UiCanvasLayer>();
    layer.sortingOrder = kAlertOrder;
    AlertManager& alerts = root.AddComponent<AlertManager>();

    GameObject& box = root.GetEngine().CreateObject("AlertModal", &root);
    const ModalWindow window = MakeWindow(box, {860, 600}, -1);
    BasicModal& modal = AttachModal<BasicModal>(window, ModalAppearType::FromCenter);
    GameObject& panel = *window.panel;
    alerts.alertModal = &modal;
    alerts.alertTitleLabel = &UiBuild::Label(panel, "Title", {kTop, {780, 90}, {0, 50}, {0.5f, 0}}, "", UiStyle::kLargeText, UiStyle::kDarkText);
    alerts.alertMessageLabel =
        &UiBuild::Label(panel, "Message", {kTop, {780, 200}, {0, 160}, {0.5f, 0}}, "", UiStyle::kBodyText, UiStyle::kDarkText);
    // Takes the same place at the foot of the box as the dismiss button below, so the two would
    // overlap if both were shown.
    alerts.loadingObj = &UiBuild::Label(panel, "Loading", {kBottom, {500, 100}, {0, -60}, {0.5f, 1}}, "请稍候…", UiStyle::kBodyText,
                                        UiStyle::kDarkText)
                             .Owner();
    Ref<AlertManager> self(&alerts);
    alerts.dismissBtn = &WideButton(panel, "DismissButton", {kBottom, {400, 120}, {0, -60}, {0.5f, 1}}, "确定").Owner();
    // The manager keeps the button's object, to show or hide it, so the button component is
    // fetched back from it here.
    alerts.dismissBtn->GetComponent<UiButton>()->onClick = [self] {
        if (self) self->DismissAlert();
    };
    box.SetActive(false);
}

}  // namespace

// How much of the screen's top and bottom the HUD takes up. Top: 296 + 24 = 320. Bottom: the
// banner's height plus 40 + 260 + 12 + 24 = 336. Both come from the constants that place the
// elements, so a moved bar or a resized button changes the bands too.
HudBands LaneClearBands() {
    return {kTopCountersEnd + kBandAir, kBannerClear + kButtonGap + kButtonSize + kButtonShadow + kBandAir};
}

// Has to run before a scene or window is asked for by name. The names are the lookup keys: the two
// "Home/" ones must match the strings GameCanvas passes to ShowModal.
void RegisterHudTemplates(Engine& engine) {
    RegisterRewardEffectTemplates(engine);
    engine.RegisterTemplate("Scene/GameCanvas", BuildHud);
    engine.RegisterTemplate("Scene/AlertCanvas", BuildAlertCanvas);
    engine.RegisterTemplate("Home/GoldRewardModal",
                            [](GameObject& root) { BuildRewardModal(root, "关卡奖励", "Icon_Gold", "金币可以购买永久升级"); });
    engine.RegisterTemplate("Home/SkipAdsRewardModal",
                            [](GameObject& root) { BuildRewardModal(root, "免广告券", "Icon_SkipAds", "每张券可以跳过一次广告"); });
}
