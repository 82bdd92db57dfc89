/*
 * Turns millisecond clock readings into whole numbers of game frames to run. Time is owed in units
 * of milliseconds times frames per second, so the part of a frame left over carries to the next
 * turn without rounding loss.
 */
#include "platform/FrameClock.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"

namespace platform {
namespace {

/// The game's rate, should the director not know its frame interval.
constexpr int usualFramesPerSecond = 30;

}  // namespace

int gameFramesPerSecond() {
    float interval = engine::Director::instance().animationInterval();
    // Rounded, not cut: an interval slightly above 1/30 s must still give 30, not 29.
    return interval > 0 ? static_cast<int>(std::lround(1 / interval)) : usualFramesPerSecond;
}

FrameClock::FrameClock(std::uint64_t startMilliseconds, int framesPerSecond, int maximumFramesPerTurn)
    : lastMilliseconds_(startMilliseconds), framesPerSecond_(std::max(framesPerSecond, 1)),
      maximumFramesPerTurn_(std::max(maximumFramesPerTurn, 1)) {}

int FrameClock::framesDue(std::uint64_t nowMilliseconds) {
    if (nowMilliseconds <= lastMilliseconds_) return 0;
    owedUnits_ += (nowMilliseconds - lastMilliseconds_) * static_cast<std::uint64_t>(framesPerSecond_);
    lastMilliseconds_ = nowMilliseconds;
    const std::uint64_t due = owedUnits_ / unitsPerFrame;
    // After a long stall the excess and the remainder are dropped, so the game falls behind
    // instead of racing to catch up.
    if (due > static_cast<std::uint64_t>(maximumFramesPerTurn_)) {
        owedUnits_ = 0;
        return maximumFramesPerTurn_;
    }
    owedUnits_ -= due * unitsPerFrame;
    return static_cast<int>(due);
}

std::uint32_t FrameClock::millisecondsUntilNextFrame(std::uint64_t nowMilliseconds) const {
    const std::uint64_t elapsed = nowMilliseconds > lastMilliseconds_ ? nowMilliseconds - lastMilliseconds_ : 0;
    const std::uint64_t owed = owedUnits_ + elapsed * static_cast<std::uint64_t>(framesPerSecond_);
    if (owed >= unitsPerFrame) return 0;
    // Rounded up: waking early would find no frame due.
    const std::uint64_t missing = unitsPerFrame - owed;
    // With 30 frames per second and 100 units missing, 129 / 30 gives 4 ms; 3 ms would bring only
    // 90 units.
    return static_cast<std::uint32_t>((missing + framesPerSecond_ - 1) / framesPerSecond_);
}

// Time before this moment, such as a pause, yields no frames.
void FrameClock::restart(std::uint64_t nowMilliseconds) {
    lastMilliseconds_ = nowMilliseconds;
    owedUnits_ = 0;
}

}  // namespace platform
