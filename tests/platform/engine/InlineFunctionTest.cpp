/*
 * Checks InlineFunction from three sides: how many copies of a capture are alive, what an empty
 * source turns into, and whether the engine's own callbacks cost a heap block. Live captures are
 * counted through the use count of a shared pointer that each target holds, so a leaked, copied or
 * dropped target shows up as a wrong number. The last test puts callbacks through a TweenRunner
 * and a Scheduler twice and compares HeapCounter readings around the second round only.
 */
#include "platform/engine/InlineFunction.h"

#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"
#include "support/HeapCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace {

// A target that reports how many copies of its capture are alive through the shared count.
template <std::size_t Padding>
struct Counted {
    // Each live copy of the target adds one to this pointer's use count, while the pointed-to int
    // sums up the arguments of the calls.
    std::shared_ptr<int> calls;
    std::array<char, Padding> padding{};
    int operator()(int add) const { return *calls += add; }
};

// The sum runs through the whole helper: 0 + 2 = 2, then 3 more gives 5, then 1 more gives 6, so
// each call proves that the same capture came along.
template <std::size_t Padding>
void ExpectOneLiveCaptureThroughMoves() {
    using Function = InlineFunction<int(int)>;
    auto calls = std::make_shared<int>(0);
    Function f(Counted<Padding>{calls});
    // One owner is the local pointer, the other the capture inside the function; the temporary
    // target is gone by now.
    EXPECT_EQ(calls.use_count(), 2);
    EXPECT_EQ(f(2), 2);

    Function moved(std::move(f));
    EXPECT_FALSE(f);
    EXPECT_EQ(calls.use_count(), 2) << "a move must hand the capture over, not copy or drop it";
    EXPECT_EQ(moved(3), 5);

    auto other = std::make_shared<int>(0);
    Function assigned(Counted<Padding>{other});
    assigned = std::move(moved);
    EXPECT_EQ(other.use_count(), 1) << "the replaced target must be destroyed";
    EXPECT_EQ(calls.use_count(), 2);
    EXPECT_EQ(assigned(1), 6);

    assigned = nullptr;
    EXPECT_FALSE(assigned);
    EXPECT_EQ(calls.use_count(), 1);
}

TEST(InlineFunctionTest, KeepsExactlyOneCaptureAliveWhetherInsideOrOnTheHeap) {
    // Pins one size to each kind of storage, so the two calls below are sure to cover both paths.
    static_assert(InlineFunction<int(int)>::FitsInside<Counted<8>>());
    static_assert(!InlineFunction<int(int)>::FitsInside<Counted<256>>());
    ExpectOneLiveCaptureThroughMoves<8>();
    ExpectOneLiveCaptureThroughMoves<256>();
}

TEST(InlineFunctionTest, EmptySourcesGiveAnEmptyFunction) {
    const std::function<void()> none;
    void (*nullPointer)() = nullptr;
    const struct {
        const char* name;
        InlineFunction<void()> function;
    } cases[] = {
        {"default", {}},
        {"nullptr", nullptr},
        {"empty std::function", none},
        {"null function pointer", nullPointer},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.function) << c.name;
        EXPECT_THROW(c.function(), std::bad_function_call) << c.name;
    }
    EXPECT_TRUE(InlineFunction<void()>(std::function<void()>([] {})));
}

// The captures the game's tweens and delayed calls use (an object pointer and a Ref) need no heap
// block, once the runner's and scheduler's own storage has grown.
TEST(InlineFunctionTest, TweensAndDelayedCallsWithRefCapturesCostNoHeapBlock) {
    struct Target : Object {
        float value = 0;
        int fired = 0;
    } target;
    TweenRunner tweens;
    Time clock;
    Scheduler scheduler(clock);
    auto schedule = [&] {
        Ref<Target> ref(target);
        Target* self = &target;
        tweens.Value(0, 1, 0.1f, [ref, self](float v) {
                  if (ref) self->value = v;
              })
            .SetTarget(target.Life(), &target)
            .OnComplete([ref, self] {
                if (ref) ++self->fired;
            });
        scheduler.Call(0.05, [ref, self] {
            if (ref) ++self->fired;
        });
    };
    // Ten steps of 0.02 make 0.2 seconds, enough to pass both the 0.05 delay and the 0.1 tween.
    // The clock moves first because the scheduler was built on it.
    auto run = [&] {
        for (int i = 0; i < 10; ++i) {
            clock.gameTime += 0.02;
            scheduler.Advance();
            tweens.Advance(0.02f, 0.02f);
        }
    };
    schedule();
    run();  // the first round grows the storage
    // One from the tween's completion and one from the delayed call.
    ASSERT_EQ(target.fired, 2);

    const long long before = HeapCounter::Allocations();
    schedule();
    run();
    EXPECT_EQ(HeapCounter::Allocations() - before, 0);
    EXPECT_EQ(target.fired, 4);
    EXPECT_FLOAT_EQ(target.value, 1);
}

}  // namespace
