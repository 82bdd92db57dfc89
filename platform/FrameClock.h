#pragma once

#include <cstdint>

namespace platform {

/// Turns real time into whole game frames: elapsed milliseconds are added up and one frame is due
/// per frame interval. The clock is read by the caller and passed in, so the policy can be tested.
/// After a stall (a dragged window, a slow machine) at most `maximumFramesPerTurn` frames are due
/// and the rest of the backlog is dropped: the game slows down instead of racing to catch up.
class FrameClock {
public:
    /// Starts counting at `startMilliseconds`; `framesPerSecond` must be positive.
    FrameClock(std::uint64_t startMilliseconds, int framesPerSecond, int maximumFramesPerTurn);

    /// How many frames to step now, at `nowMilliseconds`. A clock that went back gives none.
    int framesDue(std::uint64_t nowMilliseconds);
    /// Milliseconds from `nowMilliseconds` until the next frame is due (0 when one is due now).
    std::uint32_t millisecondsUntilNextFrame(std::uint64_t nowMilliseconds) const;
    /// Forgets the time owed, counting from `nowMilliseconds` (after a pause, so no burst follows).
    void restart(std::uint64_t nowMilliseconds);

private:
    // Time is kept in units of 1/(1000 × frames per second) s, so one millisecond is exactly
    // `framesPerSecond_` units and one frame is exactly 1000 units: no rounding drift.
    static constexpr std::uint64_t unitsPerFrame = 1000;

    std::uint64_t lastMilliseconds_;
    std::uint64_t owedUnits_ = 0;
    int framesPerSecond_;
    int maximumFramesPerTurn_;
};

/// The game's frame rate from the director's frame interval; the usual 30 should it not know one.
int gameFramesPerSecond();

}  // namespace platform
