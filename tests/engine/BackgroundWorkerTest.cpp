/*
 * Checks the threads behind background work: a worker that runs posted jobs in order on another
 * thread, and a task that two threads may ask for but that runs once. The tests wait on promises
 * and futures instead of sleeping, so their outcome does not hang on timing. What the jobs capture
 * is declared before the worker and outlives it.
 */
#include "engine/base/BackgroundWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using engine::BackgroundWorker;
using engine::OnceTask;

TEST(BackgroundWorkerTest, JobsRunInOrderOffTheCallingThread) {
    std::vector<int> ran;
    std::promise<std::thread::id> lastRanOn;
    {
        BackgroundWorker worker;
        for (int job = 0; job < 50; ++job) worker.post([&ran, job] { ran.push_back(job); });
        worker.post([&lastRanOn] { lastRanOn.set_value(std::this_thread::get_id()); });
        // This job was posted last, so its answer also shows that the 50 before it have finished.
        EXPECT_NE(lastRanOn.get_future().get(), std::this_thread::get_id());
    }
    std::vector<int> expected;
    for (int job = 0; job < 50; ++job) expected.push_back(job);
    EXPECT_EQ(ran, expected);
}

TEST(BackgroundWorkerTest, DestroyingWaitsForTheRunningJobAndDropsTheRest) {
    std::atomic<bool> firstFinished{false};
    std::atomic<int> laterJobs{0};
    std::promise<void> firstStarted;
    std::promise<void> release;
    std::future<void> released = release.get_future();
    {
        BackgroundWorker worker;
        worker.post([&] {
            firstStarted.set_value();
            released.wait();
            firstFinished = true;
        });
        // The running job is let go only when the jobs behind it are dropped (their captures gone).
        auto dropToken = std::shared_ptr<int>(new int(0), [&release](int* token) {
            delete token;
            release.set_value();
        });
        // Each waiting job holds a copy of the token. Once the test gives up its own copy, the
        // last one disappears when the worker drops its queue, which releases the first job.
        for (int job = 0; job < 10; ++job) worker.post([&laterJobs, dropToken] { ++laterJobs; });
        dropToken.reset();
        // Without this wait the worker might be destroyed before it took up the first job, which
        // would then be dropped with the others.
        firstStarted.get_future().wait();
    }
    EXPECT_TRUE(firstFinished);
    EXPECT_EQ(laterJobs, 0);
}

TEST(OnceTaskTest, WorkRunsOnceWhoeverAsksAndItsResultIsSeenByAll) {
    // The two threads race for the work, and many rounds give either one the chance to win.
    for (int round = 0; round < 200; ++round) {
        int calls = 0;
        std::vector<int> result;
        OnceTask task([&calls, &result] {
            ++calls;
            result.assign(64, 7);
        });
        std::thread worker([&task] { task.runOrWait(); });
        task.runOrWait();
        EXPECT_TRUE(task.isDone());
        // The result is read before the join, so runOrWait itself must make the other thread's
        // writes visible when it returns.
        EXPECT_EQ(result.size(), 64u);
        worker.join();
        EXPECT_EQ(calls, 1);
    }
}

}  // namespace
