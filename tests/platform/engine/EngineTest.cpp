/*
 * Drives a whole Engine frame by frame and checks what its objects, behaviours, scenes, templates,
 * scheduler, routines and input do in response. Behaviours write each hook they receive into the
 * fixture's journal, and a test compares that journal with the expected sequence, so both the
 * presence and the order of hooks are covered. Much of the engine's work is deferred: a destroyed
 * object or a requested scene change takes effect during the next Step. The usual pattern is
 * therefore to act, check that nothing has happened yet, step, and check again. The last test
 * covers the seeded Random on its own.
 */
#include "platform/engine/Engine.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shorter than the 0.02 s fixed step, so a frame of this length may hold no FixedUpdate at all.
// Tests that list FixedUpdate in their journal step by 0.02 s instead.
constexpr float kFrame = 1.0f / 60.0f;

// Records every hook it receives as "name:Hook".
class Recorder : public Behaviour {
public:
    // Holds the journal by reference, so the vector must outlive the behaviour, up to and
    // including its OnDestroy. The label tells several recorders in one journal apart.
    explicit Recorder(std::vector<std::string>& journal, std::string label = "r")
        : label(std::move(label)), journal(journal) {}
    std::string label;
    std::function<void(Recorder&)> onCreate;

protected:
    void OnCreate() override {
        Note("OnCreate");
        if (onCreate) onCreate(*this);
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { journal.push_back(label + ":" + hook); }
    std::vector<std::string>& journal;
};

// A recorder whose updates only change the picture.
class PictureRecorder : public Recorder {
public:
    // The mark is set in the constructor and so is in place before the engine can call any hook.
    PictureRecorder(std::vector<std::string>& journal, std::string label) : Recorder(journal, std::move(label)) { MarkPictureOnly(); }
};

class EngineTest : public ::testing::Test {
protected:
    // Before the engine: behaviours still write to it while the engine destroys them.
    std::vector<std::string> journal;
    Engine engine;

    // Hands over the entries and leaves the journal empty, so each check sees just the hooks since
    // the previous Take. A call whose result is dropped serves to discard setup noise.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

using Journal = std::vector<std::string>;

TEST_F(EngineTest, HooksRunInTheDocumentedOrderOverALifetime) {
    GameObject& object = engine.CreateObject("A");
    object.AddComponent<Recorder>(journal);
    // Adding a component to an active object runs these two hooks inside AddComponent; Start waits
    // for the next frame.
    EXPECT_EQ(Take(), (Journal{"r:OnCreate", "r:OnEnable"}));

    // 0.02 s frames hold exactly one fixed step each.
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Journal{"r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));

    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Journal{"r:FixedUpdate", "r:Update", "r:LateUpdate"}));

    object.SetActive(false);
    EXPECT_EQ(Take(), (Journal{"r:OnDisable"}));
    engine.Step(0.02f);
    EXPECT_TRUE(Take().empty());

    object.SetActive(true);
    EXPECT_EQ(Take(), (Journal{"r:OnEnable"}));  // created and started once only

    engine.Destroy(object);
    EXPECT_TRUE(Take().empty());  // deferred
    engine.Step(0.02f);
    // The doomed object still takes part in the whole frame, and only after LateUpdate is it
    // disabled and destroyed.
    EXPECT_EQ(Take(), (Journal{"r:FixedUpdate", "r:Update", "r:LateUpdate", "r:OnDisable", "r:OnDestroy"}));
}

TEST_F(EngineTest, PictureOnlyBehavioursGetNoUpdatesWhileNoFrameIsDrawn) {
    GameObject& object = engine.CreateObject("A");
    object.AddComponent<Recorder>(journal, "play");
    object.AddComponent<PictureRecorder>(journal, "look");
    Take();

    engine.SetFramesDrawn(false);
    engine.Step(0.02f);
    // Start is not an update, so the picture-only behaviour gets it even while nothing is drawn.
    // Both starts come before the first update of the frame.
    EXPECT_EQ(Take(), (Journal{"play:Start", "look:Start", "play:FixedUpdate", "play:Update", "play:LateUpdate"}));
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_EQ(Take(), (Journal{"play:OnDisable", "look:OnDisable", "play:OnEnable", "look:OnEnable"})) << "other hooks still run";

    engine.SetFramesDrawn(true);
    engine.Step(0.02f);
    // Updates resume without a second Start, and each phase runs through both behaviours before
    // the next phase begins.
    EXPECT_EQ(Take(), (Journal{"play:FixedUpdate", "look:FixedUpdate", "play:Update", "look:Update", "play:LateUpdate", "look:LateUpdate"}));
}

TEST_F(EngineTest, InactiveObjectIsCreatedOnlyWhenFirstActivated) {
    GameObject& parent = engine.CreateObject("Parent");
    // Switched off before the child exists, so the recorder is added to an object that is on by
    // itself but off through its parent.
    parent.SetActive(false);
    GameObject& child = engine.CreateObject("Child", &parent);
    child.AddComponent<Recorder>(journal);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());

    engine.Step(kFrame);
    EXPECT_TRUE(Take().empty());

    parent.SetActive(true);
    EXPECT_TRUE(child.ActiveInHierarchy());
    // Activating the parent runs the held-back OnCreate at once, inside SetActive and ahead of
    // OnEnable.
    EXPECT_EQ(Take(), (Journal{"r:OnCreate", "r:OnEnable"}));

    // Destroying a never-activated object calls no hooks.
    GameObject& dormant = engine.CreateObject("Dormant");
    // Must come before AddComponent, which on an active object would run OnCreate straight away.
    dormant.SetActive(false);
    dormant.AddComponent<Recorder>(journal, "d");
    engine.Destroy(dormant);
    engine.Step(kFrame);
    // The child is live by now and records hooks of its own, so the journal is not empty. rfind
    // with position 0 can match only at the front and thus returns 0 just for entries that begin
    // with "d:".
    for (const std::string& entry : Take()) EXPECT_NE(entry.rfind("d:", 0), 0u) << entry;
}

TEST_F(EngineTest, DisabledBehaviourGetsNoUpdatesAndResumesWithoutASecondStart) {
    GameObject& object = engine.CreateObject("A");
    Recorder& recorder = object.AddComponent<Recorder>(journal);
    engine.Step(0.02f);
    Take();
    recorder.SetEnabled(false);
    // SetEnabled runs OnDisable immediately, without waiting for a step.
    EXPECT_EQ(Take(), (Journal{"r:OnDisable"}));
    EXPECT_FALSE(recorder.IsActiveAndEnabled());
    engine.Step(0.02f);
    EXPECT_TRUE(Take().empty());
    recorder.SetEnabled(true);
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Journal{"r:OnEnable", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
}

// A pooled copy taken again must start in the same order, relative to new copies, as a fresh one.
TEST_F(EngineTest, AnObjectMarkedToStartAgainStartsLikeAFreshCopyWhenSwitchedOn) {
    GameObject& pooled = engine.CreateObject("Pooled");
    pooled.AddComponent<Recorder>(journal, "p");
    GameObject& child = engine.CreateObject("Child", &pooled);
    child.AddComponent<Recorder>(journal, "c");
    engine.Step(0.02f);
    // Returning to the pool is nothing more than switching off; the recorders have already been
    // created and started once.
    pooled.SetActive(false);
    Take();

    // Still on: refused, so a live behaviour never starts twice.
    GameObject& busy = engine.CreateObject("Busy");
    busy.AddComponent<Recorder>(journal, "b");
    engine.Step(0.02f);
    Take();
    {
        LogCapture log;
        // A mark on a live object is turned down with a log message, and the following step shows
        // no second Start.
        engine.StartAgainOnActivation(busy);
        EXPECT_TRUE(log.Contains("still active")) << log.All();
    }
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Journal{"b:FixedUpdate", "b:Update", "b:LateUpdate"}));

    // The mark has to be set while the object is off; the activation on the next line then uses it
    // up.
    engine.StartAgainOnActivation(pooled);
    pooled.SetActive(true);
    GameObject& fresh = engine.CreateObject("Fresh");
    fresh.AddComponent<Recorder>(journal, "f");
    // The pooled pair gets OnEnable but no second OnCreate, since the mark repeats Start alone.
    EXPECT_EQ(Take(), (Journal{"p:OnEnable", "c:OnEnable", "f:OnCreate", "f:OnEnable"}));
    engine.Step(0.02f);
    const Journal frame = Take();
    // Starts come before the frame's updates, so the first three entries are enough to compare
    // their order. The pooled pair went live before the fresh copy and starts before it.
    const Journal starts(frame.begin(), frame.begin() + 3);
    EXPECT_EQ(starts, (Journal{"p:Start", "c:Start", "f:Start"}));

    // Switched off and on again without the mark: no second start, as for any object.
    pooled.SetActive(false);
    pooled.SetActive(true);
    Take();
    engine.Step(0.02f);
    // Four live recorders write in this frame, so the test looks for any Start instead of listing
    // the whole journal.
    for (const std::string& entry : Take()) EXPECT_EQ(entry.find(":Start"), std::string::npos) << entry;
}

TEST_F(EngineTest, DestroyIsDeferredAndReferencesReadEmptyAfterwards) {
    GameObject& object = engine.CreateObject("Doomed");
    GameObject& child = engine.CreateObject("Child", &object);
    Recorder& recorder = child.AddComponent<Recorder>(journal);
    // References to the parent and to a component on its child, plus a life token of the child,
    // show that destroying the parent reaches all the way down.
    Ref<GameObject> objectRef(object);
    Ref<Recorder> recorderRef(recorder);
    LifeToken token = child.Life();

    engine.Destroy(object);
    // Code after the call still runs against a live object.
    EXPECT_TRUE(objectRef);
    EXPECT_EQ(recorderRef->label, "r");
    EXPECT_TRUE(object.IsDestroyRequested());
    // Lookups by name skip the object from the moment destruction is requested, although
    // references to it still read as live.
    EXPECT_EQ(engine.FindObject("Doomed"), nullptr);

    engine.Step(kFrame);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(recorderRef.Get(), nullptr);
    EXPECT_TRUE(token.expired());
    EXPECT_EQ(engine.CurrentScene().RootCount(), 0u);
}

TEST_F(EngineTest, DestroyingOneComponentKeepsTheObject) {
    GameObject& object = engine.CreateObject("A");
    Recorder& recorder = object.AddComponent<Recorder>(journal);
    Ref<Recorder> ref(recorder);
    engine.Destroy(recorder);
    // The component is already hidden from lookups here, one step before it is actually removed.
    EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
    engine.Step(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_EQ(object.ComponentCount(), 0u);
    // Removing its last component leaves the empty object in the scene.
    EXPECT_NE(engine.FindObject("A"), nullptr);
}

// Two classes nothing derives from, looked up by their exact type.
class Marker final : public Behaviour {};
class OtherMarker final : public Behaviour {};

TEST_F(EngineTest, LookupsFindFinalClassesByTheirTypeAndBasesThroughTheirSubclasses) {
    GameObject& object = engine.CreateObject("A");
    PictureRecorder& derived = object.AddComponent<PictureRecorder>(journal, "p");
    Marker& first = object.AddComponent<Marker>();
    Marker& second = object.AddComponent<Marker>();

    // With two components of the same type the one added first wins.
    EXPECT_EQ(object.GetComponent<Marker>(), &first);
    EXPECT_EQ(object.GetComponent<OtherMarker>(), nullptr);
    // The base class finds the derived component, so a lookup cannot simply compare exact types
    // unless the requested class is final.
    EXPECT_EQ(object.GetComponent<Recorder>(), &derived);
    EXPECT_EQ(object.GetComponent<PictureRecorder>(), &derived);
    std::vector<Marker*> markers;
    object.GetComponents(markers);
    EXPECT_EQ(markers, (std::vector<Marker*>{&first, &second}));

    engine.Destroy(first);
    EXPECT_EQ(object.GetComponent<Marker>(), &second) << "one on its way out is not found";
}

TEST_F(EngineTest, BehaviourAddedDuringUpdateStartsOnTheNextFrame) {
    GameObject& object = engine.CreateObject("A");
    struct Spawner : Behaviour {
        std::vector<std::string>* journal = nullptr;
        bool spawned = false;
        void Update() override {
            // Without this flag each frame would add another recorder and the second journal would
            // hold more than one.
            if (spawned) return;
            spawned = true;
            Owner().AddComponent<Recorder>(*journal, "late");
        }
    };
    object.AddComponent<Spawner>().journal = &journal;
    engine.Step(kFrame);
    // Adding a component in the middle of an update pass still creates and enables it at once, but
    // its Start waits for the next frame.
    EXPECT_EQ(Take(), (Journal{"late:OnCreate", "late:OnEnable"}));  // no late update before its Start
    // The 1/60 s left over from the first frame and these 0.02 s make about 0.037 s, which holds
    // one fixed step, so FixedUpdate appears once.
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Journal{"late:Start", "late:FixedUpdate", "late:Update", "late:LateUpdate"}));
}

// Notes its Update as "label" and runs `onUpdate` there, which may touch other behaviours.
class Updater : public Behaviour {
public:
    // The using-declaration below makes SetUpdateAsleep public on this class, so tests and
    // callbacks can put one behaviour to sleep from outside it.
    Updater(std::vector<std::string>& journal, std::string label) : label(std::move(label)), journal(journal) {}
    using Behaviour::SetUpdateAsleep;
    std::function<void()> onUpdate;

protected:
    void Update() override {
        // Noted before the callback runs, so the entry stands even if the callback changes this or
        // another behaviour.
        journal.push_back(label);
        if (onUpdate) onUpdate();
    }

private:
    std::string label;
    std::vector<std::string>& journal;
};

TEST_F(EngineTest, UpdatesRunInTheOrderBehavioursLastWentLive) {
    Updater& a = engine.CreateObject("A").AddComponent<Updater>(journal, "a");
    Updater& b = engine.CreateObject("B").AddComponent<Updater>(journal, "b");
    Updater& c = engine.CreateObject("C").AddComponent<Updater>(journal, "c");
    Updater& d = engine.CreateObject("D").AddComponent<Updater>(journal, "d");
    engine.Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"a", "b", "c", "d"}));

    // Switched off and on again: to the back of the line.
    b.SetEnabled(false);
    b.SetEnabled(true);
    engine.Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"a", "c", "d", "b"}));

    // Asleep: skipped, and back in its old place on waking, even when woken during the pass by one
    // that runs before it. One put to sleep during the pass is skipped in that very pass.
    c.SetUpdateAsleep(true);
    engine.Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"a", "d", "b"}));
    // Since a runs first, both changes land before c and d have their turns: c regains its old
    // place between a and b, and d drops out.
    a.onUpdate = [&] {
        c.SetUpdateAsleep(false);
        d.SetUpdateAsleep(true);
    };
    engine.Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"a", "c", "b"}));
    // Cleared so that later frames do not repeat the changes.
    a.onUpdate = nullptr;

    // Switched off while asleep, on again awake: it wakes at the back.
    d.SetEnabled(false);
    // Waking a behaviour that is switched off does not bring it back by itself; SetEnabled on the
    // next line does, and that sets its place behind b.
    d.SetUpdateAsleep(false);
    d.SetEnabled(true);
    engine.Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"a", "c", "b", "d"}));

    // One switched off during the pass by an earlier one is skipped; one switched on again during
    // the pass waits for the next frame.
    a.onUpdate = [&] {
        c.SetEnabled(false);
        c.SetEnabled(true);
        b.SetEnabled(false);
    };
    engine.Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"a", "d"}));
    a.onUpdate = nullptr;
    b.SetEnabled(true);
    engine.Step(kFrame);
    // Here c came back during the previous pass and b only after it, so c stands ahead of b, and
    // both stand behind d.
    EXPECT_EQ(Take(), (Journal{"a", "d", "c", "b"}));
}

TEST_F(EngineTest, AnAsleepBehaviourStillGetsItsOtherHooksAndStartsAsUsual) {
    struct Dozer : Recorder {
        using Recorder::Recorder;
        using Behaviour::SetUpdateAsleep;
    };
    Dozer& dozer = engine.CreateObject("A").AddComponent<Dozer>(journal);
    // Sleep set this early must not hold back Start, which is expected in the very next frame.
    dozer.SetUpdateAsleep(true);  // before its Start
    Take();
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Journal{"r:Start", "r:FixedUpdate", "r:LateUpdate"}));
    // Waking brings Update back between the other two phases, with no further Start or OnEnable.
    dozer.SetUpdateAsleep(false);
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Journal{"r:FixedUpdate", "r:Update", "r:LateUpdate"}));
}

// Many behaviours leaving and coming back between frames, so the lists are compacted under them.
TEST_F(EngineTest, OrderSurvivesManyLeavingAndComingBack) {
    std::vector<Updater*> crowd;
    for (int i = 0; i < 40; ++i) {
        crowd.push_back(&engine.CreateObject("U").AddComponent<Updater>(journal, std::to_string(i)));
    }
    engine.Step(kFrame);
    Take();
    Journal expected;
    // Multiples of three from 0 to 39 leave, which is 14 of the 40; the other 26 keep their
    // original order.
    for (int i = 0; i < 40; ++i) {
        if (i % 3 != 0) expected.push_back(std::to_string(i));
    }
    for (int i = 0; i < 40; i += 3) {
        crowd[static_cast<std::size_t>(i)]->Owner().SetActive(false);
    }
    engine.Step(kFrame);
    EXPECT_EQ(Take(), expected);
    // They come back in reverse, 39 first and 0 last, and each is appended to the expected order
    // as it returns. Had the engine restored old places or sorted by creation, the lists would
    // differ.
    for (int i = 39; i >= 0; i -= 3) {
        crowd[static_cast<std::size_t>(i)]->Owner().SetActive(true);
        expected.push_back(std::to_string(i));
    }
    engine.Step(kFrame);
    EXPECT_EQ(Take(), expected);
    // A second frame without changes shows that tidying the lists after the first one did not
    // disturb the order.
    engine.Step(kFrame);
    EXPECT_EQ(Take(), expected);
}

TEST_F(EngineTest, FixedStepsFollowScaledTime) {
    struct Counter : Behaviour {
        int fixed = 0;
        float seenDelta = 0;
        void FixedUpdate() override {
            ++fixed;
            // Inside a fixed step DeltaTime reads the fixed step length, not the frame length,
            // which is what the 0.02 check below relies on.
            seenDelta = Clock().DeltaTime();
        }
    };
    Counter& counter = engine.CreateObject("C").AddComponent<Counter>();
    engine.Run(60, kFrame);  // one second
    // One second of game time divided into 0.02 s steps gives 50.
    EXPECT_EQ(counter.fixed, 50);
    EXPECT_FLOAT_EQ(counter.seenDelta, 0.02f);
    EXPECT_NEAR(engine.Clock().gameTime, 1.0, 1e-5);

    engine.SetTimeScale(0);
    engine.Run(60, kFrame);
    // With the scale at 0 neither fixed steps nor game time advance, while real time and the frame
    // count go on: 120 frames make two real seconds.
    EXPECT_EQ(counter.fixed, 50);
    EXPECT_NEAR(engine.Clock().gameTime, 1.0, 1e-5);
    EXPECT_NEAR(engine.Clock().realTime, 2.0, 1e-5);
    EXPECT_EQ(engine.Clock().frameCount, 120);

    engine.SetTimeScale(2);
    engine.Step(0.05f);
    // 0.05 s at double speed is 0.1 s of game time, five more fixed steps on top of 50.
    EXPECT_EQ(counter.fixed, 55);
    EXPECT_FLOAT_EQ(engine.Clock().frameTime, 0.1f);

    // A stall is cut to a tenth of a second.
    engine.SetTimeScale(1);
    engine.Step(5.0f);
    EXPECT_FLOAT_EQ(engine.Clock().frameTime, Time::kMaximumFrameStep);
}

TEST_F(EngineTest, PersistentObjectsSurviveASceneChangeAndTheLoadIsNotified) {
    int builds = 0;
    engine.RegisterScene(0, "Loading", [&](Engine& e) { e.CreateObject("LoadingScreen"); ++builds; });
    engine.RegisterScene(1, "Game", [&](Engine& e) { e.CreateObject("Lane"); ++builds; });
    std::vector<std::string> loaded;
    engine.onSceneLoaded.push_back([&](Scene& scene) { loaded.push_back(scene.Name()); });

    engine.LoadScene(0);
    // LoadScene only records the request; the scene's builder has not run yet.
    EXPECT_EQ(builds, 0);  // applied at the end of the frame
    engine.Step(kFrame);
    ASSERT_NE(engine.FindObject("LoadingScreen"), nullptr);

    GameObject& service = engine.CreateObject("Service");
    service.AddComponent<Recorder>(journal);
    // Moves the service out of reach of the scene change, while the otherwise identical local
    // object stays with its scene and serves as the counterpart.
    engine.DontDestroyOnLoad(service);
    GameObject& local = engine.CreateObject("Local");
    local.AddComponent<Recorder>(journal, "local");
    // The plain C++ references may dangle after the change, so survival is read through Ref, which
    // turns empty when its object dies.
    Ref<GameObject> serviceRef(service), localRef(local);
    Take();

    engine.LoadScene(1);
    engine.Step(kFrame);
    EXPECT_EQ(engine.CurrentScene().BuildIndex(), 1);
    EXPECT_TRUE(serviceRef);
    EXPECT_FALSE(localRef);
    EXPECT_EQ(engine.FindObject("LoadingScreen"), nullptr);
    EXPECT_NE(engine.FindObject("Lane"), nullptr);
    EXPECT_NE(engine.FindObject("Service"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Loading", "Game"}));
    // The new scene brings hooks of other behaviours along, so the test looks for the two entries
    // that matter and leaves the rest of the sequence open.
    const Journal hooks = Take();
    EXPECT_NE(std::find(hooks.begin(), hooks.end(), "local:OnDestroy"), hooks.end());
    EXPECT_EQ(std::find(hooks.begin(), hooks.end(), "r:OnDestroy"), hooks.end());
    // Scene time starts over with the new scene, although the service and the engine's clock carry
    // on.
    EXPECT_NEAR(engine.Clock().SceneTime(), 0.0, 1e-9);
}

TEST_F(EngineTest, UnknownSceneIsLoggedAndIgnored) {
    LogCapture log;
    engine.LoadScene(7);
    engine.Step(kFrame);
    // The bad request must not stay pending, or the engine would go on waiting for a scene that
    // cannot come.
    EXPECT_FALSE(engine.IsSceneChangePending());
    EXPECT_TRUE(log.Contains("scene 7"));
}

TEST_F(EngineTest, TemplateHooksRunAfterTheWholeHierarchyIsBuilt) {
    struct Trap : Behaviour {
        float interval = 0;
        // Starts at -1, a value the template never sets, so an OnCreate that did not run cannot
        // pass for one that saw the right interval.
        float seenInterval = -1;
        std::size_t seenChildren = 0;
        void OnCreate() override {
            seenInterval = interval;
            seenChildren = Owner().ChildCount();
        }
    };
    engine.RegisterTemplate("Traps/Wall", [](GameObject& root) {
        // The interval is set after AddComponent has returned. Outside a template OnCreate would
        // already have run by then and seen 0; here the hooks wait until the builder is done.
        root.AddComponent<Trap>().interval = 3;
        root.GetEngine().CreateObject("Arrow", &root);
    });
    GameObject* trap = engine.Instantiate("Traps/Wall", Vec3{1, 2, 3}, Quat::Identity());
    ASSERT_NE(trap, nullptr);
    // The object is named after the last part of the template's path.
    EXPECT_EQ(trap->Name(), "Wall");
    EXPECT_EQ(trap->GetTransform().Position(), (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(trap->GetComponent<Trap>()->seenInterval, 3);
    EXPECT_EQ(trap->GetComponent<Trap>()->seenChildren, 1u);

    LogCapture log;
    // An unknown template gives null and a log message, so callers have to check the result.
    EXPECT_EQ(engine.Instantiate("Traps/Nothing"), nullptr);
    EXPECT_TRUE(log.Contains("Traps/Nothing"));
}

TEST_F(EngineTest, HierarchyDerivesWorldPoseAndActivity) {
    GameObject& parent = engine.CreateObject("P");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    GameObject& child = engine.CreateObject("C", &parent);
    child.GetTransform().SetLocalPosition({0, 0, 1});
    // The quarter turn about y carries the child's local +z onto world +x, so one unit ahead of a
    // parent at x = 10 is x = 11 with z = 0.
    const Vec3 world = child.GetTransform().Position();
    EXPECT_NEAR(world.x, 11, 1e-5);
    EXPECT_NEAR(world.z, 0, 1e-5);

    child.SetParent(nullptr);  // keeps its world pose
    EXPECT_NEAR(child.GetTransform().Position().x, 11, 1e-5);
    // A detached child becomes a root of the scene itself, next to its former parent.
    EXPECT_EQ(engine.CurrentScene().RootCount(), 2u);

    child.SetParent(&parent);
    EXPECT_EQ(parent.Find("C"), &child);
    // The engine-wide lookup also finds objects that are not roots.
    EXPECT_EQ(engine.FindObject("C"), &child);
    parent.SetActive(false);
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
}

TEST_F(EngineTest, DelayedCallsFireOnTheirClockAndCanBeCancelled) {
    std::vector<std::string> fired;
    Scheduler& scheduler = engine.GetScheduler();
    scheduler.Call(0.5, [&] { fired.push_back("scaled"); });
    // The third argument selects real time, so this call runs on while the time scale is 0.
    scheduler.Call(0.5, [&] { fired.push_back("unscaled"); }, true);
    DelayedCallHandle cancelled = scheduler.Call(0.1, [&] { fired.push_back("cancelled"); });
    GameObject& owner = engine.CreateObject("Owner");
    // Tied to the owner's life token: once the owner is gone the call is dropped instead of run.
    scheduler.Call(0.2, [&] { fired.push_back("orphan"); }, false, owner.Life());
    scheduler.Cancel(cancelled);
    // The owner dies in the first step, long before the 0.2 s of game time are up, since the clock
    // is stopped at that point.
    engine.Destroy(owner);

    engine.SetTimeScale(0);
    engine.Run(40, kFrame);  // 0.67 s of real time, no game time
    EXPECT_EQ(fired, (std::vector<std::string>{"unscaled"}));
    engine.SetTimeScale(1);
    engine.Run(40, kFrame);
    // Another 0.67 s now count as game time, enough for the scaled call. Neither the cancelled
    // call nor the orphan shows up, although both were due earlier.
    EXPECT_EQ(fired, (std::vector<std::string>{"unscaled", "scaled"}));
    EXPECT_FALSE(scheduler.IsPending(cancelled));
}

TEST_F(EngineTest, DestroyWithDelayWaitsForGameTime) {
    GameObject& object = engine.CreateObject("Fx");
    Ref<GameObject> ref(object);
    engine.Destroy(object, 1.0f);
    // 59 frames come to about 0.983 s, just short of the delay; two more bring 1.017 s, past it
    // even with rounding in the summed frame times.
    engine.Run(59, kFrame);
    EXPECT_TRUE(ref);
    engine.Run(2, kFrame);
    EXPECT_FALSE(ref);
}

// Counts the stages it reaches: 1 before the first wait, 2 after half a second of game time, 3 one
// frame later. The parameters are references that the suspended routine keeps using, so the
// variables must live until it has ended or been stopped.
Routine CountTicks(int& ticks, double& resumedAt, const Engine& engine) {
    ++ticks;
    co_await WaitSeconds(0.5);
    resumedAt = engine.Clock().gameTime;
    ++ticks;
    co_await NextFrame();
    ++ticks;
}

TEST_F(EngineTest, RoutinesWaitAcrossFramesAndStopWithTheirObject) {
    struct Host : Behaviour {};
    GameObject& object = engine.CreateObject("Host");
    Host& host = object.AddComponent<Host>();
    int ticks = 0;
    double resumedAt = 0;
    RoutineHandle handle = host.StartRoutine(CountTicks(ticks, resumedAt, engine));
    EXPECT_EQ(ticks, 1);  // runs at once up to its first wait
    // 29 frames are about 0.483 s, so the half-second wait must still hold; the next step reaches
    // 0.5 s.
    engine.Run(29, kFrame);
    EXPECT_EQ(ticks, 1);
    engine.Step(kFrame);
    EXPECT_EQ(ticks, 2);
    EXPECT_GE(resumedAt, 0.5);
    engine.Step(kFrame);
    EXPECT_EQ(ticks, 3);
    // The handle stops reading as running once the routine's body has finished.
    EXPECT_FALSE(engine.GetScheduler().IsRunning(handle));

    // Deactivating the object ends its routines.
    int other = 0;
    double unused = 0;
    // Runs to its first wait, so the count is already 1 when the object goes inactive; 60 further
    // frames must not raise it.
    host.StartRoutine(CountTicks(other, unused, engine));
    object.SetActive(false);
    engine.Run(60, kFrame);
    EXPECT_EQ(other, 1);

    // Stopped explicitly.
    object.SetActive(true);
    int stopped = 0;
    RoutineHandle h = host.StartRoutine(CountTicks(stopped, unused, engine));
    host.StopRoutine(h);
    // Runs a full second, twice the wait, so a routine that had survived StopRoutine would have
    // shown itself.
    engine.Run(60, kFrame);
    EXPECT_EQ(stopped, 1);
}

// The flag has to come by reference: a copy would be taken while it is still false, and the
// condition would never see the test change it.
Routine WaitForFlag(const bool& flag, bool& done) {
    co_await WaitUntil([&] { return flag; });
    done = true;
}

Routine WaitReal(bool& done) {
    co_await WaitRealSeconds(0.25);
    done = true;
}

TEST_F(EngineTest, RoutinesWaitOnConditionsAndRealTime) {
    struct Host : Behaviour {};
    Host& host = engine.CreateObject("Host").AddComponent<Host>();
    bool flag = false, flagDone = false, realDone = false;
    host.StartRoutine(WaitForFlag(flag, flagDone));
    host.StartRoutine(WaitReal(realDone));
    engine.SetTimeScale(0);
    // Ten frames are about 0.17 s of real time, too short for the 0.25 s wait, while twenty are
    // about 0.33 s. The game clock stands still throughout.
    engine.Run(10, kFrame);
    EXPECT_FALSE(flagDone);
    EXPECT_FALSE(realDone);
    engine.Run(10, kFrame);
    EXPECT_TRUE(realDone);  // real time runs while paused
    flag = true;
    // The condition is looked at again in each frame even with the time scale at 0, so one step
    // after the change is enough.
    engine.Step(kFrame);
    EXPECT_TRUE(flagDone);
}

TEST_F(EngineTest, PointerEventsReadAsThisFrameOnly) {
    Input& input = engine.GetInput();
    EXPECT_FALSE(input.IsPointerOverUI());
    // Queued events take effect in the next Step, so press and release both fall into a single
    // frame.
    input.QueuePointerDown({10, 20});
    input.QueuePointerUp({10, 20});
    engine.Step(kFrame);
    EXPECT_TRUE(input.PointerWentDown());
    EXPECT_TRUE(input.PointerWentUp());
    // By the end of that frame the pointer is up again, so held is false although both edges are
    // reported.
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_EQ(input.TouchCount(), 1);  // a press that came and went before the frame still touched it
    EXPECT_EQ(input.PointerPosition(), (Vec2{10, 20}));
    engine.Step(kFrame);
    EXPECT_FALSE(input.PointerWentDown());
    EXPECT_FALSE(input.PointerWentUp());
    // The edges and the brief touch last for one frame and are gone without any call to clear
    // them.
    EXPECT_EQ(input.TouchCount(), 0);

    // Stands in for a UI that covers the area with y below 100; the press at y = 50 falls inside
    // it.
    input.SetOverUIQuery([](Vec2 p) { return p.y < 100; });
    input.QueuePointerDown({5, 50});
    engine.Step(kFrame);
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_TRUE(input.IsPointerOverUI());
    engine.Step(kFrame);
    EXPECT_EQ(input.TouchCount(), 1);  // still held
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
    // The first two share a seed and must stay in step; the third has its own.
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const float x = a.Range(-2.0f, 3.0f);
        EXPECT_EQ(x, b.Range(-2.0f, 3.0f));
        EXPECT_GE(x, -2.0f);
        // The float range may return its upper bound, whereas the integer range stops below it:
        // Range(0, 5) gives 0 to 4.
        EXPECT_LE(x, 3.0f);
        const int n = a.Range(0, 5);
        // The result is dropped, but the draw is needed: b must advance as often as a, or the
        // comparison at the top of the next round would fail.
        b.Range(0, 5);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 5);
        // With |= the right-hand side is evaluated in each round. A short-circuiting || would stop
        // drawing from a once a difference was found, and a would fall behind b.
        differs |= c.Value() != a.Value();
        b.Value();
    }
    EXPECT_TRUE(differs);
    // An empty integer range returns its lower bound instead of failing.
    EXPECT_EQ(a.Range(3, 3), 3);
}

}  // namespace
