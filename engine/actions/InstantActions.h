/*
 * Declares actions that do their whole work in a single perform() call, which makes them usable as
 * steps between timed actions in a sequence.
 */
#pragma once

#include <functional>
#include <memory>

#include "engine/actions/Action.h"

namespace engine {

/// Calls a function.
class CallFunc : public InstantAction {
public:
    static std::unique_ptr<CallFunc> make(std::function<void()> function);
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}

protected:
    void perform() override;

private:
    // May be empty. It stays with the action and is called again if the action is repeated, so
    // whatever it captures by reference must live that long.
    std::function<void()> function_;
};

/// Makes the node visible.
class Show : public InstantAction {
public:
    static std::unique_ptr<Show> make() { return std::make_unique<Show>(); }

protected:
    void perform() override;
};

/// Hides the node.
class Hide : public InstantAction {
public:
    static std::unique_ptr<Hide> make() { return std::make_unique<Hide>(); }

protected:
    void perform() override;
};

/// Removes the node from its parent.
class RemoveSelf : public InstantAction {
public:
    static std::unique_ptr<RemoveSelf> make() { return std::make_unique<RemoveSelf>(); }

protected:
    void perform() override;
};

}  // namespace engine
