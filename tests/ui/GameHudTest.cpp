/*
 * Starts whole game scenes with a prepared record, then checks that the HUD follows that record
 * and that taps on it change the record, the save and the event logs. Tests usually change the
 * live data or tap a button, run frames so the HUD can poll the new state, and then read labels,
 * icons and windows. Ads come from a scripted network that the fixture registers while the engine
 * is prepared, so a test decides when a video is ready. Starting again within a test gives a new
 * scene, so canvas and controller are fetched again after it.
 */
#include "GameSceneFixture.h"
#include "UiTestSupport.h"

#include "core/IdleUtils.h"
#include "core/RemoteConfig.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiParticleSystem.h"
#include "platform/ui/UiSystem.h"
#include "services/AdService.h"
#include "services/ScriptedAdNetwork.h"
#include "ui/AlertManager.h"
#include "ui/GameCanvas.h"
#include "ui/GoldRewardModal.h"
#include "ui/LevelUpModal.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/sdk/AnalyticsStreams.h"
#include "platform/sdk/Haptics.h"
#include "platform/storage/FileStore.h"
#include "services/AdjustManager.h"
#include "ui/LockedButton.h"
#include "ui/RvCountdownIcon.h"
#include "ui/UIManager.h"
#include "ui/UpgradeButton.h"
#include "ui/UpgradeModal.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Restores the process-start promotion values a test changes.
struct PromotionValues {
    // The initialisers copy the global values at construction, so the object has to be declared
    // before a test writes to them. Restoring in the destructor also covers a test that leaves
    // early through a failed ASSERT.
    int level = RemoteConfig::SkipAdsPromoLevel;
    int amount = RemoteConfig::SkipAdsPromoAmount;
    ~PromotionValues() {
        RemoteConfig::SkipAdsPromoLevel = level;
        RemoteConfig::SkipAdsPromoAmount = amount;
    }
};

class GameHudTest : public GameSceneFixture {
protected:
    // A network that has a rewarded video whenever `ads` says so and never shows one.
    ScriptedAdNetwork* network = nullptr;
    void SetUp() override {
        GameSceneFixture::SetUp();
        // The hook stores the address of the service it has just added, so the pointer is null
        // until the first StartGame and is renewed whenever the hook runs again. The engine owns
        // the service.
        prepareEngine = [this](Engine& e) { network = &e.AddService<ScriptedAdNetwork>(); };
    }
    GameCanvas& Hud() {
        GameCanvas* hud = nullptr;
        // The type of the pointer passed in selects which canvas is looked for.
        UIManager::Instance().TryGetCanvas(hud);
        EXPECT_NE(hud, nullptr);
        return *hud;
    }
    std::string Text(std::string_view path) const { return Find(path)->GetComponent<UiLabel>()->text; }
    GoldRewardModal* OpenRewardWindow() const {
        // The window is found through its button: an inactive button counts as no window, and
        // otherwise the walk up the parents stops at the first object that carries the modal. The
        // stage reward and the skip-ads promotion are both found this way, so a test tells them
        // apart by their label.
        GameObject* claim = engine->FindObject("ClaimButton");
        if (!claim || !claim->ActiveInHierarchy()) return nullptr;
        for (GameObject* node = claim; node; node = node->Parent()) {
            if (auto* modal = node->GetComponent<GoldRewardModal>()) return modal;
        }
        return nullptr;
    }
};

TEST_F(GameHudTest, CountersProgressAndStageLabelFollowTheRecord) {
    StartGame([](GameData& d) {
        d.Stage = 3;
        d.Money = BigAmount(1234);
        d.Gold = BigAmount(7);
        d.SkipAds = 2;
        d.TotalMoney = BigAmount(50);
    });
    // The labels are compared after a frame, once the HUD has had a chance to copy the record into
    // them.
    engine->Step(kFrame);
    GameCanvas& hud = Hud();
    EXPECT_EQ(hud.moneyLabel->text, IdleUtils::FormatNumber(BigAmount(1234)));
    EXPECT_EQ(hud.goldLabel->text, "7");
    EXPECT_EQ(hud.skipAdsLabel->text, "2");
    EXPECT_EQ(hud.levelLabel->text, "关卡 3");
    const BigAmount target = Controller()->LevelData()->targetMoney;
    EXPECT_EQ(hud.progressLabel->text, "50 / " + IdleUtils::FormatNumber(target));
    // The fill is the plain quotient of total and target: 50 towards a target of 200 would give
    // 0.25.
    EXPECT_FLOAT_EQ(hud.progressFill->fillAmount, static_cast<float>((BigAmount(50) / target).ToDouble()));
}

TEST_F(GameHudTest, UpgradeButtonsShowPriceMaximumAndTheAdOffer) {
    struct Case {
        const char* name;
        int money;
        bool ads;
        int trapRvCount;
        bool maxTraps;
        bool trapBuy, trapAd, speedAd;
        const char* trapCost;  // nullptr: the formatted price
    };
    // Trap and speed are read side by side to show which conditions are separate. Using up the
    // rewarded trap upgrades, or building every slot, takes the ad away from the trap button while
    // the speed button still offers it.
    const Case cases[] = {
        {"affordable, no ads", 1000000, false, 0, false, true, false, false, nullptr},
        {"too poor, no ads", 0, false, 0, false, false, false, false, nullptr},
        {"too poor, ads ready", 0, true, 0, false, false, true, true, nullptr},
        {"affordable never offers the ad", 1000000, true, 0, false, true, false, false, nullptr},
        {"rewarded trap upgrades used up", 0, true, 99, false, false, false, true, nullptr},
        {"every slot built", 0, true, 0, true, false, false, true, "最大"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame([&](GameData& d) {
            d.Stage = 2;  // past the grace phase of stage 1
            d.Money = BigAmount(c.money);
            d.TrapRVCount = c.trapRvCount;
        });
        // The number of slots comes from the running level, so the trap level can be set only
        // after the start and not in the record prepared for it.
        if (c.maxTraps) Data().TrapLevel = Controller()->Level->MaxTrap();
        network->rewardedReady = c.ads;
        RunSeconds(11);  // beyond the rest after the (never made) last rewarded request
        // Takes away whatever the eleven seconds of play earned, because money in hand would turn
        // the ad offer back into a purchase. The step after it lets the buttons see the zero.
        if (c.money == 0) Data().Money = BigAmount(0);
        engine->Step(kFrame);
        UpgradeButton& trap = *Hud().trapButton;
        EXPECT_EQ(trap.button->interactable, c.trapBuy);
        EXPECT_EQ(trap.rvButton->ActiveSelf(), c.trapAd);
        EXPECT_EQ(Hud().speedButton->rvButton->ActiveSelf(), c.speedAd);
        // The price comes from the running controller and cannot stand in the table, so a null
        // entry means to ask for it here.
        EXPECT_EQ(trap.costLabel->text, c.trapCost ? std::string(c.trapCost) : IdleUtils::FormatNumber(Controller()->TrapPrice()));
        if (c.maxTraps) {
            EXPECT_FALSE(trap.moneyIcon->Owner().ActiveSelf());
            EXPECT_FALSE(trap.shadow->Enabled());
        }
        // The disabled picture stands for too little money. A trap at its maximum cannot be bought
        // either, yet keeps the default picture.
        EXPECT_EQ(trap.icon->picture, c.trapBuy || c.maxTraps ? trap.iconDefaultSprite : trap.iconDisabledSprite);
    }
}

TEST_F(GameHudTest, AdButtonsRestForTenSecondsAfterARewardedRequest) {
    StartGame([](GameData& d) { d.Stage = 2; });
    network->rewardedReady = true;
    // The rest also applies at the start, before a first request, so it has to run out before an
    // offer can appear.
    RunSeconds(11);
    Data().Money = BigAmount(0);  // nothing affordable, so every button offers the ad
    engine->Step(kFrame);
    UpgradeButton& enemies = *Hud().enemiesButton;
    ASSERT_TRUE(enemies.rvButton->ActiveSelf());
    Tap("EnemiesButton/AdButton");  // the request; the stand-in network shows nothing
    EXPECT_EQ(network->rewardedShows, 1);
    // With a video ready again, only the rest can hide the offers below. The speed button was not
    // tapped and hides too, so the rest is shared and does not belong to the tapped button alone.
    network->rewardedReady = true;  // and has the next video at once
    EXPECT_FALSE(enemies.rvButton->ActiveSelf());
    EXPECT_FALSE(Hud().speedButton->rvButton->ActiveSelf());
    // At 9.5 s the rest still has half a second to go; the further second below brings it to 10.5
    // s, past the limit. Money is cleared before both checks so that the offer depends on time
    // alone.
    RunSeconds(9.5);
    Data().Money = BigAmount(0);
    engine->Step(kFrame);
    EXPECT_FALSE(enemies.rvButton->ActiveSelf());
    RunSeconds(1);
    Data().Money = BigAmount(0);
    engine->Step(kFrame);
    EXPECT_TRUE(enemies.rvButton->ActiveSelf());
}

TEST_F(GameHudTest, TappingABuyButtonBuysTheRunningUpgrade) {
    StartGame([](GameData& d) { d.Money = BigAmount(1000000); });
    engine->Step(kFrame);
    // Read from the record instead of assumed, so the test holds whatever level a new game starts
    // with.
    const int before = Data().EnemyLevel;
    Tap("EnemiesButton/Buy");
    EXPECT_EQ(Data().EnemyLevel, before + 1);
    EXPECT_EQ(Hud().enemiesButton->levelLabel->text, std::to_string(before + 1));
}

TEST_F(GameHudTest, EachPurchaseShowsTheNextLevelsPrice) {
    struct Case {
        const char* button;
        // Pointers to members, not to objects: the canvas and controller differ after each
        // StartGame, so the case names the field and the price function and the loop applies them
        // to the current ones.
        Ref<UpgradeButton> GameCanvas::*view;
        BigAmount (GameController::*price)() const;
    };
    const Case cases[] = {
        {"TrapButton/Buy", &GameCanvas::trapButton, &GameController::TrapPrice},
        {"SpeedButton/Buy", &GameCanvas::speedButton, &GameController::SpeedPrice},
        {"EnemiesButton/Buy", &GameCanvas::enemiesButton, &GameController::EnemyPrice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        StartGame([](GameData& d) {
            d.Stage = 2;
            d.Money = BigAmount(1e9);
        });
        engine->Step(kFrame);
        UpgradeButton& view = *(Hud().*c.view);
        // Two purchases in a row catch a label that changes once and then stays. The text from
        // before the tap must differ, and the new text must equal the price the controller now
        // asks.
        for (int purchase = 0; purchase < 2; ++purchase) {
            const std::string shown = view.costLabel->text;
            Tap(c.button);
            engine->Step(kFrame);
            EXPECT_EQ(view.costLabel->text, IdleUtils::FormatNumber((Controller()->*c.price)()));
            EXPECT_NE(view.costLabel->text, shown);
        }
        // Too poor for the new price, the button says so at once.
        Data().Money = (Controller()->*c.price)() - BigAmount(1);
        engine->Step(kFrame);
        EXPECT_FALSE(view.button->interactable);
    }
}

TEST_F(GameHudTest, ReachingTheTargetOpensTheLevelUpWindowOnce) {
    StartGame();
    GameCanvas& hud = Hud();
    EXPECT_FALSE(hud.nextLevelButton->ActiveSelf());
    // The total is set to exactly the target, which shows that reaching it is enough and passing
    // it is not required.
    Data().TotalMoney = Controller()->LevelData()->targetMoney;
    engine->Step(kFrame);
    EXPECT_TRUE(hud.levelUpModal->IsActive());
    EXPECT_TRUE(hud.nextLevelButton->ActiveSelf());
    RunSeconds(1);
    hud.levelUpModal->Hide();
    RunSeconds(1);
    EXPECT_FALSE(hud.levelUpModal->IsActive());
    // Going further past the target must not count as reaching it a second time; otherwise a
    // dismissed window would keep coming back while the player earns.
    Data().TotalMoney = Controller()->LevelData()->targetMoney * BigAmount(2);
    RunSeconds(1);
    EXPECT_FALSE(hud.levelUpModal->IsActive());  // not by itself again
    EXPECT_TRUE(hud.nextLevelButton->ActiveSelf());
    Tap("NextLevelButton");  // brings it back
    EXPECT_TRUE(hud.levelUpModal->IsActive());
}

TEST_F(GameHudTest, NextStageSavesAndReloadsWithTheGoldRewardWindow) {
    StartGame();
    Data().TotalMoney = Controller()->LevelData()->targetMoney;
    RunSeconds(1);
    Tap("LevelUpModal/Panel/NextStageButton");
    // Two frames, one for the requested reload and one for the new scene to start. Before that the
    // record and controller may still belong to the old scene.
    engine->Step(kFrame);
    engine->Step(kFrame);
    EXPECT_EQ(Data().Stage, 2);
    EXPECT_TRUE(Data().CanClaimGold);
    EXPECT_EQ(DataManager::Load().Stage, 2);

    RunSeconds(1);
    GoldRewardModal* window = OpenRewardWindow();
    ASSERT_NE(window, nullptr);
    // Read after the reload, so the amount comes from the new scene's controller and not from the
    // stage just completed.
    const BigAmount reward = Controller()->LevelData()->goldReward;
    EXPECT_EQ(window->goldLabel->text, reward.ToString());
    Tap("ClaimButton");
    // The record is checked before the window has had time to leave: the reward does not wait for
    // the exit, and only the removal needs the second that follows.
    EXPECT_EQ(Data().Gold, reward);
    EXPECT_FALSE(Data().CanClaimGold);
    RunSeconds(1);
    EXPECT_EQ(OpenRewardWindow(), nullptr);  // destroyed on hide
}

// The completed stage's pair, the next stage's pair, then the attribution stage event.
TEST_F(GameHudTest, NextStageSendsTheStageEventsInOrder) {
    StartGame();
    AdjustManager::Instance().Initialize();
    Data().TotalMoney = Controller()->LevelData()->targetMoney;
    RunSeconds(1);
    // Capturing begins right before the tap, so lines logged by the start and by the
    // initialisation stay out of the compared list.
    LogCapture log;
    Tap("LevelUpModal/Panel/NextStageButton");
    std::vector<std::string> sent;
    for (const std::string& line : log.lines) {
        // Filtering by prefix drops unrelated lines but keeps the order of the rest, and the order
        // is what is being tested across both services.
        if (line.starts_with("[analytics]") || line.starts_with("[Adjust]")) sent.push_back(line);
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"[analytics] progression complete Level_0001", "[analytics] Level_Complete_0001",
                                              "[analytics] progression start Level_0002", "[analytics] Level_Start_0002",
                                              "[Adjust] Level 1 complete", "[Adjust] Will log level event for lv01ca: 1"}));

    // Both streams have to finish their pending writes before the files are read, or the last
    // records could still be absent.
    AnalyticsStreams::Of(*engine).Events().WaitIdle();
    AnalyticsStreams::Of(*engine).Attribution().WaitIdle();
    std::vector<std::string> written;
    // A file that cannot be read becomes an empty text, so the test fails on the list comparison
    // with a readable difference.
    std::istringstream events(FileStore::ReadWholeFile(folder.Path() / "analytics/events.jsonl").value_or(""));
    for (std::string line; std::getline(events, line);) {
        const nlohmann::json record = nlohmann::json::parse(line);
        // Service and name are joined so that one list shows both the order and the destination.
        // Whether a progression record means start or complete is not part of the joined text; the
        // log lines above check that.
        if (record["name"].get<std::string>().starts_with("Level_")) written.push_back(record["service"].get<std::string>() + " " + record["name"].get<std::string>());
    }
    EXPECT_EQ(written, (std::vector<std::string>{"game_analytics Level_0001", "event_analytics Level_Complete_0001",
                                                 "game_analytics Level_0002", "event_analytics Level_Start_0002"}));
    const std::string attribution = FileStore::ReadWholeFile(folder.Path() / "analytics/attribution.jsonl").value_or("");
    EXPECT_NE(attribution.find("\"lv01ca\""), std::string::npos) << attribution;
}

TEST_F(GameHudTest, SkipAdPromotionFollowsTheGoldWindowOnce) {
    PromotionValues restore;
    RemoteConfig::SkipAdsPromoLevel = 2;
    RemoteConfig::SkipAdsPromoAmount = 3;
    StartGame([](GameData& d) {
        // The stage equals the promotion level and a stage reward is also open, so both windows
        // are due and their order can be observed.
        d.Stage = 2;
        d.CanClaimGold = true;
    });
    RunSeconds(1);
    ASSERT_NE(OpenRewardWindow(), nullptr);
    EXPECT_EQ(OpenRewardWindow()->goldLabel->text, Controller()->LevelData()->goldReward.ToString());
    Tap("ClaimButton");
    RunSeconds(1);
    GoldRewardModal* promotion = OpenRewardWindow();
    ASSERT_NE(promotion, nullptr);
    EXPECT_EQ(promotion->goldLabel->text, "3");
    Tap("ClaimButton");
    EXPECT_EQ(Data().SkipAds, 3);
    EXPECT_TRUE(Data().SkipAdsRewardClaimed);
    const GameData saved = DataManager::Load();  // the claim is saved at once
    EXPECT_EQ(saved.SkipAds, 3);
    EXPECT_TRUE(saved.SkipAdsRewardClaimed);
    // The record already holds 3, but the HUD keeps its counters frozen for a while after the
    // claim. The label is therefore compared only after six seconds, when the freeze has ended.
    EXPECT_TRUE(Hud().FieldsFrozen());
    RunSeconds(6);
    EXPECT_FALSE(Hud().FieldsFrozen());
    EXPECT_EQ(Hud().skipAdsLabel->text, "3");

    // Claimed once per save: the next start shows nothing.
    StartGame([](GameData& d) {
        d.Stage = 3;
        d.SkipAdsRewardClaimed = true;
    });
    RunSeconds(1);
    EXPECT_EQ(OpenRewardWindow(), nullptr);
    // This time the record is not marked as claimed and the amount is 0; no window may open for a
    // reward of nothing.
    RemoteConfig::SkipAdsPromoAmount = 0;
    StartGame([](GameData& d) { d.Stage = 3; });
    RunSeconds(1);
    EXPECT_EQ(OpenRewardWindow(), nullptr);
}

TEST_F(GameHudTest, GoldMenuLocksOnStageOneWithoutGoldAndBadgesAffordableUpgrades) {
    StartGame();
    engine->Step(kFrame);
    GameCanvas& hud = Hud();
    EXPECT_FALSE(hud.upgradesButton->Interactable());
    EXPECT_TRUE(Shown("LeftColumn/UpgradesButton/Lock"));
    const RectTransform* goldPanel = Find("RightColumn/GoldPanel")->GetComponent<RectTransform>();
    // The lock also shows in the gold panel's position: x is 120 while locked and -111 once there
    // is gold.
    EXPECT_FLOAT_EQ(goldPanel->anchoredPosition.x, 120);
    EXPECT_FALSE(hud.upgradeAvailableIcon->ActiveSelf());

    Data().Gold = BigAmount(1000000);
    // At 60 frames a second 0.6 s is 36 frames, so at least one badge check falls inside.
    RunSeconds(0.6);  // the badge is checked every 30 frames
    EXPECT_TRUE(hud.upgradesButton->Interactable());
    EXPECT_FALSE(Shown("LeftColumn/UpgradesButton/Lock"));
    EXPECT_FLOAT_EQ(goldPanel->anchoredPosition.x, -111);
    EXPECT_FLOAT_EQ(goldPanel->anchoredPosition.y, -245);
    EXPECT_TRUE(hud.upgradeAvailableIcon->ActiveSelf());

    Tap("LeftColumn/UpgradesButton");
    EXPECT_TRUE(hud.upgradeModal->IsActive());
}

TEST_F(GameHudTest, BoostCountdownsShowAndHideByType) {
    StartGame();
    GameCanvas& hud = Hud();
    int completions = 0;
    hud.ShowRvTimer(RvType::DoubleBlobs, [&] { ++completions; }, 2);
    EXPECT_TRUE(hud.rvTimers[0]->Owner().ActiveSelf());
    // The callback of the unknown type must not run either, which is why a single completion is
    // expected after both times have passed.
    hud.ShowRvTimer(static_cast<RvType>(7), [&] { ++completions; }, 2);  // no such icon: nothing
    RunSeconds(2.5);
    EXPECT_EQ(completions, 1);
    hud.HideRvTimer(RvType::DoubleBlobs);
    EXPECT_FALSE(hud.rvTimers[0]->Owner().ActiveSelf());
    // Hiding a type without an icon only has to return without touching the timers that exist.
    hud.HideRvTimer(static_cast<RvType>(7));

    // The session's own boost goes through the same icon.
    Controller()->ActivateGateX2(3);
    EXPECT_TRUE(hud.rvTimers[1]->Owner().ActiveSelf());
    // Half a second more than the boost lasts. The session ends its boost and takes the icon down
    // itself, without a call to HideRvTimer from the test.
    RunSeconds(3.5);
    EXPECT_FALSE(Controller()->GateX2Active());
    EXPECT_FALSE(hud.rvTimers[1]->Owner().ActiveSelf());
}

TEST_F(GameHudTest, GoldenKillsCreditGoldCoinByCoin) {
    std::vector<HapticCue> cues;
    const Haptics::Observer previous = Haptics::SetObserver([&](HapticCue cue) { cues.push_back(cue); });
    StartGame([](GameData& d) { d.Stage = 2; });
    // The cast to a reference throws if the engine runs on another audio backend, so the ring
    // counts below cannot come from the wrong object.
    auto& audio = dynamic_cast<NullAudioBackend&>(AudioDevice::Of(*engine).Backend());
    // The pulse scales the parent that holds the label, not the label itself.
    const RectTransform& counter = *Hud().goldLabel->Owner().Parent()->GetComponent<RectTransform>();
    const BigAmount before = Data().Gold;
    Controller()->OnGoldEarn(BigAmount(5), {});
    // Earning only launches the coins. The record grows as they arrive, so it must be unchanged
    // both here and after 1.2 s.
    EXPECT_EQ(Data().Gold, before);
    RunSeconds(1.2);
    EXPECT_EQ(Data().Gold, before);  // still gathering
    EXPECT_EQ(audio.OneShotCount("Gold"), 0);
    // Drops cues from before the arrivals, so the count below covers the coins alone.
    cues.clear();

    // Each arriving coin rings, taps the hand and pulses the counter.
    float largestScale = 1;
    // Stepped frame by frame because the pulse is brief: running the whole time at once would show
    // only the final scale and miss the peak.
    while (engine->Clock().gameTime < 5.2) {
        engine->Step(kFrame);
        largestScale = std::max(largestScale, counter.scale);
    }
    EXPECT_EQ(Data().Gold, before + BigAmount(5));
    // The five coins can arrive closer together than the ring limit allows, so fewer rings than
    // coins are accepted. The haptic cue has no such allowance and must come exactly five times.
    EXPECT_GE(audio.OneShotCount("Gold"), 3);  // at most one ring every 0.1 s
    EXPECT_EQ(std::count(cues.begin(), cues.end(), HapticCue::LightImpact), 5);
    // Frames sample the pulse beside its true peak, hence the tolerance. Afterwards the scale must
    // be back at exactly 1, or repeated pulses would add up.
    EXPECT_NEAR(largestScale, 1.1f, 0.01f);
    EXPECT_FLOAT_EQ(counter.scale, 1);
    // The installed observer refers to the local list, so the former one has to return before that
    // list goes out of scope.
    Haptics::SetObserver(previous);
}

TEST_F(GameHudTest, RatingWindowComesFiveMinutesInOnlyWhenNotReviewed) {
    for (const int reviewed : {0, 1}) {
        SCOPED_TRACE(reviewed);
        PlayerSettings::Store().SetInt("Reviewed", reviewed);
        StartGame();
        GameObject& ratingObject = engine->CreateObject("Rating", &Hud().Owner());
        // A plain modal takes the place of the rating window, so the test watches only when the
        // HUD opens it. It starts inactive and is assigned before the clock gets near five
        // minutes.
        BasicModal& rating = ratingObject.AddComponent<BasicModal>();
        ratingObject.SetActive(false);
        Hud().ratingModal = &rating;
        // Steps of 0.1 s make this about 2990 frames instead of nearly 18000. The 1.5 s that
        // follow end at 300.5 s, just past the five minutes.
        RunSeconds(299, 0.1f);
        EXPECT_FALSE(rating.IsActive());
        RunSeconds(1.5);
        EXPECT_EQ(rating.IsActive(), reviewed == 0);
    }
    // The setting is stored outside the scene, so it is removed to keep the answer from reaching
    // later tests.
    PlayerSettings::Store().DeleteKey("Reviewed");
}

// A misspelt picture name draws nothing and says nothing: every picture the screens name must be
// a file of the content.
TEST_F(GameHudTest, EveryPictureTheScreensNameIsInTheContent) {
    StartGame();
    std::vector<std::string> names;
    // A lambda cannot name itself through auto, so the recursion goes through a std::function
    // captured by reference.
    std::function<void(const GameObject&)> gather = [&](const GameObject& node) {
        std::vector<UiImage*> images;
        node.GetComponents(images);
        for (const UiImage* image : images) {
            if (!image->picture.empty()) names.push_back(image->picture);
        }
        if (const auto* button = node.GetComponent<UpgradeButton>()) {
            // A button displays one of its two pictures at a time, so both are taken from its
            // fields; the image alone would leave the other unchecked.
            names.push_back(button->iconDefaultSprite);
            names.push_back(button->iconDisabledSprite);
        }
        if (const auto* particles = node.GetComponent<UiParticleSystem>()) names.push_back(particles->picture);
        for (std::size_t i = 0; i < node.ChildCount(); ++i) gather(node.Child(i));
    };
    // These are created on demand and would not be in the tree yet, so they are placed under the
    // HUD before gathering.
    for (const char* path : {"Home/GoldRewardModal", "Home/SkipAdsRewardModal", "UI/GoldCoin", "SkipadsParticleAttractSystem"}) {
        ASSERT_NE(engine->Instantiate(path, &Hud().Owner()), nullptr) << path;
    }
    gather(Hud().Owner());
    gather(AlertManager::Instance().Owner());
    // Guards against an empty pass: if gathering found nothing, the loop below would succeed
    // without checking a file.
    ASSERT_GT(names.size(), 20u);
    for (const std::string& name : names) {
        EXPECT_TRUE(std::filesystem::exists(engine->Content().Folder() / "textures" / (name + ".png"))) << name;
    }
}

}  // namespace

namespace {

// With the banner up, every bottom button lies wholly above its strip and takes its own taps,
// on the reference shape and on a taller phone.
TEST_F(GameHudTest, BottomButtonsStayClearOfTheBanner) {
    // Replaces the fixture's hook, so the scripted network is not registered here and its member
    // pointer stays unset. A fill rate of 1 keeps the banner from depending on chance.
    prepareEngine = [](Engine& e) {
        TestAdNetworkSettings sure;
        sure.fillRate = 1;
        e.AddService<TestAdNetwork>(e, sure);
    };
    for (const float height : {1920.0f, 2400.0f}) {
        SCOPED_TRACE(height);
        StartGame([](GameData& d) { d.Stage = 2; });
        UiSystem& ui = *UiSystem::Find(*engine);
        ui.SetScreen(UiCanvas::ForDrawable(1080, static_cast<int>(height)));
        const TestAdNetwork& network = *engine->FindService<TestAdNetwork>();
        // The banner takes some frames to arrive. The wait is capped at 300 so that a missing
        // banner fails the ASSERT instead of hanging the test.
        for (int frame = 0; frame < 300 && !network.BannerShown(); ++frame) engine->Step(kFrame);
        ASSERT_TRUE(network.BannerShown());
        const Vec2 screen{ui.Screen().width, ui.Screen().height};
        const UiRect strip = Find("Banner")->GetComponent<RectTransform>()->WorldRect(screen);
        // y grows downwards, so top plus height is the bottom edge, and the strip must end exactly
        // at the screen's. On a height of 1920 a strip of 150 would begin at 1770, and the buttons
        // would have to end at or above that.
        EXPECT_FLOAT_EQ(strip.y + strip.height, height);
        for (const char* path : {"TrapButton/Buy", "SpeedButton/Buy", "EnemiesButton/Buy", "TrapButton/Shadow", "NextLevelButton"}) {
            const GameObject* button = Find(path);
            ASSERT_NE(button, nullptr) << path;
            const UiRect rect = button->GetComponent<RectTransform>()->WorldRect(screen);
            EXPECT_LE(rect.y + rect.height, strip.y) << path;
            // A path without a UiButton, or an inactive one such as NextLevelButton before the
            // target is reached, is checked by its rectangle only. For the others the raycast at
            // the centre shows that nothing lies over the button and takes its taps.
            if (const UiButton* face = button->GetComponent<UiButton>(); face && button->ActiveInHierarchy()) {
                EXPECT_EQ(ui.Raycast(rect.Centre()).button, face) << path;
            }
        }
    }
}

}  // namespace
