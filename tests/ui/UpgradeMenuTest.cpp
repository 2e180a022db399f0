/*
 * Drives the upgrade window inside a running game: prices, bonus texts, the four rows, purchase
 * feedback and how the window opens and closes. Most tests edit the saved record, open the window
 * through the fixture, then buy either with a simulated tap or by calling the purchase handler
 * directly. Results are read back from the game data, the controller, the labels, the analytics
 * history, the sound counts and a list of haptic cues. Opening clears the recorded cues and events
 * first, so those two start with the opening itself, while sound counts are compared before and
 * after where needed.
 */
#include "GameSceneFixture.h"

#include "core/IdleUtils.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/sdk/AnalyticsSink.h"
#include "platform/sdk/Haptics.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvasLayer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiMask.h"
#include "platform/ui/UiSystem.h"
#include "ui/UpgradeItem.h"
#include "ui/UpgradeMenuLayout.h"
#include "ui/UpgradeModal.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

// Keeps the moment along with the cue, so that delayed cues can be checked for timing as well as
// order.
struct Cue {
    HapticCue cue;
    double time;  // game time
};

// The position in this array is the upgrade index used throughout: 0 income, 1 damage, 2 click
// power, 3 luck.
constexpr const char* kRowNames[] = {"Row_Income", "Row_Damage", "Row_ClickPower", "Row_Luck"};

std::string RowPath(int index) { return std::string("Panel/") + kRowNames[index]; }

// The game scene with the upgrade window built under a HUD-like canvas, a UI system taking taps,
// and a record of every haptic cue.
class UpgradeMenuTest : public GameSceneFixture {
protected:
    UpgradeModal* menu = nullptr;
    std::vector<Cue> cues;

    void SetUp() override {
        GameSceneFixture::SetUp();
        // The replaced observer is kept so that TearDown can put it back. Cues raised while there
        // is no engine get time 0.
        previousObserver =
            Haptics::SetObserver([this](HapticCue cue) { cues.push_back({cue, engine ? engine->Clock().gameTime : 0}); });
    }
    void TearDown() override {
        // The lambda captures this fixture, so it must be unhooked before the fixture goes away.
        Haptics::SetObserver(std::move(previousObserver));
        GameSceneFixture::TearDown();
    }

    // Starts the game on a record changed by `edit`, builds the window and opens it.
    void Open(const std::function<void(GameData&)>& edit = {}) {
        StartGame(edit);
        // A UI system is added only when the scene has none, so that taps are handled by a single
        // one.
        if (!UiSystem::Find(*engine)) engine->CreateObject("UiSystem").AddComponent<UiSystem>();
        GameObject& hud = engine->CreateObject("Hud");
        hud.AddComponent<UiCanvasLayer>();
        menu = &BuildUpgradeModal(hud);
        // Cleared after the build and before Show, so the opening's own cue is still counted.
        cues.clear();
        AnalyticsSink::ClearHistory();
        menu->Show();
        RunSeconds(0.5);  // past the entrance
    }

    void Reopen() {
        menu->Hide();
        RunSeconds(0.3);
        // The exit must have ended by now; otherwise Show would not be tested as a new opening.
        ASSERT_FALSE(menu->IsActive());
        menu->Show();
        RunSeconds(0.5);
    }

    GameObject& Node(const std::string& path) const {
        GameObject* found = menu->Owner().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    UpgradeItem& Row(int index) const { return *Node(RowPath(index)).GetComponent<UpgradeItem>(); }
    UiButton& BuyButton(int index) const { return *Node(RowPath(index) + "/BuyButton").GetComponent<UiButton>(); }
    UiRect RectOf(const GameObject& object) const {
        return object.GetComponent<RectTransform>()->WorldRect({UiCanvas::kReferenceWidth, UiCanvas::kReferenceHeight});
    }

    // A press and release through the real input and UI system, as a finger would.
    void TapAt(Vec2 canvasPoint) {
        // Layout rectangles are in canvas units but input takes pointer units, so the point is
        // divided by the ratio between them.
        const Vec2 pointer = canvasPoint * (1 / UiSystem::kCanvasPerPointerUnit);
        engine->GetInput().QueuePointerDown(pointer);
        // Press and release get a frame each, so every tap moves the game on by two frames. Tests
        // that compare cue times count on this.
        engine->Step(kFrame);
        engine->GetInput().QueuePointerUp(pointer);
        engine->Step(kFrame);
    }
    void Tap(const std::string& path) { TapAt(RectOf(Node(path)).Centre()); }
    void TapBuy(int index) { Tap(RowPath(index) + "/BuyButton"); }

    int Plays(const char* clip) const {
        // The cast to a reference throws if the engine runs on another audio backend, so a wrong
        // setup cannot pass as a count of zero.
        return dynamic_cast<NullAudioBackend&>(AudioDevice::Of(*engine).Backend()).OneShotCount(clip);
    }
    int CuesOf(HapticCue cue) const {
        return static_cast<int>(std::count_if(cues.begin(), cues.end(), [cue](const Cue& c) { return c.cue == cue; }));
    }
    // Turns each design event into name=value, such as Upgrade_Income=3, and skips other kinds.
    // The value is cut to a whole number.
    static std::vector<std::string> UpgradeEvents() {
        std::vector<std::string> names;
        for (const auto& event : AnalyticsSink::History()) {
            if (event.kind != AnalyticsSink::Event::Kind::Design) continue;
            names.push_back(event.name + "=" + std::to_string(static_cast<int>(event.value)));
        }
        return names;
    }

private:
    Haptics::Observer previousObserver;
};

// --- prices and bonus texts ----------------------------------------------------------------------

TEST_F(UpgradeMenuTest, EachUpgradePricesItsNextLevelOnItsOwnCurve) {
    StartGame([](GameData& d) {
        d.IncomeLevel = 3;
        d.DamageLevel = 2;
        d.ClickPowerLevel = 2;
        d.LuckLevel = 5;
    });
    // The price is for the stored level plus one: damage stored at 2 is priced as level 3 with
    // offset 12.
    const struct {
        int index;
        int level;   // being bought
        int offset;
    } cases[] = {
        {0, 4, 4}, {1, 3, 12}, {2, 3, 12}, {3, 6, 16},
        {4, 1, 3}, {-1, 1, 3},  // no such upgrade: the first level of a fixed curve
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(UpgradeModal::GetUpgradeCost(c.index), IdleUtils::GetUpgradeCost(c.level, c.offset));
    }
}

TEST_F(UpgradeMenuTest, BonusTextsScaleWithTheLevelAndLogTheIndex) {
    StartGame();
    // The texts follow one rule per index: income is twice the level, damage the level plus one,
    // click power 1 plus a tenth per level, luck one percent per level. An unknown index gives an
    // empty text.
    const struct {
        int index;
        int level;
        const char* text;
    } cases[] = {
        {0, 0, "0x"},   {0, 1, "2x"},     {0, 3, "6x"},    {1, 0, "1x"},  {1, 3, "4x"},
        {2, 0, "1.0x"}, {2, 3, "1.3x"},   {2, 10, "2.0x"}, {2, 15, "2.5x"}, {3, 0, "+0%"},
        {3, 3, "+3%"},  {4, 3, ""},       {-1, 3, ""},
        {0, std::numeric_limits<int>::max(), "4294967294x"},  // a damaged save's level does not wrap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " at " << c.level);
        // A new capture per case means exactly one line is expected from each call, and an unknown
        // index is logged too.
        LogCapture log;
        EXPECT_EQ(UpgradeModal::GetBonusText(c.index, c.level), c.text);
        EXPECT_EQ(log.lines, std::vector<std::string>{std::to_string(c.index)});
    }
}

TEST_F(UpgradeMenuTest, AnUpgradeIsAvailableFromExactlyTheCheapestPrice) {
    // Luck is made the cheapest, so only the last row can make the answer yes.
    const auto levels = [](GameData& d) {
        // Luck keeps its starting level, while the raised levels push the other three prices up.
        d.IncomeLevel = 30;
        d.DamageLevel = 30;
        d.ClickPowerLevel = 30;
    };
    Open(levels);
    const BigAmount luckPrice = UpgradeModal::GetUpgradeCost(3);
    ASSERT_LT(luckPrice, UpgradeModal::GetUpgradeCost(0));
    const struct {
        BigAmount gold;
        bool available;
    } cases[] = {
        {luckPrice - BigAmount(1), false}, {luckPrice, true}, {luckPrice + BigAmount(1), true}, {BigAmount(0), false},
    };
    // Gold is changed behind the open window without a refresh, so the answer has to come from the
    // current amount. One below the price is a no, the exact price a yes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gold.ToString());
        Data().Gold = c.gold;
        EXPECT_EQ(menu->IsUpgradeAvailable(), c.available);
    }
}

// --- the rows ------------------------------------------------------------------------------------

TEST_F(UpgradeMenuTest, ALevelZeroRowShowsTitleAndPriceAndTheFirstPurchaseAddsLevelAndBonus) {
    BigAmount price;
    // The chained assignment also fills the outer price, so the test and the record hold the same
    // amount.
    Open([&](GameData& d) { d.Gold = price = IdleUtils::GetUpgradeCost(1, 4); });
    UpgradeItem& income = Row(0);
    EXPECT_EQ(income.titleLabel->text, "收入");
    EXPECT_EQ(income.costLabel->text, IdleUtils::FormatNumber(price));
    EXPECT_EQ(income.levelLabel->text, "");
    // At level 0 the level and bonus objects are switched off, not just left blank.
    EXPECT_FALSE(income.levelView->ActiveSelf());
    EXPECT_FALSE(income.bonusObject->ActiveSelf());
    EXPECT_TRUE(BuyButton(0).interactable);  // exactly enough

    TapBuy(0);
    EXPECT_EQ(Data().IncomeLevel, 1);
    EXPECT_EQ(Data().Gold, BigAmount(0));
    EXPECT_EQ(income.levelLabel->text, "等级 1");
    EXPECT_TRUE(income.levelView->ActiveSelf());
    EXPECT_TRUE(income.bonusObject->ActiveSelf());
    EXPECT_EQ(income.currentBonusLabel->text, "2x");
    EXPECT_EQ(income.nextBonusLabel->text, "4x");
    // The row now offers level 2, so both the price and the next bonus have moved on by one level.
    EXPECT_EQ(income.costLabel->text, IdleUtils::FormatNumber(IdleUtils::GetUpgradeCost(2, 4)));
    // The purchase spent everything, and the refresh that follows it greys the button at once.
    EXPECT_FALSE(BuyButton(0).interactable);
}

TEST_F(UpgradeMenuTest, APurchaseTakesTheGoldRaisesTheLevelAndAppliesItAtOnce) {
    const struct {
        int index;
        const char* bonus;
        const char* nextBonus;
        const char* event;
        // Read from the controller or spawner rather than from a label, to show that the purchase
        // reached the game itself. For example, income at level 3 must give a multiplier of 6.
        std::function<float()> applied;  // what the controller made of the new level
        float expected;
    } cases[] = {
        {0, "6x", "8x", "Upgrade_Income=3", [this] { return Controller()->IncomeMultiplier(); }, 6},
        {1, "4x", "5x", "Upgrade_Damage=3", [this] { return static_cast<float>(Controller()->trapDamage); }, 4},
        {2, "1.3x", "1.4x", "Upgrade_ClickPower=3", [this] { return Controller()->MaxSpeedBonus(); }, 2.6f},
        {3, "+3%", "+4%", "Upgrade_Luck=3", [this] { return Spawner()->Luck(); }, 1.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kRowNames[c.index]);
        // Each case starts a new game with all four levels at 2, so a purchase that raised the
        // wrong row would show up below.
        Open([](GameData& d) {
            d.IncomeLevel = d.DamageLevel = d.ClickPowerLevel = d.LuckLevel = 2;
            d.Gold = BigAmount(1e9);
        });
        // Must be read before the tap: afterwards the same call returns the price of the following
        // level.
        const BigAmount price = UpgradeModal::GetUpgradeCost(c.index);
        TapBuy(c.index);
        EXPECT_EQ(Data().GetUpgradeLevel(c.index), 3);
        EXPECT_EQ(Data().Gold, BigAmount(1e9) - price);
        EXPECT_NEAR(c.applied(), c.expected, 1e-5);
        UpgradeItem& row = Row(c.index);
        EXPECT_EQ(row.levelLabel->text, "等级 3");
        EXPECT_EQ(row.currentBonusLabel->text, c.bonus);
        EXPECT_EQ(row.nextBonusLabel->text, c.nextBonus);
        EXPECT_EQ(UpgradeEvents(), std::vector<std::string>{c.event});
        for (int other = 0; other < 4; ++other) {
            if (other != c.index) {
                EXPECT_EQ(Data().GetUpgradeLevel(other), 2) << kRowNames[other];
            }
        }
        // The periodic save stores it, not the purchase.
        EXPECT_EQ(DataManager::Load().GetUpgradeLevel(c.index), 2);
    }
}

TEST_F(UpgradeMenuTest, TooLittleGoldBuysNothingEvenWhenTheButtonStillLooksBuyable) {
    const BigAmount price = IdleUtils::GetUpgradeCost(1, 4);
    // In the first case the button is grey from the start. In the second it was opened with
    // exactly enough gold, so it stays live after the gold drops by one.
    const struct {
        const char* name;
        BigAmount goldAtOpening;
    } cases[] = {
        {"greyed out", price - BigAmount(1)},
        {"spent since the last refresh", price},  // the button is live, the gold is gone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open([&](GameData& d) { d.Gold = c.goldAtOpening; });
        Data().Gold = price - BigAmount(1);
        const int upgradePlays = Plays("Upgrade");
        TapBuy(0);
        // A grey button swallows the tap, so only this direct call proves that the purchase
        // handler checks the gold itself.
        menu->OnUpgrade(0);  // and straight past the button
        // Long enough for the delayed haptic cues, which come up to 0.2 s after a purchase, to
        // appear if any had been started.
        RunSeconds(0.5);
        EXPECT_EQ(Data().IncomeLevel, 0);
        EXPECT_EQ(Data().Gold, price - BigAmount(1));
        EXPECT_FLOAT_EQ(Controller()->IncomeMultiplier(), 1);
        EXPECT_TRUE(UpgradeEvents().empty());
        EXPECT_EQ(Plays("Upgrade"), upgradePlays);
        EXPECT_EQ(CuesOf(HapticCue::LightImpact) + CuesOf(HapticCue::MediumImpact), 0);
        EXPECT_FLOAT_EQ(Row(0).upgradeFx->color.a, 0);
        EXPECT_EQ(Row(0).levelLabel->text, "");
    }
}

TEST_F(UpgradeMenuTest, GoldArrivingWhileOpenWaitsForTheNextRefresh) {
    // Enough for income at the opening; damage becomes affordable only later.
    const BigAmount incomePrice = IdleUtils::GetUpgradeCost(1, 4);
    // Damage uses the higher offset, 12 against 4, so gold for one income level does not cover it.
    const BigAmount damagePrice = IdleUtils::GetUpgradeCost(1, 12);
    const struct {
        const char* name;
        std::function<void()> refresh;
    } cases[] = {
        {"reopened", [this] { Reopen(); }},
        {"another purchase", [this] { TapBuy(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open([&](GameData& d) { d.Gold = incomePrice; });
        ASSERT_FALSE(BuyButton(1).interactable);
        // Gold is now the income price plus the damage price, so even after income is bought
        // exactly enough is left for damage.
        Data().Gold += damagePrice;
        // A whole second passes to show that the rows do not follow the gold by themselves.
        RunSeconds(1);
        EXPECT_FALSE(BuyButton(1).interactable);
        TapBuy(1);  // still grey: the tap goes nowhere
        EXPECT_EQ(Data().DamageLevel, 0);

        c.refresh();
        EXPECT_TRUE(BuyButton(1).interactable);
        TapBuy(1);
        EXPECT_EQ(Data().DamageLevel, 1);
    }
}

// --- feedback ------------------------------------------------------------------------------------

TEST_F(UpgradeMenuTest, EveryOpeningPlaysTheLightButtonSoundOnce) {
    Open();
    EXPECT_EQ(Plays("PopLight"), 1);  // the first opening also starts the window: still one sound
    EXPECT_EQ(CuesOf(HapticCue::SelectionTick), 1);
    // Two more openings bring both counts to three, so closing the window must add neither this
    // sound nor this cue.
    Reopen();
    Reopen();
    EXPECT_EQ(Plays("PopLight"), 3);
    EXPECT_EQ(CuesOf(HapticCue::SelectionTick), 3);
}

TEST_F(UpgradeMenuTest, QuickPurchasesEachPlayTheWholeFeedbackEvenIfTheWindowGoes) {
    Open([](GameData& d) { d.Gold = BigAmount(1e9); });
    // Drops the cue of the opening, leaving only those of the purchases.
    cues.clear();
    const int upgradePlays = Plays("Upgrade");
    const double first = engine->Clock().gameTime + 2 * kFrame;  // a tap clicks on its release frame
    TapBuy(0);
    TapBuy(1);
    const double second = first + 2 * kFrame;
    // The later cues are still pending here, so their waits must not depend on the window's object
    // being active.
    menu->Owner().SetActive(false);  // gone at once, not even the exit animation
    RunSeconds(1);

    EXPECT_EQ(Plays("Upgrade") - upgradePlays, 2);
    struct Expected {
        HapticCue cue;
        double time;
    };
    // Each purchase gives light, light and medium at 0, 0.1 and 0.2 s. The second starts two
    // frames after the first, so the two series interleave.
    const Expected expected[] = {
        {HapticCue::LightImpact, first},        {HapticCue::LightImpact, second},
        {HapticCue::LightImpact, first + 0.1},  {HapticCue::LightImpact, second + 0.1},
        {HapticCue::MediumImpact, first + 0.2}, {HapticCue::MediumImpact, second + 0.2},
    };
    // Has to stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(cues.size(), std::size(expected));
    for (std::size_t i = 0; i < cues.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cues[i].cue, expected[i].cue);
        // Waits end on the first frame at or past their time.
        EXPECT_GE(cues[i].time, expected[i].time - 1e-6);
        // A wait may overrun by less than one frame; the small margin absorbs rounding in the
        // summed times.
        EXPECT_LT(cues[i].time, expected[i].time + kFrame + 1e-6);
    }
    EXPECT_EQ(UpgradeEvents(), (std::vector<std::string>{"Upgrade_Income=1", "Upgrade_Damage=1"}));
}

TEST_F(UpgradeMenuTest, TheHighlightSweepsUpTheRowAndRestsHiddenAboveIt) {
    Open([](GameData& d) { d.Gold = BigAmount(1e9); });
    UpgradeItem& row = Row(2);
    UiImage& fx = *row.upgradeFx;
    RectTransform& fxRect = *fx.Owner().GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(fx.color.a, 0);
    // The highlight passes over the row, so it must not catch taps meant for the buy button.
    EXPECT_FALSE(fx.raycastTarget);

    // Called directly because a tap would run frames, and the start values could then no longer be
    // seen untouched.
    menu->OnUpgrade(2);
    EXPECT_FLOAT_EQ(fx.color.a, 0);  // both start values at once
    EXPECT_FLOAT_EQ(fxRect.anchoredPosition.y, UpgradeItem::kFxStartY);
    // Canvas y grows downwards, so a top edge at or past the row's bottom edge means below it.
    EXPECT_GE(RectOf(fx.Owner()).y, RectOf(row.Owner()).Bottom());  // below the row on screen
    RunSeconds(0.3);
    EXPECT_GT(fx.color.a, 0);
    EXPECT_LT(fx.color.a, 1);
    // Out-quint: most of the way up already, above the row's middle.
    EXPECT_LT(RectOf(fx.Owner()).Centre().y, RectOf(row.Owner()).Centre().y);
    // With the 0.3 s before, 1.1 s have passed and the sweep must be over.
    RunSeconds(0.8);
    EXPECT_FLOAT_EQ(fx.color.a, 1);
    EXPECT_FLOAT_EQ(fxRect.anchoredPosition.y, UpgradeItem::kFxEndY);

    // At rest it lies wholly above its row, and the row clips it.
    EXPECT_NE(row.Owner().GetComponent<UiMask>(), nullptr);
    // The highlight rests at full opacity, so only its position outside the row together with the
    // mask keeps it out of sight.
    EXPECT_LE(RectOf(fx.Owner()).Bottom(), RectOf(row.Owner()).y);

    // A second purchase restarts the sweep from the top.
    menu->OnUpgrade(2);
    EXPECT_FLOAT_EQ(fxRect.anchoredPosition.y, UpgradeItem::kFxStartY);
    RunSeconds(0.1);
    EXPECT_LT(fx.color.a, 1);
}

// --- the window ----------------------------------------------------------------------------------

TEST_F(UpgradeMenuTest, TheWindowStartsHiddenDrawsAboveTheHudAndClosesOnlyFromItsButton) {
    // Does not use Open, because the HUD button has to exist before the window and the state
    // before the first Show is checked too.
    StartGame();
    UiSystem* ui = UiSystem::Find(*engine);
    if (!ui) ui = &engine->CreateObject("UiSystem").AddComponent<UiSystem>();
    GameObject& hud = engine->CreateObject("Hud");
    hud.AddComponent<UiCanvasLayer>();
    // A full-screen HUD button the open window must cover, even lifted onto a layer of its own
    // above the HUD (as a tutorial lifts the button it points at).
    GameObject& hudButton = engine->CreateObject("HudButton", &hud);
    // Stretched over the whole canvas, so any tap the window lets through would be counted.
    hudButton.AddComponent<RectTransform>().SetStretch();
    UiCanvasLayer& lifted = hudButton.AddComponent<UiCanvasLayer>();
    lifted.overrideSorting = true;
    lifted.sortingOrder = 10;
    hudButton.AddComponent<UiImage>();
    int hudClicks = 0;
    hudButton.AddComponent<UiButton>().onClick = [&] { ++hudClicks; };
    menu = &BuildUpgradeModal(hud);

    EXPECT_FALSE(menu->IsActive());
    EXPECT_EQ(menu->appearType, ModalAppearType::FromCenter);
    EXPECT_FLOAT_EQ(menu->backdropAlpha, 0.5f);
    EXPECT_EQ(menu->items.size(), 4u);
    RunSeconds(0.2);
    EXPECT_EQ(Plays("PopLight"), 0);  // nothing runs before the first opening

    menu->Show();
    RunSeconds(0.5);
    EXPECT_NEAR(menu->backdrop->color.a, 0.5f, 1e-4);
    for (int i = 0; i < 4; ++i) {
        // A raycast finds what lies on top without pressing it, so all four buttons are checked
        // and nothing is bought.
        const UiHit hit = ui->Raycast(RectOf(BuyButton(i).Owner()).Centre());
        EXPECT_EQ(hit.button, &BuyButton(i)) << kRowNames[i];
    }

    TapAt({20, 20});  // the dimmed corner: caught, and the window stays
    RunSeconds(0.5);
    EXPECT_TRUE(menu->IsActive());
    EXPECT_EQ(hudClicks, 0);

    Tap("Panel/CloseButton");
    RunSeconds(0.3);
    EXPECT_FALSE(menu->IsActive());
    // The same point now reaches the HUD button, which proves that it was the window that held
    // back the earlier tap.
    TapAt({20, 20});
    EXPECT_EQ(hudClicks, 1);
}

}  // namespace
