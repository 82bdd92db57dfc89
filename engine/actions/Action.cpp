/*
 * Turns frame time into progress: interval actions accumulate seconds and pass the elapsed share
 * to update, while instant actions perform once per start.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) { target_ = target; }

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void IntervalAction::step(float seconds) {
    elapsed_ += seconds;
    // Within timeTolerance of the end, progress snaps to exactly 1; a zero duration also lands
    // here and never reaches the division.
    if (isDone() || duration() <= 0) {
        update(1);
        return;
    }
    update(static_cast<float>(std::clamp(elapsed_ / duration(), 0.0, 1.0)));
}

bool IntervalAction::isDone() const { return elapsed_ + timeTolerance >= duration(); }

double IntervalAction::overshoot() const { return std::max(0.0, elapsed_ - duration()); }

void InstantAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void InstantAction::step(float) { update(1); }

void InstantAction::update(float) {
    if (done_ || cancelled_) return;
    done_ = true;
    perform();
}

}  // namespace engine
