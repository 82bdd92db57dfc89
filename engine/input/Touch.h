#pragma once

#include "engine/base/Geometry.h"

namespace engine {

/// One finger (or the mouse) on the screen, in design points.
class Touch {
public:
    Touch() = default;
    Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}

    int id() const { return id_; }
    /// Where the touch is now (design points).
    Vec2 location() const { return location_; }
    /// Where it was at the event before.
    Vec2 previousLocation() const { return previous_; }
    /// Where it began.
    Vec2 startLocation() const { return start_; }

    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

}  // namespace engine
