#include "platform/FrameClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::FrameClock;

constexpr int framesPerSecond = 30;
constexpr int maximumFrames = 4;

// The frames due at each reading of the clock, the readings given in milliseconds since start.
std::vector<int> framesAt(const std::vector<std::uint64_t>& readings) {
    FrameClock clock(1000, framesPerSecond, maximumFrames);
    std::vector<int> frames;
    for (std::uint64_t reading : readings) frames.push_back(clock.framesDue(1000 + reading));
    return frames;
}

TEST(FrameClock, StepsOneFramePerThirtiethOfASecond) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> readings;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {"no time passed", {0}, {0}},
        {"just short of a frame", {33}, {0}},
        {"just past a frame", {34}, {1}},
        {"the remainder is kept", {20, 40, 60, 80}, {0, 1, 0, 1}},
        {"two frames at once", {67}, {2}},
        {"a clock going back gives nothing", {100, 50, 101}, {3, 0, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(framesAt(test.readings), test.frames);
    }
}

TEST(FrameClock, KeepsExactlyThirtyFramesASecondOverLongRuns) {
    FrameClock clock(0, framesPerSecond, maximumFrames);
    long frames = 0;
    // A reading every 16 ms (a 60 Hz loop) for ten minutes.
    for (std::uint64_t now = 16; now <= 600'000; now += 16) frames += clock.framesDue(now);
    EXPECT_EQ(frames, 600L * framesPerSecond);
}

TEST(FrameClock, AfterAStallStepsAFewFramesAndDropsTheBacklog) {
    FrameClock clock(0, framesPerSecond, maximumFrames);
    EXPECT_EQ(clock.framesDue(5000), maximumFrames);
    // The five seconds are forgotten: the next frame is a whole frame later.
    EXPECT_EQ(clock.framesDue(5033), 0);
    EXPECT_EQ(clock.framesDue(5034), 1);
}

TEST(FrameClock, TellsHowLongToSleepUntilTheNextFrame) {
    FrameClock clock(0, framesPerSecond, maximumFrames);
    EXPECT_EQ(clock.millisecondsUntilNextFrame(0), 34u);  // 33.3 ms, rounded up
    EXPECT_EQ(clock.millisecondsUntilNextFrame(20), 14u);
    EXPECT_EQ(clock.millisecondsUntilNextFrame(34), 0u);
    EXPECT_EQ(clock.framesDue(40), 1);
    EXPECT_EQ(clock.millisecondsUntilNextFrame(40), 27u);  // the frame after is due at 66.7 ms
}

TEST(FrameClock, RestartForgetsTheTimeOwed) {
    FrameClock clock(0, framesPerSecond, maximumFrames);
    EXPECT_EQ(clock.framesDue(30), 0);
    clock.restart(1000);
    EXPECT_EQ(clock.framesDue(1030), 0);
    EXPECT_EQ(clock.framesDue(1034), 1);
}

}  // namespace
