/*
 * Drives the offer manager inside a running game scene and checks when an offer appears, which
 * kinds can come up and what a claim leads to. Each test starts a game with chosen save data, then
 * lets scene time or a direct draw produce an offer, or opens one by hand from the manager's own
 * templates. Offers are children of the manager's object, so the helpers find and close them
 * there. The ad network only counts shows, so a reward without a token waits until the test raises
 * the notification.
 */
#include "GameSceneFixture.h"

#include "core/RemoteConfig.h"
#include "platform/sdk/AnalyticsSink.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "services/AdService.h"
#include "services/RvManager.h"
#include "services/RvModal.h"
#include "services/ScriptedAdNetwork.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Restores the process-start grace score a test changes.
struct GraceScoreValue {
    // Copied at construction, so the guard has to be declared before the test assigns GraceScore.
    // The destructor also runs when an ASSERT leaves the test early.
    int value = RemoteConfig::GraceScore;
    ~GraceScoreValue() { RemoteConfig::GraceScore = value; }
};

class RvManagerTest : public GameSceneFixture {
protected:
    // Not owned: the engine creates the service, and this stays null until the hook stored in
    // SetUp has run.
    ScriptedAdNetwork* network = nullptr;

    void SetUp() override {
        GameSceneFixture::SetUp();
        AnalyticsSink::ClearHistory();
        prepareEngine = [this](Engine& e) { network = &e.AddService<ScriptedAdNetwork>(); };
    }
    RvManager& Manager() const { return *engine->FindObject("RvManager")->GetComponent<RvManager>(); }
    // The offer windows open now (shown and not on their way out).
    std::vector<RvModal*> OpenOffers() const {
        std::vector<RvModal*> open;
        GameObject& root = Manager().Owner();
        for (std::size_t i = 0; i < root.ChildCount(); ++i) {
            RvModal* modal = root.Child(i).GetComponent<RvModal>();
            // A closing offer can still be a child of the manager, so being active is not enough
            // and WillDismiss is checked as well.
            if (modal && modal->IsAlive() && modal->IsActive() && !modal->WillDismiss()) open.push_back(modal);
        }
        return open;
    }
    void CloseOffers() {
        // OpenOffers returns its own vector, so destroying objects here cannot disturb the walk
        // over the children.
        for (RvModal* modal : OpenOffers()) engine->Destroy(modal->Owner());
        engine->Step(kFrame);
    }
    void Tap(const GameObject& object) {
        const UiCanvas screen = UiSystem::ScreenOf(*engine);
        // The rect is resolved in canvas units while the input queue takes pointer units, hence
        // the division by kCanvasPerPointerUnit.
        const Vec2 point = object.GetComponent<RectTransform>()->WorldRect({screen.width, screen.height}).Centre() *
                           (1 / UiSystem::kCanvasPerPointerUnit);
        engine->GetInput().QueuePointerDown(point);
        engine->Step(kFrame);
        engine->GetInput().QueuePointerUp(point);
        engine->Step(kFrame);
    }
    // An offer window of `type` opened as the manager opens its choice.
    RvModal& Open(RvType type) {
        RvManager& manager = Manager();
        // The template is picked by the number of the enum value, so modalTemplates has to keep
        // the order of RvType.
        GameObject* object = engine->Instantiate(manager.modalTemplates[static_cast<std::size_t>(type)], &manager.Owner());
        RvModal& modal = *object->GetComponent<RvModal>();
        modal.Show();
        modal.OnClaimClick = [&manager](RvType claimed) { manager.OnModalAction(claimed); };
        return modal;
    }
    int Logged(const std::string& name) const {
        const auto& events = AnalyticsSink::History();
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& event) { return event.name == name; }));
    }
};

TEST_F(RvManagerTest, OffersComeAfterMoreThan180SecondsOfSceneTime) {
    StartGame([](GameData& d) { d.Stage = 2; });
    // Scene time already spent by the start is subtracted, so this stops about 0.05 s short of
    // 180. The next 0.2 s ends near 180.15, inside the upper bound checked below.
    RunSeconds(180 - engine->Clock().SceneTime() - 0.05);
    EXPECT_TRUE(OpenOffers().empty());
    RunSeconds(0.2);
    ASSERT_EQ(OpenOffers().size(), 1u);
    EXPECT_GT(Manager().LastShowTime(), 180);
    EXPECT_LT(Manager().LastShowTime(), 180.2);
}

TEST_F(RvManagerTest, NoOfferDuringTheGracePhaseThenOneAsSoonAsItEnds) {
    GraceScoreValue restore;
    RemoteConfig::GraceScore = 1000000000;
    StartGame();
    ASSERT_TRUE(Controller()->IsOnGrace());
    RunSeconds(200);
    EXPECT_TRUE(OpenOffers().empty());
    // A show held back by the grace phase leaves this at 0, so the wait is already over when grace
    // ends and a single frame is enough.
    EXPECT_EQ(Manager().LastShowTime(), 0);
    RemoteConfig::GraceScore = 0;
    engine->Step(kFrame);
    EXPECT_EQ(OpenOffers().size(), 1u);
}

// Many draws per case: what can come up, and whether a draw can come to nothing.
TEST_F(RvManagerTest, ChoiceRulesKeepGoldOffStageOneAndNeverOfferARunningBoost) {
    struct Case {
        const char* name;
        int stage;
        bool gate, doubleIncome;
        std::vector<RvType> seen;  // every kind that must come up; no other may
        bool nothingPossible;
    };
    // Where only one kind is left, some draws have to come to nothing. Where two or three are
    // left, each of the sixty draws has to open an offer.
    const Case cases[] = {
        {"stage 1", 1, false, false, {RvType::DoubleBlobs, RvType::GateX2}, false},
        {"stage 1, gate running", 1, true, false, {RvType::DoubleBlobs}, true},
        {"stage 1, double income running", 1, false, true, {RvType::GateX2}, true},
        {"stage 2", 2, false, false, {RvType::DoubleBlobs, RvType::GateX2, RvType::Gold}, false},
        {"stage 2, gate running", 2, true, false, {RvType::DoubleBlobs, RvType::Gold}, false},
        {"stage 2, double income running", 2, false, true, {RvType::GateX2, RvType::Gold}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame([&](GameData& d) {
            d.Stage = c.stage;
            d.TotalMoney = BigAmount(1000000);  // past the grace phase
        });
        // Each draw steps one frame, so sixty draws take about a second and a boost of 3600 s
        // cannot run out among them.
        if (c.gate) Controller()->ActivateGateX2(3600);
        if (c.doubleIncome) Controller()->ActivateDoubleBlobs(3600);
        std::map<RvType, int> shown;
        int nothing = 0;
        // Sixty draws make a missed kind very unlikely: if three kinds were equally likely, one
        // given kind would be absent with a chance of (2/3)^60, about 3 in 10^11.
        for (int draw = 0; draw < 60; ++draw) {
            Manager().ShowRv();
            const std::vector<RvModal*> open = OpenOffers();
            ASSERT_LE(open.size(), 1u);
            if (open.empty()) {
                ++nothing;
            } else {
                ++shown[open.front()->rewardType];
                EXPECT_EQ(Manager().PreviousIndex(), static_cast<int>(open.front()->rewardType));
            }
            CloseOffers();
        }
        for (const auto& [type, count] : shown) {
            EXPECT_NE(std::find(c.seen.begin(), c.seen.end(), type), c.seen.end()) << "offered " << static_cast<int>(type);
        }
        // The map yields 0 for a kind that was not drawn, so a missing key fails the check like
        // any other zero.
        for (const RvType type : c.seen) EXPECT_GT(shown[type], 0) << "never offered " << static_cast<int>(type);
        EXPECT_EQ(nothing > 0, c.nothingPossible) << nothing;
    }
}

TEST_F(RvManagerTest, ClaimIgnoresTheFirstSecondThenClosesAndAsksForTheAd) {
    StartGame([](GameData& d) { d.Stage = 2; });
    network->rewardedReady = true;
    RvModal& offer = Open(RvType::Gold);
    // The first tap lands about half a second after opening. Its two frames and the further 0.6 s
    // put the second tap at about 1.13 s, past the ignored second.
    RunSeconds(0.5);
    Tap(*offer.Owner().Find("Panel/RvClaimButton"));
    EXPECT_FALSE(offer.WillDismiss()) << "a tap in the first second is a stray one";
    EXPECT_EQ(network->rewardedShows, 0);
    RunSeconds(0.6);
    Tap(*offer.Owner().Find("Panel/RvClaimButton"));
    EXPECT_TRUE(!offer.IsAlive() || offer.WillDismiss());
    ASSERT_EQ(network->rewardedShows, 1);

    // Read before the notification is raised, so the difference after the flight is the reward
    // alone: ten coins of one gold.
    const BigAmount gold = Data().Gold;
    network->Report(network->notifications.rewardedReceivedReward);
    EXPECT_EQ(Logged("Rw_watched_gold"), 1);
    RunSeconds(4);  // the coins fly to the counter, one gold each
    EXPECT_EQ(Data().Gold.ToDouble(), (gold + BigAmount(10)).ToDouble());
}

// With a skip-ad token the reward comes at once, the token is spent and the boost runs on the HUD.
TEST_F(RvManagerTest, ClaimingWithATokenGrantsEachRewardAtOnce) {
    struct Case {
        RvType type;
        const char* event;
    };
    for (const Case c : {Case{RvType::DoubleBlobs, "Rw_watched_doubleblobs"}, Case{RvType::GateX2, "Rw_watched_gatex2"},
                         Case{RvType::Gold, "Rw_watched_gold"}}) {
        SCOPED_TRACE(c.event);
        StartGame([](GameData& d) {
            d.Stage = 2;
            d.SkipAds = 1;
        });
        RvModal& offer = Open(c.type);
        // Waits out the first second, in which the claim button ignores taps.
        RunSeconds(1.1);
        Tap(*offer.Owner().Find("Panel/RvClaimButton"));
        EXPECT_EQ(Data().SkipAds, 0);
        // No ad was shown, so the event and the boost checked below come from the token alone.
        EXPECT_EQ(network->rewardedShows, 0);
        EXPECT_EQ(Logged(c.event), 1);
        EXPECT_EQ(Controller()->DoubleBlobsActive(), c.type == RvType::DoubleBlobs);
        EXPECT_EQ(Controller()->GateX2Active(), c.type == RvType::GateX2);
        if (c.type != RvType::Gold) {
            const char* icon = c.type == RvType::DoubleBlobs ? "RvTimer_DoubleBlobs" : "RvTimer_GateX2";
            EXPECT_TRUE(engine->FindObject(icon)->ActiveInHierarchy());
            // One second more than the 60 s boost, so both the boost and its icon must be gone.
            RunSeconds(61);
            EXPECT_FALSE(Controller()->DoubleBlobsActive() || Controller()->GateX2Active()) << "60 s of game time";
            EXPECT_FALSE(engine->FindObject(icon)->ActiveInHierarchy());
        }
        AnalyticsSink::ClearHistory();
    }
}

}  // namespace
