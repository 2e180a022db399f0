#pragma once
#include "platform/engine/InlineFunction.h"
#include "platform/engine/Object.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Routines: functions that wait across frames, written as C++20 coroutines.
//
//   Routine Blink(Renderer& r) {
//       co_await WaitSeconds(0.5f);     // game time; stands still while paused
//       co_await WaitRealSeconds(1);    // real time
//       co_await NextFrame();
//       co_await WaitUntil([&] { return r.done; });
//   }
//
// A predicate written inside a co_await should capture only what needs no destructor (`this`,
// references, plain pointers): the compiler we build with may destroy that temporary twice, which
// would release a captured Ref or shared_ptr once too often. A behaviour's own routine ends with
// the behaviour, so `this` is always safe there.
//
// A routine runs at once up to its first wait, then resumes in step 4 of the frame once its wait is
// over. It ends when it returns, when it is stopped, or when its owner dies.

struct RoutineWait {
    enum class Kind { NextFrame, GameTime, RealTime, Until };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle, {}); }

private:
    explicit Routine(Handle handle) : handle(handle) {}
    Handle handle;
};

// The awaitable behind every wait: stores what the routine waits for in its promise.
struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

inline RoutineAwaiter NextFrame() { return {{RoutineWait::Kind::NextFrame, 0, {}}}; }
inline RoutineAwaiter WaitSeconds(double seconds) { return {{RoutineWait::Kind::GameTime, seconds, {}}}; }
inline RoutineAwaiter WaitRealSeconds(double seconds) { return {{RoutineWait::Kind::RealTime, seconds, {}}}; }
inline RoutineAwaiter WaitUntil(std::function<bool()> predicate) {
    return {{RoutineWait::Kind::Until, 0, std::move(predicate)}};
}

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

struct DelayedCallHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

struct Time;

// Runs routines and delayed calls for one engine (step 4 of the frame).
class Scheduler {
public:
    explicit Scheduler(const Time& clock) : clock(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // `owner` is the object whose death ends the routine; `ownerKey` groups routines for StopAll.
    RoutineHandle Start(Routine routine, LifeToken owner, const void* ownerKey);
    void Stop(RoutineHandle handle);
    void StopAll(const void* ownerKey);
    bool IsRunning(RoutineHandle handle) const;

    // Calls `action` once `delay` seconds have passed (game time, or real time when unscaled),
    // unless cancelled first or `owner` (when given) has died.
    DelayedCallHandle Call(double delay, InlineFunction<void()> action, bool unscaled = false,
                           LifeToken owner = {});
    void Cancel(DelayedCallHandle handle);
    bool IsPending(DelayedCallHandle handle) const;

    void Advance();
    void Clear();

private:
    struct RoutineEntry {
        uint64_t id;
        Routine::Handle coroutine;
        LifeToken owner;
        bool hasOwner;
        const void* ownerKey;
        double waitStartGame;
        double waitStartReal;
        int64_t waitStartFrame;
        bool done;
    };
    struct DelayedEntry {
        uint64_t id;
        double dueTime;
        bool unscaled;
        InlineFunction<void()> action;
        LifeToken owner;
        bool hasOwner;
        bool done;
    };

    void Resume(RoutineEntry& entry);
    bool WaitIsOver(const RoutineEntry& entry) const;
    static bool OwnerGone(const LifeToken& owner, bool hasOwner) { return hasOwner && owner.expired(); }

    const Time& clock;
    uint64_t nextId = 1;
    std::vector<RoutineEntry> routines;
    std::vector<DelayedEntry> delayed;
};
