/*
 * Evaluates single tracks directly, without files or nodes, to fix how a value is found for a
 * frame. Frames may be fractions, since a timeline can stand between two keys.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/Easing.h"
#include "engine/layout/TimelineData.h"

namespace {

using namespace engine;

TimelineTrack trackOf(TrackProperty property, std::vector<TimelineKey> keys) {
    TimelineTrack track;
    track.property = property;
    track.keys = std::move(keys);
    return track;
}

// The easing stored with a key shapes the stretch from that key to the next one, so the curve of
// the key at 20 shows only between 20 and 30.
TEST(TimelineTrackTest, ValueHoldsTheEndKeysOutsideAndIsEasedBetweenKeys) {
    const TimelineTrack track = trackOf(TrackProperty::position, {
                                                                     {10, {0, 100, 0}, easing::linear},
                                                                     {20, {100, 0, 0}, easing::cubicInOut},
                                                                     {30, {200, 50, 0}, easing::linear},
                                                                 });
    struct Case {
        double frame;
        float x, y;
    };
    // Frame 22.5 is a quarter of the way from 20 to 30. At 25 the curve passes through one half,
    // which gives plain 150 and 25.
    const float eased = easing::cubicInOut(0.25f);
    const Case cases[] = {
        {0, 0, 100},    {10, 0, 100},  {12.5, 25, 75},  {15, 50, 50},   {20, 100, 0},
        {22.5, 100 + 100 * eased, 50 * eased},          {25, 150, 25},  {30, 200, 50}, {99, 200, 50},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.frame);
        TrackValue value = track.valueAt(test.frame);
        EXPECT_FLOAT_EQ(value[0], test.x);
        EXPECT_FLOAT_EQ(value[1], test.y);
    }
}

TEST(TimelineTrackTest, VisibilityStepsToTheLastKeyAtOrBeforeTheFrame) {
    // At 9.9 the value is still 0: visibility is never blended.
    const TimelineTrack track = trackOf(TrackProperty::visible, {{5, {0, 0, 0}}, {10, {1, 0, 0}}, {15, {0, 0, 0}}});
    const std::pair<double, float> cases[] = {{0, 0}, {5, 0}, {9.9, 0}, {10, 1}, {14, 1}, {15, 0}, {40, 0}};
    for (auto [frame, visible] : cases) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(track.valueAt(frame)[0], visible);
    }
}

}  // namespace
