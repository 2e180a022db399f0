/*
 * Runs queued jobs one by one on a single background thread. Run() appends a job under the mutex
 * and wakes Loop(), which takes it out and runs it unlocked, so callers can queue more meanwhile.
 * Each accepted job gets one BeginWork() and one EndWork() on the main-thread queue, the latter
 * from Loop() or, for a dropped job, from the destructor.
 */
#include "platform/engine/WorkerThread.h"

#include "platform/engine/Log.h"
#include "platform/engine/MainThreadQueue.h"

#include <exception>

WorkerThread::WorkerThread(std::string name, std::shared_ptr<MainThreadQueue> mainThread)
    : name(std::move(name)), mainThread(std::move(mainThread)), jobs(MakeRoom()), thread([this] { Loop(); }) {}

std::vector<std::function<void()>> WorkerThread::MakeRoom() {
    // A worker that falls a few jobs behind, as one does on a busy machine, still queues into storage it has.
    constexpr std::size_t kJobRoom = 32;
    std::vector<std::function<void()>> room;
    room.reserve(kJobRoom);
    return room;
}

WorkerThread::~WorkerThread() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        for (std::size_t i = next; i < jobs.size(); ++i) mainThread->EndWork();
        jobs.clear();
        next = 0;
    }
    wake.notify_all();
    thread.join();
}

void WorkerThread::Run(std::function<void()> job) {
    {
        std::lock_guard lock(mutex);
        if (stopping) return;
        jobs.push_back(std::move(job));
        mainThread->BeginWork();
    }
    wake.notify_one();
}

void WorkerThread::WaitIdle() {
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return next == jobs.size() && !busy; });
}

void WorkerThread::Loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || next < jobs.size(); });
            if (stopping) break;
            job = std::move(jobs[next++]);
            // Taken entries go once they outnumber the waiting ones. With 3 jobs, the first take
            // tests 2 > 3 and moves nothing; the second tests 4 > 3, erases two entries and leaves
            // the last job at index 0.
            if (next == jobs.size() || next * 2 > jobs.size()) {  // a worker that never catches up stays bounded too
                jobs.erase(jobs.begin(), jobs.begin() + static_cast<std::ptrdiff_t>(next));
                next = 0;
            }
            // Set under the lock that took the job, or WaitIdle() could see an empty queue while
            // the job still runs.
            busy = true;
        }
        try {
            job();
        } catch (const std::exception& error) {
            mainThread->Post([line = name + " worker: " + error.what()] { Log::Error("{}", line); });
        }
        {
            std::lock_guard lock(mutex);
            busy = false;
        }
        mainThread->EndWork();
        idle.notify_all();
    }
    {
        std::lock_guard lock(mutex);
        busy = false;
    }
    idle.notify_all();
}
