/*
 * Follows the connection check through an offline start, a retry and a loss during play. The
 * fixture's reachability value stands for the device's network state, while the retry button sends
 * a real HTTPS probe to a local server. A failed probe shakes the window; a successful one returns
 * to the loading scene and runs start-up again. Tests set reachability before booting and point
 * the probe before tapping retry.
 */
#include "services/ConnectionManager.h"

#include "services/NoWifiModal.h"

#include "LocalHttpsServer.h"
#include "StartupFixture.h"

namespace {

class ConnectionManagerTest : public StartupFixture {
protected:
    // The base set-up runs first. The server then answers the root path with a plain success and
    // is started before a test asks for its address.
    void SetUp() override {
        StartupFixture::SetUp();
        server.server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/html"); });
        server.Start();
    }
    // Probes go to the local server; `trusted` decides whether its self-signed certificate is.
    void PointProbe(bool trusted) {
        ConnectionManager& manager = ConnectionManager::Instance();
        manager.probeUrl = server.Url("/");
        // The server's own certificate serves as the authority that vouches for it. An empty path
        // leaves only the system store.
        manager.probeCaBundle = trusted ? server.Certificate() : std::filesystem::path{};
    }
    NoWifiModal& Window() { return *ConnectionManager::Instance().noWifiModal; }
    // The shake moves the button sideways, so its x position shows both the movement and the
    // return to rest.
    float RetryX() { return engine->FindObject("RetryButton")->GetComponent<RectTransform>()->anchoredPosition.x; }

    LocalHttpsServer server;
};

TEST_F(ConnectionManagerTest, AnOfflineStartShowsTheWindowOverTheNoConnectionSceneAndAFailedRetryShakes) {
    reachability = NetworkReachability::NotReachable;
    Boot();
    EXPECT_TRUE(log.Contains("IsConnected: False"));
    ASSERT_GT(RunUntil(GameScene::NoWifi, 1), 0);
    RunSeconds(1);
    EXPECT_TRUE(Window().IsActive());
    // Read after the window has had a second to settle, as the reference for the position after
    // the shake.
    const float rest = RetryX();

    PointProbe(false);  // the system store refuses the test certificate: the probe fails
    Tap("RetryButton");
    RunSeconds(0.1);
    EXPECT_TRUE(log.Contains("Check conn"));
    // Looks for a line that is exactly this word, so a longer message containing it does not
    // count.
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "Failed"), log.lines.end()) << log.All();
    EXPECT_TRUE(Window().IsShaking());
    RunSeconds(0.6);
    EXPECT_FALSE(Window().IsShaking());
    EXPECT_FLOAT_EQ(RetryX(), rest);

    // Start-up ends at its time-out while the window is up; the player stays here.
    RunSeconds(9);
    EXPECT_TRUE(SceneMaster::CompareScene(GameScene::NoWifi));
    EXPECT_EQ(Loads(GameScene::Game), 0);
    EXPECT_FALSE(ConnectionManager::IsConnected);
}

TEST_F(ConnectionManagerTest, ASecondFailureRestartsTheShakeFromRest) {
    reachability = NetworkReachability::NotReachable;
    Boot();
    RunSeconds(1.5);
    const float rest = RetryX();
    // Reports the failure directly, without a probe, so the shake starts at a known frame.
    Window().OnPing(false);
    bool moved = false;
    // Checks twelve frames because a swinging button can cross its rest position in any single
    // one.
    for (int i = 0; i < 12; ++i) {
        engine->Step(kFrame);
        moved = moved || RetryX() != rest;
    }
    EXPECT_TRUE(moved);
    Window().OnPing(false);
    // No frame runs between the second failure and this check. A shake started from a displaced
    // position would take that as its rest and leave the button off centre.
    EXPECT_FLOAT_EQ(RetryX(), rest) << "the running shake jumped to its end";
    EXPECT_TRUE(Window().IsShaking());
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(RetryX(), rest);
}

TEST_F(ConnectionManagerTest, ASuccessfulRetryRunsStartUpAgainAndTheNextLossIsSeen) {
    reachability = NetworkReachability::NotReachable;
    Boot();
    RunSeconds(1.5);
    reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    RunSeconds(2);
    EXPECT_TRUE(SceneMaster::CompareScene(GameScene::NoWifi)) << "the network coming back by itself changes nothing";

    PointProbe(true);
    Tap("RetryButton");
    // The limit is a point in game time, not a duration, so the current time is added.
    ASSERT_GT(RunUntil(GameScene::Loading, engine->Clock().gameTime + 1), 0);
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "IsConnected"), log.lines.end()) << log.All();
    EXPECT_TRUE(ConnectionManager::IsConnected);
    RunSeconds(0.6);
    EXPECT_FALSE(Window().IsActive());
    ASSERT_GT(RunUntil(GameScene::Game, engine->Clock().gameTime + 3), 0);

    // Lost during play: the window and the no-connection scene, once.
    reachability = NetworkReachability::NotReachable;
    ASSERT_GT(RunUntil(GameScene::NoWifi, engine->Clock().gameTime + 1), 0);
    RunSeconds(2);
    // One load comes from the offline start and one from this loss. Two more seconds offline add
    // no third.
    EXPECT_EQ(Loads(GameScene::NoWifi), 2);
    EXPECT_TRUE(Window().IsActive());
}

}  // namespace
