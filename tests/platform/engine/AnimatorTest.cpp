/*
 * Steps a real Engine frame by frame with an Animator on a small object tree, then checks the
 * transforms it poses and the events it sends. Time reaches the animator in two ways: it runs
 * freely on the engine's clock, or a driver behaviour writes the "Time" parameter, which counts
 * clip cycles while keys and events are placed in seconds. Events depend on the move from the
 * previous evaluation to the current one, so the order of steps within a test matters. Another
 * group of tests covers what happens to clips with bad data or with paths that match no object.
 */
#include "platform/engine/Animator.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"

#include "TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using testing::HasSubstr;

// Seconds per step, so 10 frames are half a second. 0.05 has no exact binary form and the sums
// drift a little, which is why positions are compared with a tolerance.
constexpr float kFrame = 0.05f;

// Sets the animator's "Time" in its Update, the way the traps drive their motion.
class TimeDriver : public Behaviour {
public:
    explicit TimeDriver(Animator& animator) : animator(animator) {}
    float value = 0;

protected:
    // Writes on each frame, even when the value hasn't changed, so whatever a test puts into the
    // parameter by other means is overwritten at the next step.
    void Update() override { animator.SetFloat("Time", value); }

private:
    Animator& animator;
};

// Runs a motion time up to a limit and restarts it from 0, the way an animated trap does.
class RestartingDriver : public Behaviour {
public:
    explicit RestartingDriver(Animator& animator) : animator(animator) {}

protected:
    void Update() override {
        motionTime += Clock().DeltaTime();
        // The value past 4 is handed over before the reset, so the animator sees the run's last
        // stretch. The next value it gets is one frame's time, not 0.
        animator.SetFloat("Time", motionTime);
        if (motionTime > 4) motionTime = 0;
    }

private:
    Animator& animator;
    float motionTime = 0;
};

// Keeps the names of the events it receives in order of arrival. It is a Behaviour as well as a
// receiver so that it can be added to an object and switched off like other components.
class EventRecorder : public Behaviour, public AnimationEventReceiver {
public:
    // Stores an owned string, since the view need not outlive the call.
    void OnAnimationEvent(std::string_view function) override { calls.emplace_back(function); }
    // Empties the record as it returns it, so the next check sees only the events fired since this
    // one. Tests that want the total read calls directly.
    Calls Take() { return std::exchange(calls, {}); }
    Calls calls;
};

// Trap
//   Arm
//     Tip
class AnimatorTest : public testing::Test {
protected:
    AnimatorTest()
        : trap(engine.CreateObject("Trap")),
          arm(engine.CreateObject("Arm", &trap)),
          tip(engine.CreateObject("Tip", &arm)),
          animator(trap.AddComponent<Animator>()) {}

    // Added after the animator, so an animator that read its parameter in Update would lag a frame.
    TimeDriver& DriveByTime() {
        // Naming a parameter makes the animator take its position from it instead of from its own
        // clock. The unit is cycles: 0.25 in a two-second clip is 0.5 s.
        animator.timeParameter = "Time";
        return trap.AddComponent<TimeDriver>(animator);
    }

    // Must stay the first member: the references below are bound to objects this engine creates,
    // and members are initialised in the order they are declared.
    Engine engine;
    GameObject& trap;
    GameObject& arm;
    GameObject& tip;
    Animator& animator;
};

// Two seconds: the tip goes out to x = 10 and back.
AnimationClip TipOutAndBack(bool loop, bool smoothOut) {
    // The smooth flag on the first key eases the segment that leaves it, from 0 to 1 s; the way
    // back stays linear.
    AnimationClip clip{.name = "OutAndBack", .length = 2, .loop = loop};
    clip.Track("Arm/Tip").KeyPosition(0, {0, 0, 0}, smoothOut).KeyPosition(1, {10, 0, 0}).KeyPosition(2, {0, 0, 0});
    return clip;
}

// Events at 0, 0.2, 0.5 and 0.8 of a two-second looping clip.
AnimationClip FourEvents() {
    // AddEvent takes seconds, so A at 0.4 s is passed when the driven time reaches 0.4 / 2 = 0.2
    // cycles.
    AnimationClip clip{.name = "Events", .length = 2, .loop = true};
    clip.AddEvent(0, "Begin").AddEvent(0.4f, "A").AddEvent(1.0f, "B").AddEvent(1.6f, "C");
    return clip;
}

// Measures how far apart the two rotations carry the forward and up directions. Comparing
// directions makes a quaternion and its negation count as equal, as they are the same rotation.
// Two directions are needed because a turn about forward leaves forward where it is.
float RotationError(Quat actual, Quat expected) {
    return std::max(Distance(actual * Vec3::Forward(), expected * Vec3::Forward()),
                    Distance(actual * Vec3::Up(), expected * Vec3::Up()));
}

}  // namespace

TEST_F(AnimatorTest, TimeParameterPutsThePartWhereTheKeysSayInTheSameFrame) {
    struct Case {
        bool loop;
        bool smoothOut;
        float time;
        float x;
    };
    // Time is in cycles of two seconds: 0.25 is 0.5 s, halfway to 10, so x = 5. 3.5 is 7 s, which
    // wraps to 1 s and x = 10. -0.25 wraps to 1.5 s, on the way back at 5. The eased case is 0.25
    // s into a one-second segment: 3 * 0.0625 - 2 * 0.015625 = 0.15625, times 10.
    const Case cases[] = {
        {true, false, 0, 0},
        {true, false, 0.25f, 5},
        {true, false, 0.5f, 10},
        {true, false, 0.75f, 5},
        {true, false, 1.25f, 5},     // second cycle
        {true, false, 3.5f, 10},     // fourth cycle
        {true, false, -0.25f, 5},    // wraps below zero too
        {false, false, 1.5f, 0},     // holds the end instead of wrapping
        {false, false, -0.5f, 0},    // holds the start
        {true, true, 0.125f, 1.5625f},  // a quarter into an eased segment: 3t^2 - 2t^3
    };
    TimeDriver& driver = DriveByTime();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " smooth " << c.smoothOut << " time " << c.time);
        // A new clip is played over the old one for each case, while the driver and its parameter
        // stay in place.
        animator.Play(TipOutAndBack(c.loop, c.smoothOut));
        driver.value = c.time;
        engine.Step(kFrame);
        EXPECT_NEAR(tip.GetTransform().LocalPosition().x, c.x, 1e-4f);
    }
}

TEST_F(AnimatorTest, RotationKeysBlendAsQuaternions) {
    // The pitch-and-yaw key is half of the single turn that takes identity there.
    const Quat pitchAndYaw = Quat::Euler({90, 90, 0});
    // A quaternion's w is the cosine of half its angle. Here w is 0.5, so the whole turn is 120
    // degrees and the expected halfway pose is 60 degrees about the same axis.
    const float angle = 2 * std::acos(pitchAndYaw.w) * kRadToDeg;
    const Vec3 axis{pitchAndYaw.x, pitchAndYaw.y, pitchAndYaw.z};
    struct Case {
        const char* name;
        Vec3 from, to;
        Quat halfway;
    };
    // Keep the pitch-and-yaw case last: the check after the loop reads the pose it leaves on the
    // arm.
    const Case cases[] = {
        {"short way through zero, not round through 180", {0, 350, 0}, {0, 10, 0}, Quat::Identity()},
        {"one turn about one axis, not angle by angle", {0, 0, 0}, {90, 90, 0}, Quat::AngleAxis(angle / 2, axis)},
    };
    TimeDriver& driver = DriveByTime();
    driver.value = 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationClip clip{.length = 1, .loop = false};
        clip.Track("Arm").KeyRotation(0, c.from).KeyRotation(1, c.to);
        animator.Play(clip);
        engine.Step(kFrame);
        EXPECT_LT(RotationError(arm.GetTransform().LocalRotation(), c.halfway), 1e-4f);
    }
    // Blending the angles one by one would have landed somewhere else.
    EXPECT_GT(RotationError(arm.GetTransform().LocalRotation(), Quat::Euler({45, 45, 0})), 0.1f);
}

TEST_F(AnimatorTest, FreeRunningAtDoubleSpeedCoversTheClipTwiceAsFastFromWhenItIsEnabled) {
    AnimationClip slide{.length = 2, .loop = false};
    // The empty path addresses the animator's own object. The slide covers 10 units in 2 s, so 5
    // units a second at normal speed and 10 at double speed.
    slide.Track("").KeyPosition(0, {0, 0, 0}).KeyPosition(2, {10, 0, 0});
    animator.Play(slide);
    GameObject& fastObject = engine.CreateObject("Fast");
    Animator& fast = fastObject.AddComponent<Animator>();
    fast.playbackSpeed = 2;
    fast.Play(slide);
    auto x = [](const GameObject& object) { return object.GetTransform().LocalPosition().x; };

    // Half a second: 0.5 * 5 = 2.5 for the trap and twice that for the fast one.
    engine.Run(10, kFrame);
    EXPECT_NEAR(x(trap), 2.5f, 1e-3f);
    EXPECT_NEAR(x(fastObject), 5, 1e-3f);

    engine.Run(10, kFrame);
    EXPECT_NEAR(x(trap), 5, 1e-3f);
    EXPECT_NEAR(x(fastObject), 10, 1e-3f);

    engine.Run(10, kFrame);
    EXPECT_NEAR(x(trap), 7.5f, 1e-3f);
    EXPECT_NEAR(x(fastObject), 10, 1e-6f);  // held at the end

    // With the time scale at 0 frames still run but no time passes for the clip, so the trap stays
    // put.
    engine.SetTimeScale(0);
    engine.Run(5, kFrame);
    EXPECT_NEAR(x(trap), 7.5f, 1e-3f);
    engine.SetTimeScale(1);

    // Switching off and on sends a free-running clip back to its start, even one that was held at
    // its end. One frame at double speed then covers 0.1 s, or 0.5 units.
    fast.SetEnabled(false);
    fast.SetEnabled(true);
    engine.Step(kFrame);
    EXPECT_NEAR(x(fastObject), 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, EventsFireOncePerPassInOrder) {
    EventRecorder& recorder = trap.AddComponent<EventRecorder>();
    TimeDriver& driver = DriveByTime();
    animator.Play(FourEvents());
    struct Case {
        float time;
        Calls fired;
    };
    // The steps run in sequence on one animator, each starting where the last ended. The start of
    // a move is left out and its end counts, so 0.2 fires A once and staying there fires nothing.
    // From 1.3 to 3.6 only the last cycle, after 2.6, is reported: C at 2.8, Begin at 3, A at 3.2,
    // B at 3.5.
    const Case steps[] = {
        {0.1f, {}},  // the first evaluation: "Begin" lies before the start
        {0.2f, {"A"}},  // landing on an event fires it
        {0.2f, {}},
        {0.9f, {"B", "C"}},
        {1.3f, {"Begin", "A"}},  // across the wrap
        {3.6f, {"C", "Begin", "A", "B"}},  // over a cycle in one step: each event once, the last cycle's worth
        {0.3f, {"Begin", "A"}},  // a restart: only what lies between 0 and the new position
        {0.35f, {}},
        {1.1f, {"B", "C", "Begin"}},
        {1.0f, {"Begin"}},  // back to the start of a later cycle
    };
    for (const Case& step : steps) {
        SCOPED_TRACE(testing::Message() << "time " << step.time);
        driver.value = step.time;
        engine.Step(kFrame);
        EXPECT_EQ(recorder.Take(), step.fired);
    }
}

TEST_F(AnimatorTest, AJumpFiresNothingItPassesAndPlayCarriesOnFromThere) {
    EventRecorder& recorder = trap.AddComponent<EventRecorder>();
    TimeDriver& driver = DriveByTime();
    animator.Play(FourEvents());
    driver.value = 0.1f;
    // The first evaluation only sets the starting point, so it is done before the jumps under
    // test.
    engine.Step(kFrame);

    // Three cycles ahead, and back again (a move back would otherwise be a restart firing from 0).
    for (const float jump : {3.7f, 0.3f}) {
        SCOPED_TRACE(jump);
        animator.JumpTo(jump);
        // JumpTo writes the parameter itself, so code that reads it afterwards sees the new time.
        EXPECT_FLOAT_EQ(animator.GetFloat("Time"), jump);
        // The driver has to follow the jump. Left at 0.1, its next Update would pull the time back
        // from 3.7, and the animator would take that for a restart.
        driver.value = jump;
        engine.Step(kFrame);
        EXPECT_EQ(recorder.Take(), Calls{});
        // Time passing after the jump fires as ever: C at 3.8, B at 0.5.
        driver.value = jump + 0.25f;
        engine.Step(kFrame);
        EXPECT_EQ(recorder.Take(), Calls{jump > 1 ? "C" : "B"});
    }
}

TEST_F(AnimatorTest, HardRestartOfTheMotionTimeFiresEachEventOncePerCycle) {
    EventRecorder& recorder = trap.AddComponent<EventRecorder>();
    animator.timeParameter = "Time";
    trap.AddComponent<RestartingDriver>(animator);
    AnimationClip shoot{.length = 1, .loop = true};
    // One event in the middle of a one-second cycle gives shots at 0.5, 1.5, 2.5 and 3.5 in each
    // run up to 4.
    shoot.AddEvent(0.5f, "Shoot");
    animator.Play(shoot);

    // Two runs of 0 to 4 and a third under way short of its first shot: four shots a run.
    engine.Run(170, kFrame);
    EXPECT_EQ(recorder.calls, Calls(8, "Shoot"));
}

TEST_F(AnimatorTest, DrivenAnimatorStartsWhereItsParameterIsWhenEnabled) {
    EventRecorder& recorder = trap.AddComponent<EventRecorder>();
    TimeDriver& driver = DriveByTime();
    animator.Play(FourEvents());
    driver.value = 0.1f;
    engine.Step(kFrame);

    // Only the animator is off. The driver goes on writing the parameter, so it stands at 0.9 when
    // the animator comes back, and that becomes the new starting point.
    animator.SetEnabled(false);
    driver.value = 0.9f;
    engine.Step(kFrame);
    animator.SetEnabled(true);
    engine.Step(kFrame);
    EXPECT_TRUE(recorder.Take().empty());  // A, B and C were passed while it was off

    // The move from 0.9 to 1.1 passes only the start of the second cycle.
    driver.value = 1.1f;
    engine.Step(kFrame);
    EXPECT_EQ(recorder.Take(), Calls{"Begin"});
}

TEST_F(AnimatorTest, FreeRunningFiresEachEventOncePerCycleButNotTheOneAtItsStart) {
    EventRecorder& recorder = trap.AddComponent<EventRecorder>();
    AnimationClip clip{.length = 0.5f, .loop = true};
    clip.AddEvent(0, "Begin").AddEvent(0.1f, "Early");
    animator.Play(clip);

    // The run stops short of 1 s, where Begin would be due again.
    engine.Run(19, kFrame);  // 0.95 s: Early at 0.1, Begin at 0.5, Early at 0.6
    EXPECT_EQ(recorder.Take(), (Calls{"Early", "Begin", "Early"}));

    // Enabling starts the clip over from 0, so 0.15 s passes Early alone. Begin lies exactly at
    // the start and is left out, as it was on the first play.
    animator.SetEnabled(false);
    animator.SetEnabled(true);
    engine.Run(3, kFrame);
    EXPECT_EQ(recorder.Take(), Calls{"Early"});
}

TEST_F(AnimatorTest, EventsReachOnlyEnabledReceiversOnTheAnimatorsObject) {
    EventRecorder& own = trap.AddComponent<EventRecorder>();
    EventRecorder& switchedOff = trap.AddComponent<EventRecorder>();
    switchedOff.SetEnabled(false);
    EventRecorder& onChild = arm.AddComponent<EventRecorder>();
    AnimationClip clip{.length = 1, .loop = false};
    clip.AddEvent(0.5f, "Shoot");
    animator.Play(clip);

    // 12 frames are 0.6 s, enough to pass the event at 0.5 s.
    engine.Run(12, kFrame);
    EXPECT_EQ(own.calls, Calls{"Shoot"});
    EXPECT_TRUE(switchedOff.calls.empty());
    EXPECT_TRUE(onChild.calls.empty());
}

TEST_F(AnimatorTest, ClipFromAContentFilePlays) {
    TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "Animations");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before it is loaded.
    std::ofstream(folder.Path() / "Animations/Swing.json") << R"({
        "name": "Swing", "length": 2, "loop": true,
        "tracks": [
            {"path": "Arm", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 90, 0]}]},
            {"path": "Arm/Tip", "scale": [{"time": 0, "value": [1, 1, 1], "smooth": true}, {"time": 2, "value": [3, 3, 3]}]}
        ],
        "events": [{"time": 0.5, "function": "Shoot"}]
    })";
    // Has to come before Load, which looks the name up in this folder and supplies the .json
    // extension.
    engine.Content().SetFolder(folder.Path());
    const auto swing = engine.Content().Load<AnimationClip>("Animations/Swing");
    ASSERT_NE(swing, nullptr);
    EventRecorder& recorder = trap.AddComponent<EventRecorder>();
    TimeDriver& driver = DriveByTime();
    animator.Play(swing);

    // The first step only sets the starting point, at 0.2 s and before the event. The second goes
    // to 1 s, past the event at 0.5 s and halfway through both tracks: yaw 45, and scale 1 + 2 *
    // 0.5 = 2.
    driver.value = 0.1f;
    engine.Step(kFrame);
    driver.value = 0.5f;
    engine.Step(kFrame);
    EXPECT_LT(RotationError(arm.GetTransform().LocalRotation(), Quat::Euler({0, 45, 0})), 1e-4f);
    EXPECT_NEAR(tip.GetTransform().LocalScale().x, 2, 1e-4f);  // the eased midpoint is the midpoint
    EXPECT_EQ(recorder.calls, Calls{"Shoot"});
}

TEST_F(AnimatorTest, ClipDataErrorsNameTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* field;
    };
    // Each text parses as JSON, so the error has to come from reading the clip. Indices count from
    // 0 and name the offending entry: in the second tracks case the empty first track passes, and
    // the key at 1.5 in a clip of length 1 is reported under tracks[1].
    const Case cases[] = {
        {R"({"length": 0})", "'length'"},
        {R"({"loop": true})", "'length'"},
        {R"({"length": 1, "tracks": [{"path": "Arm", "position": [
            {"time": 0.5, "value": [0, 0, 0]}, {"time": 0.2, "value": [1, 0, 0]}]}]})",
         "'tracks[0].position[1].time'"},
        {R"({"length": 1, "tracks": [{}, {"path": "Arm", "rotation": [{"time": 1.5, "value": [0, 0, 0]}]}]})",
         "'tracks[1].rotation[0].time'"},
        {R"({"length": 1, "tracks": [{"scale": [{"time": 0, "value": [1, 1]}]}]})", "'tracks[0].scale[0].value'"},
        {R"({"length": 1, "events": [{"time": -0.1, "function": "Shoot"}]})", "'events[0].time'"},
        {R"({"length": 1, "events": [{"time": 0.6, "function": "A"}, {"time": 0.3, "function": "B"}]})",
         "'events[1].time'"},
        {R"({"length": 1, "events": [{"time": 0.1}]})", "'events[0].function'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const nlohmann::json json = nlohmann::json::parse(c.json);
        try {
            AnimationClip::FromData(DataReader(json, "Animations/Broken.json"));
            ADD_FAILURE() << "accepted";
        } catch (const DataError& error) {
            // The file name is the one given to the DataReader; no such file needs to exist.
            EXPECT_THAT(error.what(), HasSubstr("Animations/Broken.json"));
            EXPECT_THAT(error.what(), HasSubstr(c.field));
        }
    }
}

TEST_F(AnimatorTest, MissingPartIsLoggedOnceAndTheOtherTracksStillPlay) {
    LogCapture log;
    AnimationClip clip{.name = "Reach", .length = 1, .loop = true};
    clip.Track("Arm/Missing").KeyPosition(0, {1, 1, 1});
    clip.Track("Tip").KeyPosition(0, {2, 2, 2});  // a grandchild, not a child: paths are exact
    clip.Track("Arm").KeyPosition(0, {0, 0, 0}).KeyPosition(1, {0, 4, 0});
    animator.Play(clip);

    // Ten frames evaluate the bad paths again and again, so a count of one shows that the message
    // isn't repeated per frame. They also bring the arm to 0.5 s, halfway to y = 4.
    engine.Run(10, kFrame);
    const auto mentions = [&](std::string_view fragment) {
        return std::count_if(log.lines.begin(), log.lines.end(),
                             [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
    };
    // The quotes are part of the search: 'Tip' doesn't match a path that merely ends in Tip.
    EXPECT_EQ(mentions("'Arm/Missing'"), 1) << log.All();
    EXPECT_EQ(mentions("'Tip'"), 1) << log.All();
    EXPECT_NEAR(arm.GetTransform().LocalPosition().y, 2, 1e-3f);
    EXPECT_EQ(tip.GetTransform().LocalPosition(), Vec3::Zero());
}

TEST_F(AnimatorTest, PlayRefusesAMalformedClipAndKeepsTheOneItHas) {
    LogCapture log;
    animator.Play(TipOutAndBack(true, false));
    AnimationClip backwards{.name = "Backwards", .length = 1};
    // The second key lies before the first. The clip is built in code, so no data reader has
    // checked it before Play does.
    backwards.Track("Arm").KeyPosition(0.5f, {}).KeyPosition(0.25f, {});

    animator.Play(backwards);
    // The refused clip leaves the earlier one in place, and the log names both the clip and the
    // field at fault.
    EXPECT_EQ(animator.Clip()->name, "OutAndBack");
    EXPECT_TRUE(log.Contains("tracks[0].position[1].time")) << log.All();
    EXPECT_TRUE(log.Contains("Backwards")) << log.All();
}
