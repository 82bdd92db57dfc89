#pragma once

#include <array>
#include <functional>
#include <memory>

#include "engine/input/Touch.h"

namespace engine {

class Node;
class PhysicsBody;

/// Key codes the game listens for; the phone's back key arrives as `back`.
enum class KeyCode : int {
    none = 0,
    back = 6,
    backspace = 7,
    enter = 35,
    space = 59,
};

/// One accelerometer reading, in units of gravity.
struct Acceleration {
    double x = 0, y = 0, z = 0;
    /// Seconds of game time.
    double timestamp = 0;
};

/// A receiver of input events, registered with the event dispatcher either for a node (priority
/// from the drawing order: topmost first) or with a fixed priority (lower first, before all nodes).
class EventListener {
public:
    virtual ~EventListener() = default;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    std::uint64_t registration_ = 0;
    bool registered_ = false;
    bool enabled_ = true;
};

/// Receives touches one by one. A touch that `onTouchBegan` claims (returns true for) is followed
/// by moved, ended or cancelled for this listener; with swallowing on, no listener below sees it.
class TouchListener : public EventListener {
public:
    static std::shared_ptr<TouchListener> make() { return std::make_shared<TouchListener>(); }

    std::function<bool(Touch&)> onTouchBegan;
    std::function<void(Touch&)> onTouchMoved;
    std::function<void(Touch&)> onTouchEnded;
    std::function<void(Touch&)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool swallowsTouches() const { return swallowTouches_; }

    bool hasClaimed(int touchId) const;

private:
    friend class EventDispatcher;
    static constexpr int maximumClaims = 10;
    bool claim(int touchId);
    void release(int touchId);

    bool swallowTouches_ = false;
    std::array<int, maximumClaims> claimed_{};
    int claimedCount_ = 0;
};

/// Receives key presses and releases.
class KeyListener : public EventListener {
public:
    static std::shared_ptr<KeyListener> make() { return std::make_shared<KeyListener>(); }

    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
};

/// Receives accelerometer readings.
class AccelerationListener : public EventListener {
public:
    static std::shared_ptr<AccelerationListener> make() { return std::make_shared<AccelerationListener>(); }

    std::function<void(const Acceleration&)> onAcceleration;
};

/// Two bodies of a physics world whose shapes touch.
struct PhysicsContact {
    PhysicsBody* bodyA = nullptr;
    PhysicsBody* bodyB = nullptr;
};

/// Hears the contacts of physics worlds. A contact that `onContactBegin` rejects (returns false
/// for) is ignored until the bodies part; one that `onContactPreSolve` rejects is ignored for this
/// step; accepted contacts are solved and then told to `onContactPostSolve`.
class PhysicsContactListener : public EventListener {
public:
    static std::shared_ptr<PhysicsContactListener> make() { return std::make_shared<PhysicsContactListener>(); }

    std::function<bool(PhysicsContact&)> onContactBegin;
    std::function<bool(PhysicsContact&)> onContactPreSolve;
    std::function<void(PhysicsContact&)> onContactPostSolve;
};

}  // namespace engine
