#include "engine/input/EventDispatcher.h"

#include <algorithm>

#include "engine/scene/DrawingOrder.h"
#include "engine/scene/Node.h"

namespace engine {

// Listeners --------------------------------------------------------------------------------------

bool TouchListener::hasClaimed(int touchId) const {
    return std::find(claimed_.begin(), claimed_.begin() + claimedCount_, touchId) != claimed_.begin() + claimedCount_;
}

bool TouchListener::claim(int touchId) {
    if (hasClaimed(touchId)) return true;
    if (claimedCount_ == maximumClaims) return false;
    claimed_[claimedCount_++] = touchId;
    return true;
}

void TouchListener::release(int touchId) {
    auto end = claimed_.begin() + claimedCount_;
    auto found = std::find(claimed_.begin(), end, touchId);
    if (found == end) return;
    *found = *(end - 1);
    --claimedCount_;
}

// Registration -----------------------------------------------------------------------------------

void EventDispatcher::add(std::shared_ptr<EventListener> listener) {
    if (!listener || listener->registered_) return;
    listener->registered_ = true;
    listener->registration_ = nextRegistration_++;
    registrations_.push_back({std::move(listener)});
}

void EventDispatcher::addListener(std::shared_ptr<EventListener> listener, Node* node) {
    if (!listener || !node) return;
    listener->node_ = node;
    add(std::move(listener));
}

void EventDispatcher::addListener(std::shared_ptr<EventListener> listener, int fixedPriority) {
    if (!listener) return;
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    add(std::move(listener));
}

void EventDispatcher::removeListener(EventListener* listener) {
    for (Registration& registration : registrations_) {
        if (registration.listener.get() != listener) continue;
        registration.removed = true;
        registration.listener->registered_ = false;
    }
    compact();
}

void EventDispatcher::removeListenersFor(const Node* node) {
    for (Registration& registration : registrations_) {
        if (registration.listener->node_ != node || registration.removed) continue;
        registration.removed = true;
        registration.listener->registered_ = false;
    }
    compact();
}

void EventDispatcher::removeAllListeners() {
    for (Registration& registration : registrations_) {
        registration.removed = true;
        registration.listener->registered_ = false;
    }
    compact();
}

std::size_t EventDispatcher::listenerCount() const {
    return static_cast<std::size_t>(std::count_if(registrations_.begin(), registrations_.end(),
                                                  [](const Registration& registration) { return !registration.removed; }));
}

void EventDispatcher::compact() {
    if (dispatchDepth_ > 0) return;
    std::erase_if(registrations_, [](const Registration& registration) { return registration.removed; });
}

// Ordering ---------------------------------------------------------------------------------------

template <typename T>
void EventDispatcher::collect(std::vector<std::shared_ptr<EventListener>>& ordered) {
    ordered.clear();
    for (const Registration& registration : registrations_) {
        EventListener* listener = registration.listener.get();
        if (registration.removed || !listener->enabled_ || !dynamic_cast<T*>(listener)) continue;
        if (listener->node_ && !listener->node_->isRunning()) continue;
        ordered.push_back(registration.listener);
    }
    if (activeScene_) assignDrawingOrder(*activeScene_);
    std::sort(ordered.begin(), ordered.end(), [](const auto& left, const auto& right) {
        const Node* leftNode = left->node_;
        const Node* rightNode = right->node_;
        if (!leftNode || !rightNode) {
            if (leftNode != rightNode) return leftNode == nullptr;  // fixed priorities first
            if (left->fixedPriority_ != right->fixedPriority_) return left->fixedPriority_ < right->fixedPriority_;
            return left->registration_ < right->registration_;
        }
        if (leftNode != rightNode) return drawnAbove(*leftNode, *rightNode);
        return left->registration_ < right->registration_;
    });
}

// Touches ----------------------------------------------------------------------------------------

EventDispatcher::ActiveTouch* EventDispatcher::findTouch(int touchId) {
    for (ActiveTouch& active : touches_) {
        if (active.used && active.id == touchId) return &active;
    }
    return nullptr;
}

EventDispatcher::ActiveTouch* EventDispatcher::startTouch(int touchId, Vec2 location) {
    ActiveTouch* slot = findTouch(touchId);
    if (!slot) {
        auto freeSlot = std::find_if(touches_.begin(), touches_.end(), [](const ActiveTouch& active) { return !active.used; });
        if (freeSlot == touches_.end()) return nullptr;
        slot = &*freeSlot;
    }
    *slot = {touchId, true, Touch(touchId, location)};
    return slot;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int touchId, Vec2 location) {
    ActiveTouch* active = phase == TouchPhase::began ? startTouch(touchId, location) : findTouch(touchId);
    if (!active) return;
    if (phase != TouchPhase::began) active->touch.moveTo(location);

    std::vector<std::shared_ptr<EventListener>> overflow;
    auto& ordered = dispatchDepth_ < static_cast<int>(buffers_.size()) ? buffers_[dispatchDepth_] : overflow;
    ++dispatchDepth_;
    collect<TouchListener>(ordered);
    // Handlers get their own copy: a nested event for the same id must not move it under them.
    Touch touch = active->touch;
    if (phase == TouchPhase::began) {
        deliverBegan(touch, ordered);
    } else {
        deliverFollowUp(phase, touch, ordered);
    }
    ordered.clear();
    --dispatchDepth_;
    compact();
    if (phase == TouchPhase::ended || phase == TouchPhase::cancelled) {
        if (ActiveTouch* finished = findTouch(touchId)) finished->used = false;
    }
}

void EventDispatcher::deliverBegan(Touch& touch, std::vector<std::shared_ptr<EventListener>>& ordered) {
    // A new touch with a known id starts afresh for every listener.
    for (auto& entry : ordered) static_cast<TouchListener*>(entry.get())->release(touch.id());
    for (auto& entry : ordered) {
        auto* listener = static_cast<TouchListener*>(entry.get());
        if (!listener->registered_ || !listener->onTouchBegan) continue;
        if (!listener->onTouchBegan(touch)) continue;
        listener->claim(touch.id());
        if (listener->swallowTouches_) return;
    }
}

void EventDispatcher::deliverFollowUp(TouchPhase phase, Touch& touch, std::vector<std::shared_ptr<EventListener>>& ordered) {
    for (auto& entry : ordered) {
        auto* listener = static_cast<TouchListener*>(entry.get());
        if (!listener->registered_ || !listener->hasClaimed(touch.id())) continue;
        bool finishing = phase != TouchPhase::moved;
        if (finishing) listener->release(touch.id());
        const auto& handler = phase == TouchPhase::moved   ? listener->onTouchMoved
                              : phase == TouchPhase::ended ? listener->onTouchEnded
                                                           : listener->onTouchCancelled;
        if (handler) handler(touch);
        if (listener->swallowTouches_) return;
    }
}

// Keys and the accelerometer ---------------------------------------------------------------------

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    std::vector<std::shared_ptr<EventListener>> ordered;
    ++dispatchDepth_;
    collect<KeyListener>(ordered);
    for (auto& entry : ordered) {
        auto* listener = static_cast<KeyListener*>(entry.get());
        if (!listener->registered_) continue;
        const auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (handler) handler(code);
    }
    --dispatchDepth_;
    compact();
}

void EventDispatcher::dispatchAcceleration(const Acceleration& acceleration) {
    std::vector<std::shared_ptr<EventListener>> ordered;
    ++dispatchDepth_;
    collect<AccelerationListener>(ordered);
    for (auto& entry : ordered) {
        auto* listener = static_cast<AccelerationListener*>(entry.get());
        if (listener->registered_ && listener->onAcceleration) listener->onAcceleration(acceleration);
    }
    --dispatchDepth_;
    compact();
}

// Physics contacts -------------------------------------------------------------------------------

bool EventDispatcher::deliverContact(const std::function<bool(PhysicsContactListener&)>& hear) {
    std::vector<std::shared_ptr<EventListener>> ordered;
    ++dispatchDepth_;
    collect<PhysicsContactListener>(ordered);
    bool accepted = true;
    for (auto& entry : ordered) {
        auto* listener = static_cast<PhysicsContactListener*>(entry.get());
        if (listener->registered_ && !hear(*listener)) accepted = false;
    }
    --dispatchDepth_;
    compact();
    return accepted;
}

bool EventDispatcher::dispatchContactBegin(PhysicsContact& contact) {
    return deliverContact([&contact](PhysicsContactListener& listener) {
        return !listener.onContactBegin || listener.onContactBegin(contact);
    });
}

bool EventDispatcher::dispatchContactPreSolve(PhysicsContact& contact) {
    return deliverContact([&contact](PhysicsContactListener& listener) {
        return !listener.onContactPreSolve || listener.onContactPreSolve(contact);
    });
}

void EventDispatcher::dispatchContactPostSolve(PhysicsContact& contact) {
    deliverContact([&contact](PhysicsContactListener& listener) {
        if (listener.onContactPostSolve) listener.onContactPostSolve(contact);
        return true;
    });
}

}  // namespace engine
