#pragma once

#include <optional>

#include "engine/input/Touch.h"

namespace engine {

/// The one touch that holds something (a dragged tool, a held button) from the touch that takes
/// it until that touch lifts: the moves and the lift of another finger are not its.
class TouchHolder {
public:
    /// `touch` holds it from now on.
    void take(const Touch& touch) { holder_ = touch.id(); }
    /// Whether some touch holds it.
    bool isHeld() const { return holder_.has_value(); }
    /// Whether `touch` is the one that holds it.
    bool isHeldBy(const Touch& touch) const { return holder_ == touch.id(); }
    /// Lets it go, whichever touch held it.
    void release() { holder_.reset(); }
    /// Lets it go when `touch` holds it; true when it did.
    bool releaseBy(const Touch& touch) {
        if (!isHeldBy(touch)) return false;
        holder_.reset();
        return true;
    }

private:
    std::optional<int> holder_;
};

}  // namespace engine
