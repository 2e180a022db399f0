#include "platform/engine/MainThreadQueue.h"

namespace {
// Whether the token was ever taken from an object, even one that has died since: a worker posts long
// after the request was made, and a dead owner must cancel, not turn into "no owner".
bool NamesAnOwner(const LifeToken& owner) {
    const LifeToken none;
    return owner.owner_before(none) || none.owner_before(owner);
}
}  // namespace

void MainThreadQueue::Post(std::function<void()> action, LifeToken owner) {
    const bool hasOwner = NamesAnOwner(owner);
    {
        std::lock_guard lock(mutex);
        entries.push_back({std::move(action), std::move(owner), hasOwner});
    }
    posted.notify_all();
}

int MainThreadQueue::Drain() {
    {
        std::lock_guard lock(mutex);
        draining.swap(entries);
    }
    int ran = 0;
    for (Entry& entry : draining) {
        if (entry.hasOwner && entry.owner.expired()) continue;
        if (entry.action) entry.action();
        ++ran;
    }
    draining.clear();
    return ran;
}

bool MainThreadQueue::WaitForPost(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex);
    return posted.wait_for(lock, timeout, [this] { return !entries.empty(); });
}

bool MainThreadQueue::HasPending() const {
    std::lock_guard lock(mutex);
    return !entries.empty();
}

void MainThreadQueue::BeginWork() {
    std::lock_guard lock(mutex);
    ++workInFlight;
}

void MainThreadQueue::EndWork() {
    {
        std::lock_guard lock(mutex);
        --workInFlight;
    }
    posted.notify_all();
}

void MainThreadQueue::WaitForWorkers() {
    std::unique_lock lock(mutex);
    posted.wait(lock, [this] { return workInFlight == 0; });
}
