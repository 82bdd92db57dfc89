#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

/// Calls functions at intervals under a key per node, while the node is running.
class Scheduler {
public:
    using Function = std::function<void(float elapsedSeconds)>;

    /// Calls `function` every `interval` seconds (every frame for 0) for `target` under `key`;
    /// a call already scheduled under that key is replaced. A null target runs always.
    void schedule(const Node* target, const std::string& key, float interval, Function function);
    void unschedule(const Node* target, const std::string& key);
    void unscheduleAllFor(const Node* target);
    void unscheduleAll();
    bool isScheduled(const Node* target, const std::string& key) const;

    /// Advances every scheduled call by `seconds`; a call that is due runs once.
    void update(float seconds);

private:
    struct Entry {
        const Node* target;
        std::string key;
        float interval;
        Function function;
        double elapsed = 0;
        bool removed = false;
    };
    void compact();

    std::vector<Entry> entries_;
    bool updating_ = false;
};

}  // namespace engine
