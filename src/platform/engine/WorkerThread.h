#pragma once
#include <atomic>
#include <memory>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One background thread that runs jobs in the order they were given: the place for work that waits
// (HTTP, file appends), so no frame blocks on it. A job hands its result back through the engine's
// MainThreadQueue; an exception escaping a job is reported through that queue too, since the log is
// the main thread's. Destroying the worker asks the running job to stop (`Stopping()`), drops the jobs
// not yet started and joins.
class MainThreadQueue;

class WorkerThread {
public:
    WorkerThread(std::string name, std::shared_ptr<MainThreadQueue> mainThread);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Thread-safe.
    void Run(std::function<void()> job);
    // Blocks until every job given so far has finished. For shutdown paths and tests.
    void WaitIdle();
    // True once the worker is being destroyed; long jobs poll it to give up early.
    bool Stopping() const { return stopping.load(); }
    const std::atomic<bool>& StopFlag() const { return stopping; }

private:
    static std::vector<std::function<void()>> MakeRoom();
    void Loop();

    std::string name;
    std::shared_ptr<MainThreadQueue> mainThread;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    // Waiting jobs from `next` on; emptied whole once the worker catches up, so the storage stays
    // and queueing a small job takes no heap block.
    std::vector<std::function<void()>> jobs;
    std::size_t next = 0;
    bool busy = false;
    std::atomic<bool> stopping = false;
    std::thread thread;  // last: starts after the members it uses exist
};
