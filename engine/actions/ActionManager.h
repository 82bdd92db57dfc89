#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Action;
class Node;

/// Steps every running action once a frame. Actions of nodes that are not running wait.
/// Removal during a step only marks an action; it is released after the step, so an action may
/// stop itself, its node's other actions, or all of them from a call-back.
class ActionManager {
public:
    /// Starts `action` on `target` and keeps it; returns it.
    Action* add(std::unique_ptr<Action> action, Node* target);
    void remove(Action* action);
    void removeAllFor(const Node* target);
    void removeByTag(const Node* target, int tag);
    void removeAll();
    int countFor(const Node* target) const;
    /// The first action still under way on `target` that `matches` accepts, or null.
    Action* findFor(const Node* target, const std::function<bool(const Action&)>& matches) const;

    /// Advances every action that existed when the frame began by `seconds`.
    void update(float seconds);

private:
    struct Entry {
        Node* target;
        std::unique_ptr<Action> action;
        bool removed = false;
    };
    void markRemoved(Entry& entry);
    void compact();

    std::vector<Entry> entries_;
    bool updating_ = false;
};

}  // namespace engine
