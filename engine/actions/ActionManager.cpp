/*
 * Keeps actions with their targets in one list and steps them in the order they were added.
 * Removal has two stages: entries are marked, then compact erases them, though not while update is
 * walking the list, so call-backs may add or remove actions mid-frame. Marked entries are passed
 * over when stepping, counting and searching.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

Action* ActionManager::add(std::unique_ptr<Action> action, Node* target) {
    if (!action || !target) return nullptr;
    Action* added = action.get();
    action->startWithTarget(target);
    entries_.push_back({target, std::move(action)});
    return added;
}

// Cancels at once because, during update, the entry stays in the list and its action may be in the
// middle of its own step.
void ActionManager::markRemoved(Entry& entry) {
    if (entry.removed) return;
    entry.removed = true;
    entry.action->cancel();
}

void ActionManager::remove(Action* action) {
    for (Entry& entry : entries_) {
        if (entry.action.get() == action) markRemoved(entry);
    }
    compact();
}

void ActionManager::removeAllFor(const Node* target) {
    for (Entry& entry : entries_) {
        if (entry.target == target) markRemoved(entry);
    }
    compact();
}

void ActionManager::removeByTag(const Node* target, int tag) {
    for (Entry& entry : entries_) {
        if (entry.target == target && entry.action->tag() == tag) markRemoved(entry);
    }
    compact();
}

void ActionManager::removeAll() {
    for (Entry& entry : entries_) markRemoved(entry);
    compact();
}

int ActionManager::countFor(const Node* target) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [target](const Entry& entry) {
        return entry.target == target && !entry.removed;
    }));
}

Action* ActionManager::findFor(const Node* target, const std::function<bool(const Action&)>& matches) const {
    for (const Entry& entry : entries_) {
        if (entry.target == target && !entry.removed && matches(*entry.action)) return entry.action.get();
    }
    return nullptr;
}

void ActionManager::update(float seconds) {
    updating_ = true;
    // Actions added by call-backs during this frame start stepping in the next one.
    std::size_t count = entries_.size();
    for (std::size_t index = 0; index < count; ++index) {
        Entry& entry = entries_[index];
        // Actions of a node that is not running stay listed without advancing.
        if (entry.removed || !entry.target->isRunning()) continue;
        entry.action->step(seconds);
        // The step may have added entries and moved the vector.
        Entry& stepped = entries_[index];
        // An action removed during its own step was already cancelled, so it gets no stop call.
        if (!stepped.removed && stepped.action->isDone()) {
            stepped.action->stop();
            stepped.removed = true;
        }
    }
    updating_ = false;
    compact();
}

// Erasing during update would shift entries under its index and could destroy the action being
// stepped; update calls this again after clearing the flag.
void ActionManager::compact() {
    if (updating_) return;
    std::erase_if(entries_, [](const Entry& entry) { return entry.removed; });
}

}  // namespace engine
