/*
 * Carries out the immediate actions, on the target node or through a stored function.
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace engine {

std::unique_ptr<CallFunc> CallFunc::make(std::function<void()> function) {
    return std::make_unique<CallFunc>(std::move(function));
}

void CallFunc::perform() {
    // Calling an empty std::function would throw, so it is skipped.
    if (function_) function_();
}

void Show::perform() { target_->setVisible(true); }

void Hide::perform() { target_->setVisible(false); }

void RemoveSelf::perform() { target_->removeFromParent(); }

}  // namespace engine
