/*
 * Checks how remote ad and promo settings reach RemoteConfig through FirebaseManager, using a
 * local HTTPS server and an engine stepped by hand. StartEngine builds the engine, installs the
 * fetch service and calls Initialize; the server answers with body and status, and RunSeconds
 * steps frames until the answer has been applied or the time-out has passed. Game time drives the
 * 8 s time-out, wallClock decides the age of the cache, and a gate can hold back the answer.
 * RemoteConfig's fields outlive an engine, so a test that starts several has to put them back
 * where leftovers would matter.
 */
#include "core/FirebaseManager.h"

#include "core/RemoteConfig.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/DesktopRemoteConfig.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileStore.h"
#include "services/AdService.h"

#include "LocalHttpsServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Values {
    float interval, first;
    int grace, level, amount;
    friend bool operator==(const Values&, const Values&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Values& v) {
        return out << v.interval << ", " << v.first << ", " << v.grace << ", " << v.level << ", " << v.amount;
    }
};

Values Current() {
    return {RemoteConfig::IntInterval, RemoteConfig::IntFirst, RemoteConfig::GraceScore, RemoteConfig::SkipAdsPromoLevel,
            RemoteConfig::SkipAdsPromoAmount};
}

// These differ from the defaults the service registers (180, 150, 250, 3, 3) in every field but
// the grace score, so a comparison shows whether the defaults were written. A grace score of 250
// alone proves nothing.
constexpr Values kProcessStart{150, 120, 250, 0, 0};

class FirebaseManagerTest : public ::testing::Test {
protected:
    static void ResetValues() {
        RemoteConfig::IntInterval = kProcessStart.interval;
        RemoteConfig::IntFirst = kProcessStart.first;
        RemoteConfig::GraceScore = kProcessStart.grace;
        RemoteConfig::SkipAdsPromoLevel = kProcessStart.level;
        RemoteConfig::SkipAdsPromoAmount = kProcessStart.amount;
    }
    // The data folder is redirected before an engine exists, so the cache file lands in this
    // test's own temporary folder.
    void SetUp() override {
        ResetValues();
        DataFolder::SetOverride(data.Path());
        // The handler runs on the server's side while the test steps frames, which is why requests
        // is atomic. It counts the request before waiting at the gate, and reads status and body
        // only after it.
        server.server.Get("/values", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            if (held) held->Wait();
            res.status = status;
            res.set_content(body, "application/json");
        });
        server.Start();
    }
    void TearDown() override {
        // A handler still waiting at the gate is let go first, so no request stays blocked while
        // the engine and then the server are torn down. The folder override goes last, after the
        // engine that may use it.
        if (held) held->Open();
        engine.reset();
        DataFolder::ClearOverride();
    }

    // An empty url means the local server's /values. Reachability and the fetch service are in
    // place before Initialize, and service, ads and manager are looked up again for each engine,
    // so they must not be used between engine.reset() and the next start. Set body, status, held
    // and reachable before calling this.
    void StartEngine(std::string url = {}) {
        engine = std::make_unique<Engine>();
        Reachability::Of(*engine).SetSource([this] { return reachable; });
        service = &DesktopRemoteConfig::Install(
            *engine, {url.empty() ? server.Url("/values") : url, server.Certificate(), [this] { return wallClock; }});
        ads = &AdService::Instance();  // never initialised: it only keeps the gap it is handed
        manager = &FirebaseManager::Instance();
        manager->Initialize([this] {
            ++callbacks;
            // Game time is recorded with each callback, so a test can tell the time-out from the
            // fetch. The list is not cleared along with callbacks; the tests that read it start
            // just one engine.
            callbackTimes.push_back(engine->Clock().gameTime);
        });
    }

    // Frames until `seconds` of game time have passed; before each frame the fetch in flight, if its
    // answer is free to come, has posted it, so the outcome depends on the engine's clock alone.
    void RunSeconds(double seconds) {
        const double end = engine->Clock().gameTime + seconds;
        // The small tolerance keeps rounding in the summed frame times from adding a frame at the
        // end.
        while (engine->Clock().gameTime < end - 1e-9) {
            // With the gate closed the fetch cannot finish, so waiting for it here would block for
            // good.
            if (!held) service->WaitIdle();
            engine->Step(kFrame);
        }
    }
    // Clearing held as well as opening the gate makes RunSeconds wait for the fetch again. Call it
    // only while a gate is set.
    void Release() {
        held->Open();
        held = nullptr;
    }

    TempFolder data;
    LocalHttpsServer server;
    std::string body = "{}";
    int status = 200;
    // Points to a gate made by the server's NewGate; null means answers come at once.
    Gate* held = nullptr;
    std::atomic<int> requests = 0;
    NetworkReachability reachable = NetworkReachability::ReachableViaLocalAreaNetwork;
    // In milliseconds. The service reads it through a lambda, so a test can move it between or
    // during runs.
    int64_t wallClock = 1'000'000;

    std::unique_ptr<Engine> engine;
    DesktopRemoteConfig* service = nullptr;
    AdService* ads = nullptr;
    FirebaseManager* manager = nullptr;
    int callbacks = 0;
    std::vector<double> callbackTimes;
};

TEST_F(FirebaseManagerTest, FetchedValuesAreStoredWithTheIntKeysRoundedHalfToEven) {
    struct Case {
        const char* served;
        Values expected;
    };
    // Ties go to the even neighbour: 312.5 becomes 312 but 313.5 becomes 314, 2.5 becomes 2 and
    // -0.5 becomes 0. The interval is a float and keeps 95.25. A key that is not served takes its
    // registered default.
    const Case cases[] = {
        {R"({"grace_score": 312.5})", {180, 150, 312, 3, 3}},
        {R"({"grace_score": 313.5, "skipads_promo_level": 2.5, "skipads_promo_amount": -0.5})", {180, 150, 314, 2, 0}},
        {R"({"int_interval": 95.25, "int_first": 30, "skipads_promo_level": 7, "skipads_promo_amount": 1})", {95.25f, 30, 250, 7, 1}},
        {"{}", {180, 150, 250, 3, 3}},  // no server values: the registered defaults
    };
    for (const Case& c : cases) {
        ResetValues();
        body = c.served;
        StartEngine();
        RunSeconds(1);
        EXPECT_EQ(Current(), c.expected) << c.served;
        EXPECT_EQ(callbacks, 1) << c.served;
        EXPECT_TRUE(manager->Initialized());
        engine.reset();
        // The wall clock stands still in this loop, so the cached answer of one case would still
        // be fresh for the next and its body would never be fetched.
        std::filesystem::remove(data.Path() / "remote_config.json");
        callbacks = 0;
    }
}

TEST_F(FirebaseManagerTest, AFetchWithinTheTimeOutReportsOnceAndSetsTheFirstInterstitialDelay) {
    body = R"({"int_first": 42})";
    held = &server.NewGate();
    StartEngine();
    RunSeconds(3);
    EXPECT_EQ(callbacks, 0);
    Release();
    service->WaitIdle();
    RunSeconds(7);  // well past the 8 s time-out, which the fetch cancelled
    EXPECT_EQ(callbacks, 1);
    // The gate opens after 3 s of game time, and the callback follows within a few frames.
    EXPECT_NEAR(callbackTimes[0], 3, 0.1);
    // The ad service's gap becomes the served int_first, 42, and not the interval.
    EXPECT_EQ(ads->IntInterval(), 42);
    EXPECT_TRUE(manager->Initialized());
}

TEST_F(FirebaseManagerTest, AFetchAnsweringAfterNineSecondsReportsASecondTime) {
    body = R"({"grace_score": 400, "int_first": 42})";
    held = &server.NewGate();
    StartEngine();
    RunSeconds(9);
    EXPECT_EQ(callbacks, 1) << "the time-out";
    EXPECT_TRUE(manager->Initialized());
    // The time-out starts the game without the served values; the fetch itself goes on and may
    // still deliver them.
    EXPECT_EQ(RemoteConfig::GraceScore, 250);
    Release();
    service->WaitIdle();
    RunSeconds(0.5);
    EXPECT_EQ(callbacks, 2);
    EXPECT_NEAR(callbackTimes[0], 8, 0.05);
    EXPECT_NEAR(callbackTimes[1], 9, 0.05);
    EXPECT_EQ(RemoteConfig::GraceScore, 400);
    EXPECT_EQ(ads->IntInterval(), 42) << "the late values still set the first interstitial's delay";
}

// Offline and failed starts keep the ad service's own gap and go on at the time-out.
TEST_F(FirebaseManagerTest, OfflineAndFailedStartsContinueAtTheTimeOut) {
    struct Case {
        const char* label;
        NetworkReachability reachability;
        int status;
        const char* served;
        Values expected;
        const char* logged;
    };
    // The offline row serves a good answer of 999, which must not show up. It ends with the
    // default interval and first delay, 180 and 150, while the promo fields stay at 0; the failed
    // fetches leave all five fields as they were.
    const Case cases[] = {
        {"offline", NetworkReachability::NotReachable, 200, R"({"grace_score": 999})", {180, 150, 250, 0, 0}, nullptr},
        {"server error", NetworkReachability::ReachableViaLocalAreaNetwork, 500, "{}", kProcessStart, "answered 500"},
        {"not JSON", NetworkReachability::ReachableViaLocalAreaNetwork, 200, "{grace", kProcessStart, "not JSON"},
        {"not an object", NetworkReachability::ReachableViaLocalAreaNetwork, 200, "[1, 2]", kProcessStart, "not a JSON object"},
        {"not a number", NetworkReachability::ReachableViaLocalAreaNetwork, 200, R"({"grace_score": "many"})", kProcessStart,
         "'grace_score' is not a number"},
    };
    for (const Case& c : cases) {
        ResetValues();
        LogCapture log;
        reachable = c.reachability;
        status = c.status;
        body = c.served;
        StartEngine();
        // The two runs straddle the time-out: 7.9 s is just before it, 9.9 s well after.
        RunSeconds(7.9);
        EXPECT_EQ(callbacks, 0) << c.label;
        EXPECT_FALSE(manager->Initialized()) << c.label;
        RunSeconds(2);
        EXPECT_EQ(callbacks, 1) << c.label;
        EXPECT_TRUE(manager->Initialized()) << c.label;
        EXPECT_EQ(Current(), c.expected) << c.label;
        // In the offline row RemoteConfig's interval has become 180, so a gap of 150 shows that it
        // was not handed on.
        EXPECT_EQ(ads->IntInterval(), kProcessStart.interval) << c.label << ": the ad service keeps its own gap";
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.label << "\n" << log.All();
        }
        engine.reset();
        callbacks = 0;
    }
}

// A value too large for its field is one that cannot be read: the fields before it keep their new
// values, the rest and the callback wait for the time-out.
TEST_F(FirebaseManagerTest, AnUnreadableValueEndsTheRoutineAtThatField) {
    body = R"({"int_interval": 60, "grace_score": 1e300})";
    LogCapture log;
    StartEngine();
    RunSeconds(7);
    EXPECT_EQ(callbacks, 0);
    // The interval is the served 60 and the first delay the default 150. The promo fields still
    // hold 0 and not their default 3, so the routine stopped at the grace score and did not skip
    // over it.
    EXPECT_EQ(Current(), (Values{60, 150, 250, 0, 0}));
    EXPECT_TRUE(log.Contains("'grace_score' cannot be read")) << log.All();
    RunSeconds(2);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(FirebaseManagerTest, FetchedValuesAreCachedAndReusedWithinTheMinimumInterval) {
    body = R"({"grace_score": 300})";
    StartEngine();
    RunSeconds(1);
    ASSERT_EQ(RemoteConfig::GraceScore, 300);
    EXPECT_EQ(requests.load(), 1);
    engine.reset();

    // A restart half a second later reads the cache; one two seconds later asks the server.
    body = R"({"grace_score": 500})";
    // Half a second is within the minimum interval. The request count staying at 1 shows that the
    // server was not asked.
    wallClock += 500;
    StartEngine();
    RunSeconds(1);
    EXPECT_EQ(RemoteConfig::GraceScore, 300);
    EXPECT_EQ(requests.load(), 1);
    engine.reset();

    // The cached answer is now 2500 ms old, past the minimum interval.
    wallClock += 2000;
    StartEngine();
    RunSeconds(1);
    EXPECT_EQ(RemoteConfig::GraceScore, 500);
    EXPECT_EQ(requests.load(), 2);
}

TEST_F(FirebaseManagerTest, AHostileCacheFileIsFetchedAfreshAndAHalfWrittenOneRemoved) {
    // Each would be read as fresh values at the first moment of the wall clock, or could not even be
    // aged without overflowing.
    const char* cases[] = {
        R"({"fetchedAt": 18446744073709551615, "values": {"grace_score": 300}})",
        R"({"fetchedAt": -9223372036854775808, "values": {"grace_score": 300}})",
        R"({"fetchedAt": 0, "values": {"grace_score": 1e999}})",
        R"({"fetchedAt": 0, "values": [300]})",
        R"({"fetchedAt": "now", "values": {"grace_score": 300}})",
        R"([0, {"grace_score": 300}])",
    };
    body = R"({"grace_score": 400})";
    // At time 0 a fetchedAt of 0 has no age at all, so only the check of its contents can turn
    // such a file down.
    wallClock = 0;
    int expectedRequests = 0;
    for (const char* cache : cases) {
        SCOPED_TRACE(cache);
        ResetValues();
        // Each pass truncates, since the previous start has stored its own answer under this name.
        std::ofstream(data.Path() / "remote_config.json", std::ios::trunc) << cache;
        std::ofstream(data.Path() / ".remote_config.json.tmp-Ab12Cd") << R"({"fetchedAt": 0, "val)";
        StartEngine();
        RunSeconds(1);
        EXPECT_EQ(RemoteConfig::GraceScore, 400);
        EXPECT_FALSE(std::filesystem::exists(data.Path() / ".remote_config.json.tmp-Ab12Cd"));
        EXPECT_EQ(requests.load(), ++expectedRequests);
        engine.reset();
    }
}

TEST_F(FirebaseManagerTest, TheBundledFileAndAFileUrlServeTheValues) {
    std::ofstream(data.Path() / "remote.json") << R"({"int_first": 75, "skipads_promo_level": 4})";
    StartEngine("file://" + (data.Path() / "remote.json").string());
    RunSeconds(1);
    // Keys the file leaves out, here the interval, the grace score and the promo amount, take the
    // defaults as with a server answer.
    EXPECT_EQ(Current(), (Values{180, 75, 250, 4, 3}));

    Resources content(ResolveContentFolder());
    // The file has to exist in the content folder, as the result of the read is dereferenced
    // unchecked by the test.
    const DesktopRemoteConfig::Parsed bundled =
        DesktopRemoteConfig::ParseValues(*FileStore::ReadWholeFile(content.Folder() / "config/remote.json"));
    EXPECT_TRUE(bundled.error.empty()) << bundled.error;
    for (const char* key : {"int_interval", "int_first", "grace_score", "skipads_promo_level", "skipads_promo_amount"}) {
        EXPECT_TRUE(bundled.values.contains(key)) << key;
    }
    EXPECT_EQ(DesktopRemoteConfig::UrlFromSettings(content), "file://" + (content.Folder() / "config/remote.json").lexically_normal().string());
}

TEST_F(FirebaseManagerTest, DependenciesThatCannotBeResolvedAreLoggedAndTheTimeOutGoesOn) {
    class Unavailable : public DesktopRemoteConfig {
    public:
        using DesktopRemoteConfig::DesktopRemoteConfig;
        // Answers inside the call, so the log entry is there as soon as Initialize returns, before
        // any frame.
        void CheckAndFixDependencies(std::function<void(DependencyStatus)> onDone) override {
            onDone(DependencyStatus::UnavailableMissing);
        }
    };
    LogCapture log;
    engine = std::make_unique<Engine>();
    engine->AddService<Unavailable>(*engine, DesktopRemoteConfig::Options{server.Url("/values"), server.Certificate(), {}});
    FirebaseManager::Instance().Initialize([this] { ++callbacks; });
    EXPECT_TRUE(log.Contains("Could not resolve all Firebase dependencies: UnavailableMissing")) << log.All();
    // 485 frames are about 8.08 s, just past the time-out. RunSeconds cannot be used here:
    // StartEngine was bypassed, so service is still null.
    for (int i = 0; i < 8 * 60 + 5; ++i) engine->Step(kFrame);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(Current(), kProcessStart);
    EXPECT_EQ(requests.load(), 0);
}

}  // namespace
