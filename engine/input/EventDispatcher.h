#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/input/EventListeners.h"

namespace engine {

class Node;

/// The phase of a touch event.
enum class TouchPhase { began, moved, ended, cancelled };

/// Hands input events to listeners in priority order. Listeners may be added or removed, all of
/// them too, from inside a handler; a removed listener gets no further event.
///
/// The priority order is kept between events and rebuilt only when the listeners or the scene
/// tree's drawing order have changed. A moved, ended or cancelled touch goes straight to the
/// listeners that claimed it, in the order in which they claimed it.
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
    void setActiveScene(Node* scene);

private:
    struct Registration {
        std::shared_ptr<EventListener> listener;
        /// The listener's registration number when this entry was made (a listener removed and
        /// added again gets a new one).
        std::uint64_t number = 0;
        bool removed = false;
    };
    /// The listeners of each kind, highest priority first, enabled or not.
    struct Order {
        std::vector<TouchListener*> touch;
        std::vector<KeyListener*> key;
        std::vector<AccelerationListener*> acceleration;
        std::vector<PhysicsContactListener*> contact;
    };
    struct ActiveTouch {
        int id = 0;
        bool used = false;
        Touch touch;
        /// The listeners that claimed this touch, in the order they claimed it.
        std::vector<TouchListener*> claimants;
    };

    void add(std::shared_ptr<EventListener> listener);
    /// The registration with this number, removed or not; null once compacted away.
    Registration* findRegistration(std::uint64_t registration);
    void markRemoved(Registration& registration);
    void compact();
    /// The kept order, rebuilt first when it is out of date; a nested event that finds it out of
    /// date builds its own into `nested` instead, as the outer event is still reading the kept one.
    const Order& currentOrder(Order& nested);
    void buildOrder(Order& order);
    ActiveTouch* findTouch(int touchId);
    ActiveTouch* startTouch(int touchId, Vec2 location);
    void deliverBegan(Touch& touch, ActiveTouch& active);
    void deliverFollowUp(TouchPhase phase, Touch& touch, ActiveTouch& active);
    /// Calls `hear` for each contact listener that may hear events now; true when all accept.
    bool deliverContact(const std::function<bool(PhysicsContactListener&)>& hear);

    std::vector<Registration> registrations_;
    std::size_t removedRegistrations_ = 0;
    /// The registration numbers of each node's listeners, so that a node's removal finds its own.
    std::unordered_map<const Node*, std::vector<std::uint64_t>> registrationsByNode_;
    std::uint64_t nextRegistration_ = 0;
    bool removalsPending_ = false;
    int dispatchDepth_ = 0;
    Node* activeScene_ = nullptr;
    std::array<ActiveTouch, 10> touches_{};

    // The kept order, valid while no listener was added or removed and the tree's drawing order
    // revision is the one it was built at. It is read, never rebuilt, while an event is dispatched.
    Order order_;
    bool listenersChanged_ = true;
    std::uint64_t orderRevision_ = 0;
    // Every listener, while an order is being built: kept to avoid allocating per build.
    std::vector<EventListener*> sortBuffer_;
    // The claimants of a touch being delivered: handlers may change the touch's own list.
    std::array<std::vector<TouchListener*>, 4> claimantBuffers_;
};

}  // namespace engine
