#pragma once
#include "platform/engine/Object.h"

#include <condition_variable>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Work handed to the main thread from any thread. The engine drains it once per frame, at the start
// of step 4 of its frame order, so every completion of waiting work runs between two frames and game
// code never sees a lock. Shared by pointer: a worker may outlive the engine that drains it, and its
// late posts are simply never run.
class MainThreadQueue {
public:
    // Thread-safe. An `owner` that dies before the drain cancels the action.
    void Post(std::function<void()> action, LifeToken owner = {});

    // Main thread: runs what was posted before this call, in posting order. Posts made while it runs
    // wait for the next drain. Returns how many actions ran.
    int Drain();

    // Blocks until something is posted or `timeout` has passed; true when work is waiting. For tests
    // and tools that wait for a worker without stepping the clock.
    bool WaitForPost(std::chrono::milliseconds timeout);
    bool HasPending() const;

    // Workers count the jobs they hold (queued or running), so a run that must be repeatable can
    // wait for them before a drain: then a completion lands on the same frame however fast the
    // frames go.
    void BeginWork();
    void EndWork();
    void WaitForWorkers();

private:
    struct Entry {
        std::function<void()> action;
        LifeToken owner;
        bool hasOwner;
    };
    mutable std::mutex mutex;
    std::condition_variable posted;
    std::vector<Entry> entries;
    std::vector<Entry> draining;
    int workInFlight = 0;
};
