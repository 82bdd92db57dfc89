/*
 * Turns one stream of progress into calls on child actions: in turn, side by side, or repeated.
 * Sequence, Spawn and Repeat fix their duration from their children at construction; their
 * update() converts overall progress into time or rounds, then into each child's own progress.
 * RepeatForever has no duration and is driven by step() in seconds instead. A child must get
 * startWithTarget() before its first update(). The loops read cancelled_ again between children,
 * because a child's update can run a call-back that cancels the whole.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Sequence -------------------------------------------------------------------------------------

float Sequence::totalDuration(const FiniteActions& actions) {
    float total = 0;
    for (const auto& action : actions) total += action->duration();
    return total;
}

// The base is initialised first, so totalDuration() reads the vector before it is moved into
// actions_. Start times are running sums: durations 1, 0 and 2 give starts 0, 1 and 1, and a total
// of 3.
Sequence::Sequence(FiniteActions actions)
    : IntervalAction(totalDuration(actions)), actions_(std::move(actions)) {
    double start = 0;
    for (const auto& action : actions_) {
        startTimes_.push_back(start);
        start += action->duration();
    }
}

void Sequence::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // -1 means that no child has started. Children start only when reached, so each one reads the
    // node as the previous one left it.
    current_ = -1;
}

// The action running at `time`: the last one that has started by then, so that actions of no
// duration at that moment are passed (and performed) on the way.
int Sequence::indexAt(double time) const {
    int index = 0;
    for (int candidate = 0; candidate < static_cast<int>(actions_.size()); ++candidate) {
        // The tolerance lets a time that rounding left just short of a start count as having
        // reached it. With starts 0, 1 and 1, time 1 gives index 2.
        if (startTimes_[candidate] <= time + timeTolerance) index = candidate;
    }
    return index;
}

void Sequence::finishChild(int index) {
    // The closing update(1) brings the child to its end value even when a long frame jumped past
    // it.
    actions_[index]->update(1);
    actions_[index]->stop();
}

void Sequence::startChild(int index) {
    current_ = index;
    actions_[index]->startWithTarget(target_);
}

void Sequence::update(float progress) {
    if (actions_.empty() || cancelled_) return;
    double time = static_cast<double>(progress) * duration();
    int wanted = indexAt(time);
    if (wanted > current_) {
        if (current_ >= 0) finishChild(current_);
        // Children that begin and end within this frame still run in full. With durations 1, 0 and
        // 2, going from time 0.5 to 1.2 finishes child 0, runs child 1 whole, and starts child 2
        // at (1.2 - 1) / 2 = 0.1.
        for (int passed = current_ + 1; passed < wanted && !cancelled_; ++passed) {
            startChild(passed);
            finishChild(passed);
        }
        if (cancelled_) return;
        startChild(wanted);
    } else if (wanted < current_) {
        // An easing that swings back re-enters an earlier action from its start.
        actions_[current_]->stop();
        startChild(wanted);
    }
    const auto& action = actions_[wanted];
    float local = action->duration() > 0
                      ? static_cast<float>((time - startTimes_[wanted]) / action->duration())
                      : 1.0f;
    // At the end exactly 1 is passed, whatever the division rounds to. The clamp covers a child
    // picked slightly early through the tolerance, whose local progress would be negative.
    action->update(progress >= 1 ? 1.0f : std::clamp(local, 0.0f, 1.0f));
}

void Sequence::stop() {
    if (current_ >= 0) actions_[current_]->stop();
}

void Sequence::cancel() {
    IntervalAction::cancel();
    for (auto& action : actions_) action->cancel();
}

// Spawn ----------------------------------------------------------------------------------------

float Spawn::longestDuration(const FiniteActions& actions) {
    float longest = 0;
    for (const auto& action : actions) longest = std::max(longest, action->duration());
    return longest;
}

Spawn::Spawn(FiniteActions actions) : IntervalAction(longestDuration(actions)), actions_(std::move(actions)) {}

void Spawn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    for (auto& action : actions_) action->startWithTarget(target);
}

void Spawn::update(float progress) {
    double time = static_cast<double>(progress) * duration();
    for (auto& action : actions_) {
        if (cancelled_) return;
        // With durations 1 and 2, progress 0.75 is time 1.5: the first child gets 1 and the second
        // 0.75. A child that has ended keeps getting 1 on later updates. Only the upper side is
        // limited, so negative progress reaches children that have a duration.
        float local = action->duration() > 0 ? static_cast<float>(time / action->duration()) : 1.0f;
        action->update(progress >= 1 ? 1.0f : std::min(local, 1.0f));
    }
}

void Spawn::stop() {
    for (auto& action : actions_) action->stop();
}

void Spawn::cancel() {
    IntervalAction::cancel();
    for (auto& action : actions_) action->cancel();
}

// Repeat ---------------------------------------------------------------------------------------

std::unique_ptr<Repeat> Repeat::make(std::unique_ptr<FiniteTimeAction> action, int times) {
    return std::make_unique<Repeat>(std::move(action), times);
}

// The action must not be null, as its duration is read here, before the move. Negative counts
// become 0, which makes update() do nothing.
Repeat::Repeat(std::unique_ptr<FiniteTimeAction> action, int times)
    : IntervalAction(action->duration() * static_cast<float>(std::max(times, 0))),
      action_(std::move(action)),
      times_(std::max(times, 0)) {}

void Repeat::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    round_ = 0;
    if (times_ > 0) action_->startWithTarget(target);
}

void Repeat::update(float progress) {
    if (times_ == 0 || cancelled_) return;
    double rounds = static_cast<double>(progress) * times_;
    // With 3 times, progress 0.5 is 1.5 rounds, so round 1 runs at 0.5. Progress 1 is 3 rounds,
    // capped at index 2, so the last round ends at 1 instead of a fourth one starting.
    int wanted = std::min(static_cast<int>(std::floor(rounds + timeTolerance)), times_ - 1);
    while (round_ < wanted && !cancelled_) {
        action_->update(1);
        action_->stop();
        ++round_;
        // Each restart lets the action read the node afresh, so a MoveBy of 10 repeated 3 times
        // moves 30. round_ only grows: progress that swings back into an earlier round holds the
        // present one at 0.
        action_->startWithTarget(target_);
    }
    if (cancelled_) return;
    float local = progress >= 1 ? 1.0f : std::clamp(static_cast<float>(rounds - round_), 0.0f, 1.0f);
    action_->update(local);
}

void Repeat::stop() { action_->stop(); }

void Repeat::cancel() {
    IntervalAction::cancel();
    action_->cancel();
}

// RepeatForever --------------------------------------------------------------------------------

std::unique_ptr<RepeatForever> RepeatForever::make(std::unique_ptr<IntervalAction> action) {
    return std::make_unique<RepeatForever>(std::move(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    action_->startWithTarget(target);
}

void RepeatForever::step(float seconds) {
    action_->step(seconds);
    // An action without duration would restart without end within one frame.
    if (action_->duration() <= 0) return;
    while (action_->isDone() && !cancelled_) {
        // The time beyond the end is read before the restart and fed to the next round, so rounds
        // don't drift with the frame rate. A frame longer than several rounds goes through this
        // loop several times.
        double leftOver = action_->overshoot();
        action_->stop();
        action_->startWithTarget(target_);
        action_->step(static_cast<float>(leftOver));
    }
}

void RepeatForever::stop() { action_->stop(); }

void RepeatForever::cancel() {
    Action::cancel();
    action_->cancel();
}

}  // namespace engine
