/*
 * Runs routines and delayed calls against the engine's clock. Start takes the coroutine frame out
 * of a Routine and resumes it up to its first wait; from then on Advance, called once a frame,
 * resumes it whenever WaitIsOver says so, and runs the delayed calls that are due after the
 * routines. Stop, StopAll and Cancel just mark entries done, and Advance destroys and erases those
 * once its loops are over. Until then a stopped entry still sits in its list.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <exception>

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends; the frame goes on.
    try {
        // Rethrows the exception being handled so its type can be sorted out here. Once this
        // function returns, the coroutine goes to its final suspend point and reads as done.
        throw;
    } catch (const std::exception& e) {
        Log::Error("routine failed: {}", e.what());
    } catch (...) {
        Log::Error("routine failed");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The handle owns the coroutine frame, so the old frame has to be destroyed before its
        // handle is overwritten, or it would leak.
        if (handle) handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

Scheduler::~Scheduler() { Clear(); }

RoutineHandle Scheduler::Start(Routine routine, LifeToken owner, const void* ownerKey) {
    Routine::Handle coroutine = routine.Release();
    if (!coroutine) return {};
    // Noted now because a token that has expired later looks the same as one that was not given;
    // OwnerGone needs to tell them apart.
    const bool hasOwner = !owner.expired();
    routines.push_back({nextId++, coroutine, std::move(owner), hasOwner, ownerKey, 0, 0, 0, false});
    RoutineEntry& entry = routines.back();
    const RoutineHandle handle{entry.id};
    Resume(entry);  // runs up to its first wait, like a plain call
    return handle;
}

void Scheduler::Resume(RoutineEntry& entry) {
    const Routine::Handle coroutine = entry.coroutine;
    coroutine.resume();
    // The vector may have grown while the routine ran; find the entry again by id.
    auto it = std::find_if(routines.begin(), routines.end(), [&](const RoutineEntry& e) { return e.coroutine == coroutine; });
    if (it == routines.end()) return;
    if (coroutine.done()) {
        // The frame stays suspended at its end, so done() can be asked here; Advance destroys it
        // later.
        it->done = true;
        return;
    }
    // The next wait counts from the clocks of this frame, not from the moment the last wait was
    // due. Two waits of 0.5 s begun at 2.0, with a frame landing at 2.51, end at 2.51 and then at
    // 3.01 or later.
    it->waitStartGame = clock.gameTime;
    it->waitStartReal = clock.realTime;
    it->waitStartFrame = clock.frameCount;
}

bool Scheduler::WaitIsOver(const RoutineEntry& entry) const {
    const RoutineWait& wait = entry.coroutine.promise().wait;
    switch (wait.kind) {
        case RoutineWait::Kind::NextFrame: return clock.frameCount > entry.waitStartFrame;
        case RoutineWait::Kind::GameTime: return clock.gameTime - entry.waitStartGame >= wait.seconds;
        case RoutineWait::Kind::RealTime: return clock.realTime - entry.waitStartReal >= wait.seconds;
        // An empty predicate counts as met, so such a wait ends at the next check.
        case RoutineWait::Kind::Until: return !wait.predicate || wait.predicate();
    }
    return true;
}

void Scheduler::Stop(RoutineHandle handle) {
    for (RoutineEntry& entry : routines) {
        // Marked rather than destroyed, because a routine may stop itself and a running coroutine
        // must not be destroyed.
        if (entry.id == handle.id) entry.done = true;
    }
}

void Scheduler::StopAll(const void* ownerKey) {
    for (RoutineEntry& entry : routines) {
        if (entry.ownerKey == ownerKey) entry.done = true;
    }
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(routines.begin(), routines.end(),
                       [&](const RoutineEntry& e) { return e.id == handle.id && !e.done; });
}

DelayedCallHandle Scheduler::Call(double delay, InlineFunction<void()> action, bool unscaled, LifeToken owner) {
    const bool hasOwner = !owner.expired();
    // The due time is fixed on the clock the call was asked for, and Advance must compare it with
    // that same clock: a delay of 1.5 at game time 4 is due at 5.5.
    const double now = unscaled ? clock.realTime : clock.gameTime;
    delayed.push_back({nextId++, now + delay, unscaled, std::move(action), std::move(owner), hasOwner, false});
    return {delayed.back().id};
}

void Scheduler::Cancel(DelayedCallHandle handle) {
    for (DelayedEntry& entry : delayed) {
        if (entry.id == handle.id) entry.done = true;
    }
}

bool Scheduler::IsPending(DelayedCallHandle handle) const {
    return std::any_of(delayed.begin(), delayed.end(),
                       [&](const DelayedEntry& e) { return e.id == handle.id && !e.done; });
}

void Scheduler::Advance() {
    // Entries added while advancing wait for the next frame.
    const std::size_t routineCount = routines.size();
    for (std::size_t i = 0; i < routineCount; ++i) {
        RoutineEntry& entry = routines[i];
        if (entry.done) continue;
        if (OwnerGone(entry.owner, entry.hasOwner)) {
            entry.done = true;
            continue;
        }
        if (WaitIsOver(entry)) Resume(entry);
    }
    for (RoutineEntry& entry : routines) {
        if (entry.done && entry.coroutine) {
            entry.coroutine.destroy();
            entry.coroutine = {};
        }
    }
    std::erase_if(routines, [](const RoutineEntry& e) { return e.done; });

    // Counted after the routines have run, so a call they have just scheduled is looked at in this
    // same Advance; calls added by the actions below are not.
    const std::size_t delayedCount = delayed.size();
    for (std::size_t i = 0; i < delayedCount; ++i) {
        DelayedEntry& entry = delayed[i];
        if (entry.done) continue;
        if (OwnerGone(entry.owner, entry.hasOwner)) {
            entry.done = true;
            continue;
        }
        const double now = entry.unscaled ? clock.realTime : clock.gameTime;
        if (now < entry.dueTime) continue;
        // Set before the action runs, so inside its own action the call is no longer pending.
        entry.done = true;
        // Move the action out first: it may schedule new calls and grow the vector.
        InlineFunction<void()> action = std::move(entry.action);
        action();
    }
    std::erase_if(delayed, [](const DelayedEntry& e) { return e.done; });
}

void Scheduler::Clear() {
    for (RoutineEntry& entry : routines) {
        // Frames are destroyed at once here, not marked, so Clear must not be called from inside a
        // running routine.
        if (entry.coroutine) entry.coroutine.destroy();
    }
    routines.clear();
    delayed.clear();
}
