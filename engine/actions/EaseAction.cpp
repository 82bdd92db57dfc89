/*
 * Bends the progress of a wrapped action without changing its duration. Progress arrives in
 * update(), goes through the curve and on to the wrapped action, while start, stop and cancel are
 * forwarded to it.
 */
#include "engine/actions/EaseAction.h"

namespace engine {

std::unique_ptr<EaseAction> EaseAction::make(std::unique_ptr<IntervalAction> action, easing::Function curve) {
    return std::make_unique<EaseAction>(std::move(action), curve);
}

// A null curve falls back to linear, so an unknown name from easing::byName() plays uneased. The
// duration is read before the action is moved, so the action must not be null.
EaseAction::EaseAction(std::unique_ptr<IntervalAction> action, easing::Function curve)
    : IntervalAction(action->duration()), action_(std::move(action)), curve_(curve ? curve : easing::linear) {}

void EaseAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    action_->startWithTarget(target);
}

void EaseAction::update(float progress) {
    if (cancelled_) return;
    // The curve's result is passed on unclamped; a curve that leaves 0..1 makes the wrapped action
    // overshoot or swing back.
    action_->update(curve_(progress));
}

void EaseAction::stop() { action_->stop(); }

void EaseAction::cancel() {
    IntervalAction::cancel();
    action_->cancel();
}

std::unique_ptr<EaseAction> easeCubicIn(std::unique_ptr<IntervalAction> action) {
    return EaseAction::make(std::move(action), easing::cubicIn);
}

std::unique_ptr<EaseAction> easeCubicOut(std::unique_ptr<IntervalAction> action) {
    return EaseAction::make(std::move(action), easing::cubicOut);
}

std::unique_ptr<EaseAction> easeCubicInOut(std::unique_ptr<IntervalAction> action) {
    return EaseAction::make(std::move(action), easing::cubicInOut);
}

std::unique_ptr<EaseAction> easeExponentialInOut(std::unique_ptr<IntervalAction> action) {
    return EaseAction::make(std::move(action), easing::exponentialInOut);
}

std::unique_ptr<EaseAction> easeBounceInOut(std::unique_ptr<IntervalAction> action) {
    return EaseAction::make(std::move(action), easing::bounceInOut);
}

}  // namespace engine
