/*
 * Checks repeating calls that a node schedules under a string key, by running a fixed number of
 * frames and counting the calls. The expected numbers fit a frame of 1/30 s: an interval of 0.1 s
 * is three frames, 0.3 s is nine and 0.5 s is fifteen. Node and director come from the engine
 * fixture, so calls arrive only as runFrames() advances the loop.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"

namespace {

using namespace engine;

class SchedulerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        node = addNode(runScene(), "poller");
    }
    Node* node = nullptr;
};

TEST_F(SchedulerTest, CallsComeEveryIntervalOnWholeFrames) {
    std::vector<std::uint64_t> frames;
    node->schedule([&](float) { frames.push_back(director().frameCount()); }, 0.3f, "poll");
    runFrames(30);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{9, 18, 27}));
}

TEST_F(SchedulerTest, IntervalZeroCallsEveryFrameWithTheFrameTime) {
    std::vector<float> elapsed;
    node->schedule([&](float seconds) { elapsed.push_back(seconds); }, 0, "tick");
    runFrames(3);
    ASSERT_EQ(elapsed.size(), 3u);
    EXPECT_FLOAT_EQ(elapsed[0], frame);
}

// The callback removes its own entry while it is being called, so the scheduler must cope with
// that. Left scheduled, 0.1 s over 30 frames would give ten calls.
TEST_F(SchedulerTest, CallCanUnscheduleItselfByItsKey) {
    int calls = 0;
    node->schedule([&](float) {
        if (++calls == 2) node->unschedule("poll");
    }, 0.1f, "poll");
    runFrames(30);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(node->isScheduled("poll"));
}

TEST_F(SchedulerTest, SchedulingUnderTheSameKeyReplacesTheCall) {
    int first = 0, second = 0;
    node->schedule([&](float) { ++first; }, 0.1f, "poll");
    node->schedule([&](float) { ++second; }, 0.5f, "poll");
    runFrames(30);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

TEST_F(SchedulerTest, KeysAreKeptApartPerNode) {
    Node* other = addNode(node->parent(), "other");
    int mine = 0, theirs = 0;
    node->schedule([&](float) { ++mine; }, 0.1f, "poll");
    other->schedule([&](float) { ++theirs; }, 0.1f, "poll");
    other->unschedule("poll");
    runFrames(9);
    EXPECT_EQ(mine, 3);
    EXPECT_EQ(theirs, 0);
}

TEST_F(SchedulerTest, NothingIsCalledWhileTheNodeIsNotRunningOrTheLoopIsStopped) {
    int calls = 0;
    node->schedule([&](float) { ++calls; }, 0.1f, "poll");
    director().stopAnimation();
    runFrames(30);
    EXPECT_EQ(calls, 0);
    director().startAnimation();
    node->onExit();
    runFrames(30);
    EXPECT_EQ(calls, 0);
    node->onEnter();
    // No new schedule() is needed: the entry outlives onExit() and counts again after onEnter().
    runFrames(3);
    EXPECT_EQ(calls, 1);
}

}  // namespace
