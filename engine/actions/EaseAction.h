/*
 * Declares a wrapper that is itself an interval action, so an eased action can be put in a
 * sequence, repeated or eased again.
 */
#pragma once

#include <memory>

#include "engine/actions/Action.h"
#include "engine/actions/Easing.h"

namespace engine {

/// Runs an action with its progress passed through an easing curve.
class EaseAction : public IntervalAction {
public:
    static std::unique_ptr<EaseAction> make(std::unique_ptr<IntervalAction> action, easing::Function curve);
    EaseAction(std::unique_ptr<IntervalAction> action, easing::Function curve);

    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;
    void cancel() override;

private:
    // Owned here and driven only through update(); its own step() is not called by this class.
    std::unique_ptr<IntervalAction> action_;
    // A plain function pointer, so a lambda with captures does not fit. The constructor ensures it
    // is not null.
    easing::Function curve_;
};

/// Shorthands for the curves the game uses.
std::unique_ptr<EaseAction> easeCubicIn(std::unique_ptr<IntervalAction> action);
std::unique_ptr<EaseAction> easeCubicOut(std::unique_ptr<IntervalAction> action);
std::unique_ptr<EaseAction> easeCubicInOut(std::unique_ptr<IntervalAction> action);
std::unique_ptr<EaseAction> easeExponentialInOut(std::unique_ptr<IntervalAction> action);
std::unique_ptr<EaseAction> easeBounceInOut(std::unique_ptr<IntervalAction> action);

}  // namespace engine
