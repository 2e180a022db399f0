/*
 * Pins down how a TweenRunner moves values over time: when a tween starts, loops, completes or is
 * killed, and what its callbacks may do meanwhile. A tween is made with To, which reads its start
 * through a getter, or with Value, which has fixed ends, and is then set up by chaining on the
 * returned TweenHandle. Time passes only through Advance, which takes a scaled and an unscaled
 * delta. A handle may outlive its tween although the runner reuses the storage, so several tests
 * act through old handles.
 */
#include "platform/engine/Tween.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// One float property, as a transform or a material would hold it, that counts its writes.
class TweenTest : public testing::Test {
protected:
    // Linear easing lets expected values be worked out by hand as start + (end - start) * time /
    // duration. The handle is returned so that a test can chain more settings or replace the
    // completion callback.
    TweenHandle TweenProperty(float end, float duration) {
        return runner
            .To([this] { return value; }, [this](float v) { value = v; ++writes; }, end, duration)
            .SetEase(Ease::Linear)
            .OnComplete([this] { ++completions; });
    }

    void Step(float delta, int frames = 1) {
        // Both clocks get the same delta, so tests using this helper cannot tell scaled from
        // unscaled time.
        for (int i = 0; i < frames; ++i) runner.Advance(delta, delta);
    }

    TweenRunner runner;
    float value = 0;
    int writes = 0;
    int completions = 0;
};

}  // namespace

TEST_F(TweenTest, CompletesOnceAfterSettingTheExactEndValue) {
    value = 0.1f;
    float valueAtCompletion = -1;
    // This callback replaces the one set by the fixture, so it has to count the completion itself.
    // Were both kept, the count would reach 2.
    TweenProperty(0.7f, 1).OnComplete([&] {
        ++completions;
        valueAtCompletion = value;
    });

    Step(0.25f);
    // 0.1 + 0.6 * 0.25 = 0.25, and after three quarters of a second 0.1 + 0.6 * 0.75 = 0.55.
    EXPECT_FLOAT_EQ(value, 0.25f);
    Step(0.25f, 2);
    EXPECT_FLOAT_EQ(value, 0.55f);
    EXPECT_EQ(completions, 0);

    // Overshoots to 1.05 seconds. The value is then compared exactly, because blending up to the
    // end could leave a rounding error where the end value itself is required.
    Step(0.3f);
    EXPECT_EQ(value, 0.7f);
    EXPECT_EQ(valueAtCompletion, 0.7f);
    EXPECT_EQ(completions, 1);

    const int writesAtEnd = writes;
    Step(0.25f, 4);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(writes, writesAtEnd);
    EXPECT_EQ(runner.ActiveCount(), 0);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenTheTweenStarts) {
    int starts = 0;
    TweenProperty(10, 1).SetDelay(0.5f).OnStart([&] { ++starts; });

    Step(0.25f);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(starts, 0);

    value = 4;    // moved by someone else while the tween waits
    Step(0.5f);   // the delay runs out a quarter second into this frame
    EXPECT_EQ(starts, 1);
    // The total is 0.75 s, of which 0.5 is delay, so a quarter of the way from 4 to 10 is done:
    // 5.5. A start read at creation would have given 2.5.
    EXPECT_FLOAT_EQ(value, 4 + 6 * 0.25f);

    Step(0.75f);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completions, 1);
}

TEST(TweenLoopTest, LoopsLandOnTheSamePhaseInSmallStepsOrOneLongFrame) {
    // Each case runs from 0 to 10 in one-second cycles; active tells whether the tween should
    // still be running after the given time.
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        float time;
        float expected;
        bool active;
    };
    // At 2.25 s a restarting tween is a quarter into its third cycle, so it stands at 2.5. At 1.25
    // s a yoyo has turned and come a quarter of the way back, to 7.5. Endless yoyos go by whether
    // the cycle number is even or odd: 5.25 is in a returning cycle, 6.25 in an outgoing one.
    const Case cases[] = {
        {"restart, inside the third cycle", 3, LoopType::Restart, 2.25f, 2.5f, true},
        {"restart, all cycles done", 3, LoopType::Restart, 10, 10, false},
        {"restart forever", -1, LoopType::Restart, 7.75f, 7.5f, true},
        {"restart forever, long run", -1, LoopType::Restart, 1000.5f, 5, true},
        {"yoyo, on the way back", 3, LoopType::Yoyo, 1.25f, 7.5f, true},
        {"yoyo, an even count ends at the start", 2, LoopType::Yoyo, 10, 0, false},
        {"yoyo, an odd count ends at the end", 3, LoopType::Yoyo, 10, 10, false},
        {"yoyo forever, on the way back", -1, LoopType::Yoyo, 5.25f, 7.5f, true},
        {"yoyo forever, on the way out", -1, LoopType::Yoyo, 6.25f, 2.5f, true},
    };
    for (const Case& c : cases) {
        // The first pass crosses all the cycles in a single Advance. The times are multiples of
        // 0.25, which floats hold exactly, so the small steps add up to the same moment without
        // drift.
        for (const float frame : {c.time, 0.25f}) {
            SCOPED_TRACE(std::string(c.name) + (frame == c.time ? ", one frame" : ", small steps"));
            TweenRunner runner;
            float value = 0;
            int completions = 0;
            const TweenHandle tween = runner.To([&] { return value; }, [&](float v) { value = v; }, 10, 1)
                                          .SetEase(Ease::Linear)
                                          .SetLoops(c.loops, c.type)
                                          .OnComplete([&] { ++completions; });
            for (float t = 0; t < c.time; t += frame) runner.Advance(frame, frame);

            EXPECT_FLOAT_EQ(value, c.expected);
            EXPECT_EQ(tween.IsActive(), c.active);
            EXPECT_EQ(completions, c.active ? 0 : 1);
        }
    }
}

TEST_F(TweenTest, CompleteJumpsToTheFinalValueFiresOnceAndEndsTheTween) {
    const TweenHandle tween = TweenProperty(10, 1);
    Step(0.25f);
    // Writes the end value and fires the callback right here, without waiting for an Advance.
    tween.Complete();
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());

    // The tween has ended, so neither call may write or fire the callback again.
    tween.Complete();
    tween.Kill(true);
    const int writesAtEnd = writes;
    Step(0.5f, 2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(writes, writesAtEnd);

    // Still in its delay: the start value is read first, and two yoyo cycles end back on it.
    value = 3;
    TweenProperty(10, 1).SetDelay(1).SetLoops(2, LoopType::Yoyo).Complete();
    EXPECT_EQ(value, 3);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, KillStopsTheTweenWhereItStandsUnlessAskedToComplete) {
    const TweenHandle killed = TweenProperty(10, 1);
    Step(0.5f);
    killed.Kill();
    const int writesAtKill = writes;
    Step(0.5f, 3);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(writes, writesAtKill);
    EXPECT_EQ(completions, 0);

    // Completing on a kill works before the first Advance as well: the value goes straight from 5
    // to 20.
    TweenProperty(20, 1).Kill(true);
    EXPECT_EQ(value, 20);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillingFromInsideCallbacksStopsAtOnce) {
    const TweenHandle selfKilling = TweenProperty(10, 1);
    // Attached in a statement of its own because the lambda uses the handle, which must be
    // initialised first. The value reaches 5 after two frames of 0.25 s, which leaves two writes
    // and no completion.
    selfKilling.OnUpdate([&] {
        if (value >= 5) selfKilling.Kill();
    });

    // Completes in the second frame and kills a tween that comes after it in that same frame.
    int laterWrites = 0;
    int firstCompletions = 0;
    const TweenHandle first = runner.Value(0, 1, 0.5f, [](float) {});
    const TweenHandle later = runner.Value(0, 1, 1, [&](float) { ++laterWrites; });
    first.OnComplete([&] {
        later.Kill();
        first.Complete();  // already ending: no second completion
        ++firstCompletions;
    });

    Step(0.25f);
    EXPECT_EQ(laterWrites, 1);

    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(firstCompletions, 1);
    // Still 1: the kill came before this tween's turn in the second frame, so it did not write
    // once more.
    EXPECT_EQ(laterWrites, 1);
    EXPECT_FALSE(later.IsActive());

    Step(0.25f, 4);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(firstCompletions, 1);
    EXPECT_EQ(runner.ActiveCount(), 0);
}

TEST_F(TweenTest, TweensCreatedInsideCallbacksFirstMoveOnTheNextFrame) {
    int spawnedUpdates = 0;
    // Each spawned tween adds to one shared counter, so the total shows how many of them have been
    // advanced.
    auto spawn = [&] { runner.Value(0, 1, 1, [&](float) { ++spawnedUpdates; }); };
    runner.Value(0, 1, 0.5f, [](float) {}).OnComplete([&] {
        // Enough to make the runner's storage grow while it is advancing.
        for (int i = 0; i < 200; ++i) spawn();
    });
    bool spawnedFromUpdate = false;
    runner.Value(0, 1, 1, [](float) {}).OnUpdate([&] {
        // The update callback runs again on later frames; the exchange lets only the first one
        // spawn.
        if (!std::exchange(spawnedFromUpdate, true)) spawn();
    });

    Step(0.5f);
    EXPECT_EQ(spawnedUpdates, 0);
    // The 200 spawned on completion, the second tween that is still running and the one it spawned
    // make 202; the finished tween is no longer counted.
    EXPECT_EQ(runner.ActiveCount(), 202);

    Step(0.5f);
    EXPECT_EQ(spawnedUpdates, 201);
}

TEST_F(TweenTest, TheTargetDyingKillsTheTweenSilently) {
    auto life = std::make_shared<int>(0);
    const TweenHandle tween = TweenProperty(10, 1).SetTarget(life);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 5);

    // Drops the only owner, which shows that the tween does not keep its target alive. The handle
    // reads as inactive at once, before any Advance.
    life.reset();
    EXPECT_FALSE(tween.IsActive());
    // Must not write, since the setter of a dead target may point at freed memory.
    tween.Complete();
    Step(0.25f, 4);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(runner.ActiveCount(), 0);

    // Bound to an object that is already gone: an expired token, or the empty one it hands out.
    LifeToken expired = std::make_shared<int>(0);
    // The shared pointer above was a temporary, so its token had expired before this tween was
    // made.
    TweenProperty(10, 1).SetTarget(expired);
    // An empty token counts as a dead target, unlike leaving SetTarget out, which lets the tween
    // run.
    TweenProperty(10, 1).SetTarget(LifeToken{});
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillTargetEndsEveryTweenOfThatTargetOnly) {
    auto lifeA = std::make_shared<int>(0);
    auto lifeB = std::make_shared<int>(0);
    float a = 0, b = 0;
    int bCompletions = 0;
    const TweenHandle a1 = runner.Value(0, 1, 1, [&](float v) { a = v; }).SetTarget(lifeA, &a);
    // Bound by life token only, without an address key, so killing by token has to find both this
    // tween and the one above.
    const TweenHandle a2 = runner.Value(0, 1, 1, [&](float v) { a = v; }).SetTarget(lifeA);
    const TweenHandle b1 = runner.Value(0, 1, 1, [&](float v) { b = v; })
                               .SetTarget(lifeB, &b)
                               .OnComplete([&] { ++bCompletions; });
    Step(0.25f);

    EXPECT_EQ(runner.KillTarget(LifeToken(lifeA)), 2);
    EXPECT_FALSE(a1.IsActive());
    EXPECT_FALSE(a2.IsActive());
    EXPECT_TRUE(b1.IsActive());
    // The tween keyed by this address was already ended through its token, so nothing is left to
    // count.
    EXPECT_EQ(runner.KillTarget(&a), 0);

    EXPECT_EQ(runner.KillTarget(&b, true), 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(bCompletions, 1);
}

// A kill by key must not reach the tween that took over a finished one's storage, whether the key
// came with the finished tween or through a stale handle to it.
TEST_F(TweenTest, AReusedSlotKeepsNoKeyOfTheTweenThatHeldItBefore) {
    auto life = std::make_shared<int>(0);
    float a = 0;
    const TweenHandle old = runner.Value(0, 1, 0.25f, [&](float v) { a = v; }).SetTarget(life, &a);
    Step(0.25f);
    ASSERT_FALSE(old.IsActive());

    const TweenHandle fresh = TweenProperty(20, 1);  // takes the finished tween's storage
    EXPECT_EQ(runner.KillTarget(&a), 0);
    // The stale handle must not put its key on the tween that now holds the storage.
    old.SetTarget(life, &a);
    EXPECT_EQ(runner.KillTarget(&a), 0);
    EXPECT_TRUE(fresh.IsActive());

    // The same kill works once the key is set through the live handle, so the zeros above do mean
    // that no tween had the key.
    fresh.SetTarget(life, &value);
    EXPECT_EQ(runner.KillTarget(&value), 1);
    EXPECT_FALSE(fresh.IsActive());
}

TEST(TweenClockTest, UnscaledTweensRunWhileTheGameIsPaused) {
    TweenRunner runner;
    float scaled = 0, unscaled = 0, delayedUnscaled = 0;
    runner.Value(0, 1, 1, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    runner.Value(0, 1, 1, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUnscaledTime();
    runner.Value(0, 1, 1, [&](float v) { delayedUnscaled = v; })
        .SetEase(Ease::Linear)
        .SetDelay(0.25f)
        .SetUnscaledTime();

    runner.Advance(0, 0.5f);  // time scale 0
    EXPECT_EQ(scaled, 0);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    // The delay runs on the unscaled clock too: 0.5 less 0.25 of waiting leaves a quarter of the
    // way.
    EXPECT_FLOAT_EQ(delayedUnscaled, 0.25f);

    runner.Advance(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.75f);
}

TEST_F(TweenTest, AStaleHandleNeverTouchesTheTweenThatReusedItsSlot) {
    // A default handle refers to no tween; its setters can still be chained and do nothing.
    const TweenHandle none;
    none.SetEase(Ease::OutBack).SetDelay(1).SetLoops(-1).Kill();
    none.Complete();
    EXPECT_FALSE(none.IsActive());

    const TweenHandle old = TweenProperty(10, 0.25f);
    Step(0.25f);
    ASSERT_FALSE(old.IsActive());

    const TweenHandle fresh = TweenProperty(20, 1);  // takes the finished tween's storage
    // Had these reached the new tween, it would loop forever, stop, or jump to 20 and complete.
    // The single completion counted below belongs to the old tween.
    old.SetLoops(-1);
    old.Kill();
    old.Complete();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_EQ(completions, 1);

    Step(0.5f, 2);
    EXPECT_EQ(value, 20);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, TweensWriteInCreationOrderSoTheNewestWins) {
    std::string writers;
    // The id is captured by value because the parameter is gone when the callback runs.
    auto make = [&](char id) { return runner.Value(0, 1, 1, [&writers, id](float) { writers += id; }); };
    const TweenHandle a = make('a');
    make('b');
    make('c');
    Step(0.1f);
    EXPECT_EQ(writers, "abc");

    writers.clear();
    a.Kill();
    Step(0.1f);
    make('d');  // reuses a's storage, yet is the newest
    Step(0.1f);
    // One frame of b and c, then one of b, c and d. Going by storage order, d would have come
    // first in the last frame, and an older tween would win over a newer one on the same property.
    EXPECT_EQ(writers, "bcbcd");
}

TEST(TweenValueTest, ValueTweensEaseBetweenFixedEnds) {
    TweenRunner runner;
    float eased = 0, backed = 0, peak = 0;
    runner.Value(2, 4, 1, [&](float v) { eased = v; });  // the default out-quad
    runner.Value(0, 1, 1, [&](float v) {
        backed = v;
        peak = std::max(peak, v);
    }).SetEase(Ease::OutBack, 4);

    runner.Advance(0.5f, 0.5f);
    // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75, so the value is 3.5.
    EXPECT_FLOAT_EQ(eased, 2 + 2 * 0.75f);
    EXPECT_FLOAT_EQ(backed, Evaluate(Ease::OutBack, 0.5f, 4, 0));
    runner.Advance(0.25f, 0.25f);
    runner.Advance(0.25f, 0.25f);
    EXPECT_EQ(eased, 4);
    EXPECT_EQ(backed, 1);
    // The standard out-back curve with overshoot 4 gives 1 - 5 * 0.125 + 4 * 0.25 = 1.375 at half
    // time, then settles back to 1.
    EXPECT_GT(peak, 1.3f);
}

TEST(TweenValueTest, Vec3AndColourTweensBlendEveryComponent) {
    TweenRunner runner;
    Vec3 position{1, 2, 3};
    Color colour{0, 0, 0, 1};
    // The components move by different amounts, one of them downwards, so a swapped or skipped one
    // would show. Half-way values are exact in binary, which permits the plain equality below.
    runner.To([&] { return position; }, [&](Vec3 p) { position = p; }, Vec3{3, 6, -1}, 1).SetEase(Ease::Linear);
    runner.To([&] { return colour; }, [&](Color c) { colour = c; }, Color{1, 0.5f, 0, 0}, 1).SetEase(Ease::Linear);

    runner.Advance(0.5f, 0.5f);
    EXPECT_EQ(position, (Vec3{2, 4, 1}));
    EXPECT_EQ(colour, (Color{0.5f, 0.25f, 0, 0.5f}));

    runner.Advance(0.5f, 0.5f);
    EXPECT_EQ(position, (Vec3{3, 6, -1}));
    EXPECT_EQ(colour, (Color{1, 0.5f, 0, 0}));
}

TEST_F(TweenTest, AZeroLengthTweenCompletesOnItsFirstAdvanceEvenWhilePaused) {
    TweenProperty(7, 0);
    // Neither time nor duration here: progress taken as time over duration would be 0 / 0, so the
    // tween has to count as finished.
    Step(0);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, AThrowingCallbackEndsOnlyItsOwnTween) {
    std::vector<std::string> errors;
    // SetSink returns the former sink. It is put back before the test ends because this one refers
    // to a local vector.
    const Log::Sink previous = Log::SetSink([&](LogLevel, std::string_view line) { errors.emplace_back(line); });
    const TweenHandle failing = runner.Value(0, 1, 1, [](float) { throw std::runtime_error("bad material"); });
    // Created second, so it is advanced after the throw in the same frame and must still reach 5.
    TweenProperty(10, 1);

    Step(0.5f);
    Log::SetSink(previous);
    EXPECT_FALSE(failing.IsActive());
    EXPECT_FLOAT_EQ(value, 5);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bad material"), std::string::npos);
}

TEST(TweenRunnerTest, MissingCallbacksAreRefusedWithALogLine) {
    std::vector<std::string> errors;
    const Log::Sink previous = Log::SetSink([&](LogLevel, std::string_view line) { errors.emplace_back(line); });
    TweenRunner runner;
    float value = 0;
    // An empty std::function throws when called, so the runner refuses it at creation: the handle
    // is inactive and one line is logged for each.
    const TweenHandle noSetter = runner.To([&] { return value; }, std::function<void(float)>{}, 1, 1);
    const TweenHandle noUpdate = runner.Value(0, 1, 1, {});
    Log::SetSink(previous);

    EXPECT_FALSE(noSetter.IsActive());
    EXPECT_FALSE(noUpdate.IsActive());
    EXPECT_EQ(errors.size(), 2u);
    runner.Advance(1, 1);
    EXPECT_EQ(runner.ActiveCount(), 0);
}
