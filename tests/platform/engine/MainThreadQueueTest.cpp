/*
 * Tests how work crosses threads: functions posted to the engine's main thread queue, and jobs run
 * by a WorkerThread. Posts wait until Engine::Step drains them, after the updates and before the
 * routines, so each test posts first, steps the engine and then looks at what ran. A worker is
 * given the same queue and uses it to report errors that escape its jobs.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/WorkerThread.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Probe : public Behaviour {};

TEST(MainThreadQueueTest, PostsFromOtherThreadsRunInStepFourInPostingOrder) {
    Engine engine;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i) {
            // The index is captured by value because the loop has moved on by the time the post
            // runs. The vectors need no lock: they are touched only on the main thread.
            engine.MainThread().Post([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        }
    });
    poster.join();
    EXPECT_TRUE(order.empty()) << "nothing runs outside the frame";

    engine.Step(kFrame);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
    for (const auto& id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// Drained after the updates and before the routines, so a routine waiting on a completion goes on in
// the frame the completion arrived; a post made while draining waits for the next frame.
TEST(MainThreadQueueTest, DrainSitsBetweenUpdatesAndRoutines) {
    Engine engine;
    std::vector<std::string> journal;
    bool done = false;
    GameObject& object = engine.CreateObject("Waiter");
    Probe& probe = object.AddComponent<Probe>();
    // The references are passed as parameters, which the coroutine frame keeps. Captures would
    // live in the lambda object, which is gone after this statement while the routine is still
    // waiting.
    probe.StartRoutine([](bool& done, std::vector<std::string>& journal) -> Routine {
        co_await WaitUntil([&] { return done; });
        journal.push_back("routine resumed");
    }(done, journal));
    engine.MainThread().Post([&] {
        journal.push_back("completion");
        done = true;
        engine.MainThread().Post([&] { journal.push_back("posted while draining"); });
    });
    // The completion sets done and the routine sees it in the same step, while the nested post is
    // left for the second step.
    engine.Step(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"completion", "routine resumed"}));
    engine.Step(kFrame);
    EXPECT_EQ(journal.back(), "posted while draining");
}

TEST(MainThreadQueueTest, AnOwnerThatDiedBeforeTheDrainCancelsItsPost) {
    Engine engine;
    GameObject& object = engine.CreateObject("Owner");
    const LifeToken life = object.AddComponent<Probe>().Life();
    int ran = 0;
    engine.Destroy(object);
    engine.Step(kFrame);  // carried out at the end of this frame
    ASSERT_TRUE(life.expired());
    // Posted only now, as a worker would after a slow request.
    engine.MainThread().Post([&] { ++ran; }, life);
    engine.MainThread().Post([&] { ran += 10; });
    engine.Step(kFrame);
    // Only the second post ran: 11 would mean that the dead owner's post ran too.
    EXPECT_EQ(ran, 10);
}

TEST(WorkerThreadTest, RunsJobsInOrderOffTheMainThreadAndReportsEscapedErrors) {
    Engine engine;
    std::vector<int> order;
    std::thread::id workerId;
    {
        WorkerThread worker("test", engine.SharedMainThread());
        for (int i = 0; i < 5; ++i) {
            worker.Run([&, i] {
                order.push_back(i);
                workerId = std::this_thread::get_id();
            });
        }
        worker.Run([] { throw std::runtime_error("disk full"); });
        // Leaving the block drops jobs that have not started, so the test waits here until all
        // have run. After that the vector can be read without a lock.
        worker.WaitIdle();
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_NE(workerId, std::this_thread::get_id());

    // The capture can start this late because the error is logged only when the step drains the
    // queue.
    LogCapture log;
    engine.Step(kFrame);
    EXPECT_TRUE(log.Contains("test worker: disk full")) << log.All();
}

TEST(WorkerThreadTest, DestroyingAsksTheRunningJobToStopAndDropsTheRest) {
    Engine engine;
    std::atomic<bool> started = false;
    std::atomic<int> later = 0;
    {
        WorkerThread worker("test", engine.SharedMainThread());
        worker.Run([&] {
            started = true;
            while (!worker.Stopping()) std::this_thread::yield();
        });
        // Queued behind a job that ends only once Stopping turns true, so it cannot start earlier.
        // The wait for started below makes sure that the destructor meets a running job.
        worker.Run([&] { ++later; });
        while (!started) std::this_thread::yield();
    }
    EXPECT_EQ(later.load(), 0);
}

}  // namespace
