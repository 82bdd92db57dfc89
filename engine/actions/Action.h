#pragma once

#include <memory>

namespace engine {

class Node;

/// Something a node does over time: started on a target, stepped once a frame while the target
/// runs, and done at some point (or never).
class Action {
public:
    virtual ~Action() = default;

    /// Binds the action to its node and captures the node's starting values.
    virtual void startWithTarget(Node* target);
    /// Advances by one frame's time (seconds).
    virtual void step(float seconds) = 0;
    virtual bool isDone() const = 0;
    /// Ends the action where it is.
    virtual void stop() {}
    /// Marks the action and everything it contains as cancelled: no further step or call-back runs.
    virtual void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

    Node* target() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

protected:
    Node* target_ = nullptr;
    bool cancelled_ = false;

private:
    int tag_ = -1;
};

/// An action with a known length, driven by its progress from 0 to 1.
class FiniteTimeAction : public Action {
public:
    /// Length in seconds.
    float duration() const { return duration_; }
    /// Applies the state at `progress` (0 at the start, 1 at the end; eased values may leave 0..1).
    virtual void update(float progress) = 0;

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration < 0 ? 0 : duration) {}

private:
    float duration_;
};

/// A finite action that spreads its progress over its duration.
class IntervalAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float seconds) override;
    bool isDone() const override;
    /// Seconds run past the end in the last step (0 while running).
    double overshoot() const;

protected:
    explicit IntervalAction(float duration) : FiniteTimeAction(duration) {}

private:
    double elapsed_ = 0;
};

/// A finite action without duration: it does its work once, at its first step.
class InstantAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float seconds) override;
    bool isDone() const override { return done_; }
    /// Does the work, once per start.
    void update(float progress) override;

protected:
    InstantAction() : FiniteTimeAction(0) {}
    virtual void perform() = 0;

private:
    bool done_ = false;
};

/// Times within this many seconds count as equal, so that sums of frame steps meet their ends.
inline constexpr double timeTolerance = 1e-6;

}  // namespace engine
