#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/input/EventListeners.h"

namespace engine {

class Node;

/// The phase of a touch event.
enum class TouchPhase { began, moved, ended, cancelled };

/// Hands input events to listeners in priority order. Listeners may be added or removed, all of
/// them too, from inside a handler; a removed listener gets no further event.
class EventDispatcher {
public:
    /// Registers a listener for a node; it hears events while the node is running.
    void addListener(std::shared_ptr<EventListener> listener, Node* node);
    /// Registers a listener with a fixed priority (lower values first, before every node).
    void addListener(std::shared_ptr<EventListener> listener, int fixedPriority);
    void removeListener(EventListener* listener);
    void removeListenersFor(const Node* node);
    /// Removes every listener of every screen.
    void removeAllListeners();
    std::size_t listenerCount() const;

    /// Delivers one touch event at a design point.
    void dispatchTouch(TouchPhase phase, int touchId, Vec2 location);
    void dispatchKey(KeyCode code, bool pressed);
    void dispatchAcceleration(const Acceleration& acceleration);
    /// Asks every contact listener about bodies that start touching; false when any rejects.
    bool dispatchContactBegin(PhysicsContact& contact);
    /// Asks every contact listener about a touching contact before it is solved; false when any rejects.
    bool dispatchContactPreSolve(PhysicsContact& contact);
    /// Tells every contact listener that a contact was solved.
    void dispatchContactPostSolve(PhysicsContact& contact);

    /// The scene whose nodes' listeners receive events; the director sets it.
    void setActiveScene(Node* scene) { activeScene_ = scene; }

private:
    struct Registration {
        std::shared_ptr<EventListener> listener;
        bool removed = false;
    };
    struct ActiveTouch {
        int id = 0;
        bool used = false;
        Touch touch;
    };

    void add(std::shared_ptr<EventListener> listener);
    void compact();
    /// Fills `ordered` with the listeners of type T that may hear events now, highest priority first.
    template <typename T>
    void collect(std::vector<std::shared_ptr<EventListener>>& ordered);
    ActiveTouch* findTouch(int touchId);
    ActiveTouch* startTouch(int touchId, Vec2 location);
    void deliverBegan(Touch& touch, std::vector<std::shared_ptr<EventListener>>& ordered);
    /// Calls `hear` for each contact listener that may hear events now; true when all accept.
    bool deliverContact(const std::function<bool(PhysicsContactListener&)>& hear);
    void deliverFollowUp(TouchPhase phase, Touch& touch, std::vector<std::shared_ptr<EventListener>>& ordered);

    std::vector<Registration> registrations_;
    std::uint64_t nextRegistration_ = 0;
    int dispatchDepth_ = 0;
    Node* activeScene_ = nullptr;
    std::array<ActiveTouch, 10> touches_{};
    // One buffer for each level of nested dispatch, kept to avoid allocating per event.
    std::array<std::vector<std::shared_ptr<EventListener>>, 4> buffers_;
};

}  // namespace engine
