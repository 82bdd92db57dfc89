/*
 * Keeps the registered listeners and delivers touches, keys, acceleration and physics contacts to
 * them, fixed priorities first and then by the drawing order of their nodes. The sorted lists are
 * derived from the registrations and rebuilt when an event finds them out of date. Handlers may
 * add or remove listeners and send further events: `dispatchDepth_` counts the deliveries under
 * way, and while it is above zero a removal only marks its entry, which `compact` deals with
 * later. A touch is offered to listeners when it begins, and its later phases go only to those
 * that claimed it then.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>

#include "engine/scene/DrawingOrder.h"
#include "engine/scene/Node.h"

namespace engine {

// Listeners --------------------------------------------------------------------------------------

bool TouchListener::hasClaimed(int touchId) const {
    // Only the first `claimedCount_` entries are live; what lies behind them is left over from
    // released claims and must not be searched.
    return std::find(claimed_.begin(), claimed_.begin() + claimedCount_, touchId) != claimed_.begin() + claimedCount_;
}

bool TouchListener::claim(int touchId) {
    if (hasClaimed(touchId)) return true;
    // With all places taken the claim fails, and `deliverBegan` then leaves the listener out of
    // the touch although its handler accepted it.
    if (claimedCount_ == maximumClaims) return false;
    claimed_[claimedCount_++] = touchId;
    return true;
}

void TouchListener::release(int touchId) {
    auto end = claimed_.begin() + claimedCount_;
    auto found = std::find(claimed_.begin(), end, touchId);
    // The last id fills the gap, so the order of claims is not kept: releasing 3 from 3, 5, 7
    // leaves 7, 5.
    if (found == end) return;
    *found = *(end - 1);
    --claimedCount_;
}

// Registration -----------------------------------------------------------------------------------

void EventDispatcher::add(std::shared_ptr<EventListener> listener) {
    if (!listener || listener->registered_) return;
    listener->registered_ = true;
    // Numbers only grow and are never reused, so appending keeps `registrations_` sorted for the
    // binary search. A listener added again gets a new number and goes behind its equals.
    listener->registration_ = nextRegistration_++;
    if (listener->node_) registrationsByNode_[listener->node_].push_back(listener->registration_);
    // Copied first because the next line moves the listener away.
    std::uint64_t number = listener->registration_;
    registrations_.push_back({std::move(listener), number});
    listenersChanged_ = true;
}

void EventDispatcher::addListener(std::shared_ptr<EventListener> listener, Node* node) {
    // A listener already registered is turned away before its node is changed; otherwise
    // `removeListener` would look under the new node and leave its number behind under the old
    // one.
    if (!listener || !node || listener->registered_) return;
    listener->node_ = node;
    add(std::move(listener));
}

void EventDispatcher::addListener(std::shared_ptr<EventListener> listener, int fixedPriority) {
    if (!listener || listener->registered_) return;
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    add(std::move(listener));
}

EventDispatcher::Registration* EventDispatcher::findRegistration(std::uint64_t registration) {
    // Registrations are appended with growing numbers and compacting keeps their order.
    auto found = std::lower_bound(registrations_.begin(), registrations_.end(), registration,
                                  [](const Registration& entry, std::uint64_t number) { return entry.number < number; });
    // The search lands on the first number not below the one asked for: with 2 and 5 stored,
    // asking for 4 finds 5, which is not a match.
    if (found == registrations_.end() || found->number != registration) return nullptr;
    return &*found;
}

// The entry keeps its share of the listener until `compact` sweeps it, so raw pointers in a
// running delivery stay valid, while the cleared `registered_` stops further calls to it at once.
void EventDispatcher::markRemoved(Registration& registration) {
    if (registration.removed) return;
    registration.removed = true;
    registration.listener->registered_ = false;
    ++removedRegistrations_;
    listenersChanged_ = true;
    removalsPending_ = true;
}

void EventDispatcher::removeListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    Registration* registration = findRegistration(listener->registration_);
    if (!registration || registration->listener.get() != listener) return;
    if (const Node* node = listener->node_) {
        auto numbers = registrationsByNode_.find(node);
        if (numbers != registrationsByNode_.end()) {
            // `removeListenersFor` relies on this list holding just the node's current
            // registrations; an emptied list goes too, so that no entry outlives its node's last
            // listener.
            std::erase(numbers->second, listener->registration_);
            if (numbers->second.empty()) registrationsByNode_.erase(numbers);
        }
    }
    markRemoved(*registration);
    compact();
}

void EventDispatcher::removeListenersFor(const Node* node) {
    auto numbers = registrationsByNode_.find(node);
    if (numbers == registrationsByNode_.end()) return;
    // `markRemoved` leaves `registrationsByNode_` alone, so the list being walked does not change;
    // it is dropped as a whole afterwards.
    for (std::uint64_t number : numbers->second) {
        if (Registration* registration = findRegistration(number)) markRemoved(*registration);
    }
    registrationsByNode_.erase(numbers);
    compact();
}

void EventDispatcher::removeAllListeners() {
    for (Registration& registration : registrations_) markRemoved(registration);
    registrationsByNode_.clear();
    compact();
}

// Marked entries may still be in the list: 10 registrations with 3 marked count as 7.
std::size_t EventDispatcher::listenerCount() const { return registrations_.size() - removedRegistrations_; }

// Runs only between events, so that no delivery holds a pointer to a listener released here.
void EventDispatcher::compact() {
    // `removalsPending_` stays set when a nested event returns here, so the outermost one does the
    // work once its depth is back to zero.
    if (dispatchDepth_ > 0 || !removalsPending_) return;
    removalsPending_ = false;
    for (ActiveTouch& active : touches_) {
        // A removed listener lets go of its touches: added again, it starts with none.
        std::erase_if(active.claimants, [](TouchListener* claimant) {
            if (claimant->registered_) return false;
            // The count covers claims on all touches, and the loop takes this listener out of each
            // of them, so both sides stay in step.
            claimant->claimedCount_ = 0;
            return true;
        });
    }
    // The removed registrations go once they are half of all: a scene torn down node by node
    // does not sweep the whole list for each node.
    if (removedRegistrations_ * 2 < registrations_.size()) return;
    // Of ten registrations, four removed ones wait and the fifth sets off the sweep. `order_` may
    // still point to listeners freed here, but `markRemoved` set `listenersChanged_`, so it is
    // rebuilt before it is read again.
    std::erase_if(registrations_, [](const Registration& registration) { return registration.removed; });
    removedRegistrations_ = 0;
}

void EventDispatcher::setActiveScene(Node* scene) {
    activeScene_ = scene;
    listenersChanged_ = true;
}

// Ordering ---------------------------------------------------------------------------------------

namespace {

/// Whether a registered listener may hear an event now.
bool hears(const EventListener& listener, const Node* node) {
    // A listener with a fixed priority has no node and needs only to be enabled; one with a node
    // is also silent while that node is not running.
    return listener.isEnabled() && (!node || node->isRunning());
}

}  // namespace

const EventDispatcher::Order& EventDispatcher::currentOrder(Order& nested) {
    bool upToDate = !listenersChanged_ && orderRevision_ == drawingOrderRevision();
    if (upToDate) return order_;
    // An outer delivery may be walking `order_`, so an event sent from a handler sorts into its
    // caller's `nested` instead. `listenersChanged_` and `orderRevision_` are left as they are, so
    // the next event at depth zero still rebuilds `order_`. The result may refer to `nested`,
    // which must live as long as it is used.
    if (dispatchDepth_ > 0) {
        buildOrder(nested);
        return nested;
    }
    buildOrder(order_);
    listenersChanged_ = false;
    orderRevision_ = drawingOrderRevision();
    return order_;
}

void EventDispatcher::buildOrder(Order& order) {
    // Done before the sort, whose comparison asks `drawnAbove` about the nodes.
    if (activeScene_) assignDrawingOrder(*activeScene_);
    std::vector<EventListener*>& sorted = sortBuffer_;
    sorted.clear();
    for (const Registration& registration : registrations_) {
        if (!registration.removed) sorted.push_back(registration.listener.get());
    }
    // Lower fixed priorities hear first: -1, then 0, then 5. Equal priorities, and listeners on
    // the same node, fall back to registration order; since numbers are unique, no two of these
    // tie and the result does not depend on the sort being stable.
    std::sort(sorted.begin(), sorted.end(), [](const EventListener* left, const EventListener* right) {
        const Node* leftNode = left->node_;
        const Node* rightNode = right->node_;
        if (!leftNode || !rightNode) {
            if (leftNode != rightNode) return leftNode == nullptr;  // fixed priorities first
            if (left->fixedPriority_ != right->fixedPriority_) return left->fixedPriority_ < right->fixedPriority_;
            return left->registration_ < right->registration_;
        }
        // The node drawn on top hears first, so a swallowing listener there keeps a touch from
        // what lies beneath.
        if (leftNode != rightNode) return drawnAbove(*leftNode, *rightNode);
        return left->registration_ < right->registration_;
    });
    order.touch.clear();
    order.key.clear();
    order.acceleration.clear();
    order.contact.clear();
    // Sharing out the sorted list keeps its order within each kind, so one sort serves all four.
    for (EventListener* listener : sorted) {
        if (auto* touch = dynamic_cast<TouchListener*>(listener)) {
            order.touch.push_back(touch);
        } else if (auto* key = dynamic_cast<KeyListener*>(listener)) {
            order.key.push_back(key);
        } else if (auto* tilt = dynamic_cast<AccelerationListener*>(listener)) {
            order.acceleration.push_back(tilt);
        } else if (auto* contact = dynamic_cast<PhysicsContactListener*>(listener)) {
            order.contact.push_back(contact);
        }
    }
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
        // With every slot in use the new touch is dropped, and so are its later phases, since
        // `findTouch` will not know the id.
        if (freeSlot == touches_.end()) return nullptr;
        slot = &*freeSlot;
    }
    // A new touch with a known id starts afresh for every listener.
    for (TouchListener* claimant : slot->claimants) claimant->release(touchId);
    slot->claimants.clear();  // keeps its capacity for the next touch
    slot->id = touchId;
    slot->used = true;
    slot->touch = Touch(touchId, location);
    return slot;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int touchId, Vec2 location) {
    // Only a beginning touch may take a slot; a move, end or cancel for an unknown id is ignored.
    ActiveTouch* active = phase == TouchPhase::began ? startTouch(touchId, location) : findTouch(touchId);
    if (!active) return;
    if (phase != TouchPhase::began) active->touch.moveTo(location);

    // Handlers get their own copy: a nested event for the same id must not move it under them.
    Touch touch = active->touch;
    if (phase == TouchPhase::began) {
        deliverBegan(touch, *active);
    } else {
        deliverFollowUp(phase, touch, *active);
    }
    compact();
    if (phase == TouchPhase::ended || phase == TouchPhase::cancelled) {
        // Looked up again because a handler may have sent an event that already ended this touch
        // and freed its slot.
        if (ActiveTouch* finished = findTouch(touchId)) {
            // `deliverFollowUp` passes over a listener that is disabled or whose node is not
            // running without releasing its claim. Released here, the claim cannot fill one of its
            // places for good or match a later touch with the same id.
            for (TouchListener* claimant : finished->claimants) claimant->release(touchId);
            finished->claimants.clear();
            finished->used = false;
        }
    }
}

void EventDispatcher::deliverBegan(Touch& touch, ActiveTouch& active) {
    Order nested;
    const Order& order = currentOrder(nested);
    ++dispatchDepth_;
    for (TouchListener* listener : order.touch) {
        // Asked anew for each listener, since a handler called earlier in this loop may have
        // removed it, disabled it or stopped its node.
        if (!listener->registered_ || !listener->onTouchBegan || !hears(*listener, listener->node_)) continue;
        // Declining leaves the touch open to the listeners below, even if this one swallows
        // touches; swallowing takes effect only after a successful claim.
        if (!listener->onTouchBegan(touch)) continue;
        if (!listener->claim(touch.id())) continue;
        active.claimants.push_back(listener);
        if (listener->swallowTouches_) break;
    }
    --dispatchDepth_;
}

void EventDispatcher::deliverFollowUp(TouchPhase phase, Touch& touch, ActiveTouch& active) {
    std::vector<TouchListener*> overflow;
    // The claimants are copied because a handler's nested event or removal may change the touch's
    // own list. Each depth has its own reusable buffer, the outermost using index 0, so a nested
    // delivery cannot overwrite the list being walked here; deeper nesting than there are buffers
    // uses a local vector.
    auto& claimants = dispatchDepth_ < static_cast<int>(claimantBuffers_.size()) ? claimantBuffers_[dispatchDepth_] : overflow;
    claimants.assign(active.claimants.begin(), active.claimants.end());
    ++dispatchDepth_;
    for (TouchListener* listener : claimants) {
        if (!listener->registered_ || !listener->hasClaimed(touch.id()) || !hears(*listener, listener->node_)) continue;
        bool finishing = phase != TouchPhase::moved;
        // Released before the handler runs, so that a nested end or cancel for the same id, sent
        // from inside it, does not reach this listener a second time.
        if (finishing) listener->release(touch.id());
        const auto& handler = phase == TouchPhase::moved   ? listener->onTouchMoved
                              : phase == TouchPhase::ended ? listener->onTouchEnded
                                                           : listener->onTouchCancelled;
        // A missing handler is skipped, but the listener's claim still counts and it can still
        // swallow the phase.
        if (handler) handler(touch);
        if (listener->swallowTouches_) break;
    }
    --dispatchDepth_;
    claimants.clear();
}

// Keys and the accelerometer ---------------------------------------------------------------------

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    Order nested;
    const Order& order = currentOrder(nested);
    ++dispatchDepth_;
    // Keys are not claimed or swallowed: a handler returns nothing, so each listener able to hear
    // gets the key, in order.
    for (KeyListener* listener : order.key) {
        if (!listener->registered_ || !hears(*listener, listener->node_)) continue;
        const auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (handler) handler(code);
    }
    --dispatchDepth_;
    compact();
}

void EventDispatcher::dispatchAcceleration(const Acceleration& acceleration) {
    Order nested;
    const Order& order = currentOrder(nested);
    ++dispatchDepth_;
    for (AccelerationListener* listener : order.acceleration) {
        // Checked at each turn, as for touches, because the handler before may have changed who
        // can hear.
        if (listener->registered_ && listener->onAcceleration && hears(*listener, listener->node_)) {
            listener->onAcceleration(acceleration);
        }
    }
    --dispatchDepth_;
    compact();
}

// Physics contacts -------------------------------------------------------------------------------

bool EventDispatcher::deliverContact(const std::function<bool(PhysicsContactListener&)>& hear) {
    Order nested;
    const Order& order = currentOrder(nested);
    ++dispatchDepth_;
    bool accepted = true;
    for (PhysicsContactListener* listener : order.contact) {
        // `hear` is called before the answer is combined, so a refusal does not keep later
        // listeners from hearing the contact. One refusal among three listeners gives false; with
        // no listeners the contact is accepted.
        if (listener->registered_ && hears(*listener, listener->node_) && !hear(*listener)) accepted = false;
    }
    --dispatchDepth_;
    compact();
    return accepted;
}

bool EventDispatcher::dispatchContactBegin(PhysicsContact& contact) {
    return deliverContact([&contact](PhysicsContactListener& listener) {
        // A listener without this handler counts as accepting, so it cannot block a contact it
        // does not look at.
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
        // Nothing can be refused at this stage; the value only satisfies `deliverContact`, whose
        // result is dropped.
        return true;
    });
}

}  // namespace engine
