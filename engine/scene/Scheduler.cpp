/*
 * Keeps one list of timed calls, found by target and key, which update walks once per step. During
 * that walk removals only mark entries, and compact erases them afterwards, so a running call may
 * freely schedule or unschedule.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

void Scheduler::schedule(const Node* target, const std::string& key, float interval, Function function) {
    for (Entry& entry : entries_) {
        if (entry.removed || entry.target != target || entry.key != key) continue;
        // The elapsed time is kept: a call replaced 0.6 s into a 1 s interval is due 0.4 s later.
        entry.interval = interval;
        entry.function = std::move(function);
        return;
    }
    entries_.push_back({target, key, interval, std::move(function)});
}

void Scheduler::unschedule(const Node* target, const std::string& key) {
    for (Entry& entry : entries_) {
        if (entry.target == target && entry.key == key) entry.removed = true;
    }
    compact();
}

void Scheduler::unscheduleAllFor(const Node* target) {
    for (Entry& entry : entries_) {
        if (entry.target == target) entry.removed = true;
    }
    compact();
}

void Scheduler::unscheduleAll() {
    for (Entry& entry : entries_) entry.removed = true;
    compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return !entry.removed && entry.target == target && entry.key == key;
    });
}

void Scheduler::update(float seconds) {
    updating_ = true;
    // Fixed beforehand, so calls scheduled during the walk start with the next update.
    std::size_t count = entries_.size();
    for (std::size_t index = 0; index < count; ++index) {
        Entry& entry = entries_[index];
        if (entry.removed || (entry.target && !entry.target->isRunning())) continue;
        entry.elapsed += seconds;
        // Example: with interval 0.5, an update of 1.2 runs the call once with 1.2 and leaves 0.7,
        // so it is due again at the next update.
        if (entry.elapsed + timeTolerance < entry.interval) continue;
        float elapsed = static_cast<float>(entry.elapsed);
        // Keep the cadence: the remainder counts towards the next call.
        entry.elapsed = entry.interval > 0 ? std::max(0.0, entry.elapsed - entry.interval) : 0.0;
        // Entry is not used after this, since scheduling inside the call may reallocate entries_.
        Function function = entry.function;  // the call may unschedule or replace itself
        function(elapsed);
    }
    updating_ = false;
    compact();
}

void Scheduler::compact() {
    if (updating_) return;
    std::erase_if(entries_, [](const Entry& entry) { return entry.removed; });
}

}  // namespace engine
