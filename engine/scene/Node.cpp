#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/scene/DrawingOrder.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace engine {
namespace {

// Shared by all parents and only ever counts up, so a node that is removed and added again goes
// after its siblings of equal z-order.
std::uint64_t nextOrderOfArrival = 0;

}  // namespace

Node::Node() = default;

// The managers know the node by its address, so their entries go first. Owned children are
// destroyed after this body; clearing parent_ keeps their destructors from reaching a
// half-destroyed parent.
Node::~Node() {
    Director& director = Director::instance();
    director.actionManager().removeAllFor(this);
    director.scheduler().unscheduleAllFor(this);
    director.eventDispatcher().removeListenersFor(this);
    for (auto& child : ownedChildren_) child->parent_ = nullptr;
}

// Tree -----------------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    addChild(child, localZOrder, child->name_);
}

void Node::addChild(Node* child, int localZOrder, std::string_view name) {
    if (!child || child == this) return;
    if (child->parent_) {
        logWarning("addChild: node '%s' already has a parent", child->name_.c_str());
        return;
    }
    // Ownership is won before any field changes, so a refused child stays as it was. A child
    // removed earlier in the frame is back in the pool and can be taken from there.
    std::unique_ptr<Node> owned = child->standInOwner_ ? child->standInOwner_->takeStandIn(child)
                                                       : autoreleasePool().take(child);
    if (!owned) {
        logWarning("addChild: node '%s' is not owned by the pool and cannot be added", child->name_.c_str());
        return;
    }
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->name_ = std::string(name);
    // The z-order and arrival number must be set before insertInDrawingOrder, which sorts by both.
    child->orderOfArrival_ = nextOrderOfArrival++;
    ownedChildren_.push_back(std::move(owned));
    insertInDrawingOrder(child);
    noteDrawingOrderChange();
    // Under a parent that is not running, the child is entered later by the parent's own onEnter.
    // Likewise, if the transition is still going on, the child hears of its end together with the
    // parent.
    if (!running_) return;
    child->onEnter();
    if (transitionFinished_) child->onEnterTransitionDidFinish();
}

void Node::removeChild(Node* child) {
    // Looked up by address without touching the child, so null or a node of another parent is
    // ignored.
    auto owned = std::find_if(ownedChildren_.begin(), ownedChildren_.end(),
                              [child](const auto& candidate) { return candidate.get() == child; });
    if (owned == ownedChildren_.end()) return;
    // The exit hooks run while the child is still linked, so they can use parent(). A child that
    // is not running skips them but is still cleaned up.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    child->cleanUp();
    child->parent_ = nullptr;
    std::unique_ptr<Node> released = std::move(*owned);
    ownedChildren_.erase(owned);
    children_.erase(std::find(children_.begin(), children_.end(), child));
    noteDrawingOrderChange();
    // Released at the end of the frame: the child may be the one whose call-back is running.
    autoreleasePool().adopt(std::move(released));
}

// Works from the newest child back, through removeChild, so each child gets its exit hooks and
// clean-up.
void Node::removeAllChildren() {
    while (!ownedChildren_.empty()) removeChild(ownedChildren_.back().get());
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

// Children are kept in drawing order as they come: a new child arrives last, so it goes after
// every child of its z-order, usually at the end.
void Node::insertInDrawingOrder(Node* child) {
    // The binary search needs children_ sorted already. With z-orders 0, 0, 5, a new child of
    // z-order 0 goes to index 2, before the 5.
    auto after = std::upper_bound(children_.begin(), children_.end(), child, [](const Node* left, const Node* right) {
        if (left->localZOrder_ != right->localZOrder_) return left->localZOrder_ < right->localZOrder_;
        return left->orderOfArrival_ < right->orderOfArrival_;
    });
    children_.insert(after, child);
}

const std::vector<Node*>& Node::children() const { return children_; }

void Node::setLocalZOrder(int zOrder) {
    if (zOrder == localZOrder_) return;
    noteDrawingOrderChange();
    if (!parent_) {
        localZOrder_ = zOrder;
        return;
    }
    // The node must leave the list before it is inserted again, or it would stand there twice. Its
    // arrival number is kept: set back to an earlier z-order, it returns to its old place among
    // those siblings.
    std::vector<Node*>& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    localZOrder_ = zOrder;
    parent_->insertInDrawingOrder(this);
}

void Node::setGlobalZOrder(float zOrder) {
    if (zOrder == globalZOrder_) return;
    globalZOrder_ = zOrder;
    noteDrawingOrderChange();
}

Node* Node::findChild(std::string_view name) const {
    for (Node* child : children()) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

// A child's whole subtree is searched before its next sibling, so a deep match under an early
// child wins over a direct child drawn later.
Node* Node::findDescendant(std::string_view name) const {
    for (Node* child : children()) {
        if (child->name_ == name) return child;
        if (Node* found = child->findDescendant(name)) return found;
    }
    return nullptr;
}

Node* Node::findStandIn(std::string_view name) const {
    for (const auto& standIn : standIns_) {
        if (standIn->name_ == name) return standIn.get();
    }
    return nullptr;
}

Node* Node::adoptStandIn(std::unique_ptr<Node> standIn) {
    standIn->standInOwner_ = this;
    standIns_.push_back(std::move(standIn));
    return standIns_.back().get();
}

std::unique_ptr<Node> Node::takeStandIn(Node* standIn) {
    auto found = std::find_if(standIns_.begin(), standIns_.end(),
                              [standIn](const auto& candidate) { return candidate.get() == standIn; });
    if (found == standIns_.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*found);
    standIns_.erase(found);
    owned->standInOwner_ = nullptr;
    return owned;
}

void logMissingChild(const Node& parent, std::string_view name) {
    logWarning("node '%.*s' not found under '%s'", static_cast<int>(name.size()), name.data(), parent.name().c_str());
}

// Geometry -------------------------------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
    // Example: size 100 by 50, anchor (0.5, 0.5), position (10, 20) gives anchorInPoints (50, 25).
    // Unscaled and unrotated, the bottom-left corner lands at (-40, -5); with the anchor ignored,
    // origin becomes (60, 45) and the corner lands at (10, 20).
    Vec2 anchorInPoints{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    Vec2 origin = position_;
    if (ignoreAnchorForPosition_) origin = origin + anchorInPoints;
    // Clockwise degrees turn into a counter-clockwise angle in radians.
    float radians = -rotation_ * std::numbers::pi_v<float> / 180.0f;
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    AffineTransform transform{cosine * scaleX_, sine * scaleX_, -sine * scaleY_, cosine * scaleY_, 0, 0};
    // The translation is chosen so that the anchor maps exactly onto origin, which makes it the
    // fixed point of scaling and rotation. It uses the scaled matrix, so it must come after a to d
    // are set.
    transform.tx = origin.x - (transform.a * anchorInPoints.x + transform.c * anchorInPoints.y);
    transform.ty = origin.y - (transform.b * anchorInPoints.x + transform.d * anchorInPoints.y);
    return transform;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform transform = nodeToParentTransform();
    // Each ancestor's transform goes on the outside, applied after those below it; swapping the
    // operands would place nodes wrongly under scaled or rotated parents.
    for (const Node* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        transform = ancestor->nodeToParentTransform().concat(transform);
    }
    return transform;
}

Rect Node::boundingBox() const {
    // One zero scale is enough to give a box of no size at the position, even if the other axis
    // still has extent.
    if (scaleX_ == 0 || scaleY_ == 0) return {position_.x, position_.y, 0, 0};
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return nodeToWorldTransform().inverted().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertTouchToNodeSpace(const Touch& touch) const { return convertToNodeSpace(touch.location()); }

bool Node::boxContainsWorldPoint(Vec2 worldPoint) const {
    // The box lies in the parent's space, so the point is converted by the parent, not by this
    // node. Visibility is not looked at.
    return parent_ && boundingBox().containsPoint(parent_->convertToNodeSpace(worldPoint));
}

// Appearance -----------------------------------------------------------------------------------

std::uint8_t Node::displayedOpacity() const {
    // Wider than the stored byte, because 255 * 255 would not fit. Each step rounds down: 128
    // under a parent of 128 gives 16384 / 255 = 64, and a further 128 gives 32.
    unsigned opacity = opacity_;
    for (const Node* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        opacity = opacity * ancestor->opacity_ / 255;
    }
    return static_cast<std::uint8_t>(opacity);
}

Colour3 Node::displayedColour() const {
    // Worked out per channel as for opacity: red 200 under a parent's red 100 gives 20000 / 255 =
    // 78.
    unsigned red = colour_.red, green = colour_.green, blue = colour_.blue;
    for (const Node* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        red = red * ancestor->colour_.red / 255;
        green = green * ancestor->colour_.green / 255;
        blue = blue * ancestor->colour_.blue / 255;
    }
    return {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue)};
}

// Life cycle -----------------------------------------------------------------------------------

// Children are walked over a copy: a hook may add or remove nodes.
void Node::onEnter() {
    // Both flags are set before the children are walked. A child added by a hook is then entered
    // by addChild at once, and the running_ test keeps it from being entered twice.
    transitionFinished_ = false;
    running_ = true;
    std::vector<Node*> snapshot = children();
    for (Node* child : snapshot) {
        // A child removed by an earlier hook fails the parent test; it can still be read because
        // the pool holds it until the end of the frame.
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onFrameSizeChanged() {
    std::vector<Node*> snapshot = children();
    for (Node* child : snapshot) {
        if (child->parent_ == this) child->onFrameSizeChanged();
    }
}

void Node::onEnterTransitionDidFinish() {
    // Set first, so that a child added by a hook during the walk is told by addChild, as it is not
    // in the snapshot.
    transitionFinished_ = true;
    std::vector<Node*> snapshot = children();
    for (Node* child : snapshot) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> snapshot = children();
    for (Node* child : snapshot) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    std::vector<Node*> snapshot = children();
    for (Node* child : snapshot) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
    // Cleared last, so the parent still counts as running while its children exit.
    // transitionFinished_ keeps its value until the next onEnter, which is harmless as addChild
    // tests running_ first.
    running_ = false;
}

// Covers the whole subtree, whose links stay intact. A node that is added again therefore returns
// with its children but without actions, scheduled calls or listeners, which must be started
// afresh.
void Node::cleanUp() {
    stopAllActions();
    unscheduleAll();
    Director::instance().eventDispatcher().removeListenersFor(this);
    for (auto& child : ownedChildren_) child->cleanUp();
}

// Actions and scheduled calls ------------------------------------------------------------------

Action* Node::runAction(std::unique_ptr<Action> action) {
    return Director::instance().actionManager().add(std::move(action), this);
}

void Node::stopAllActions() { Director::instance().actionManager().removeAllFor(this); }

// The action is not checked against this node, so one running on another node is passed on just
// the same.
void Node::stopAction(Action* action) { Director::instance().actionManager().remove(action); }

void Node::stopActionsByTag(int tag) { Director::instance().actionManager().removeByTag(this, tag); }

int Node::numberOfRunningActions() const { return Director::instance().actionManager().countFor(this); }

void Node::schedule(std::function<void(float)> function, float interval, const std::string& key) {
    Director::instance().scheduler().schedule(this, key, interval, std::move(function));
}

void Node::unschedule(const std::string& key) { Director::instance().scheduler().unschedule(this, key); }

void Node::unscheduleAll() { Director::instance().scheduler().unscheduleAllFor(this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::instance().scheduler().isScheduled(this, key);
}

// Autorelease pool -----------------------------------------------------------------------------

Node* AutoreleasePool::adopt(std::unique_ptr<Node> node) {
    Node* adopted = node.get();
    nodes_.push_back(std::move(node));
    return adopted;
}

std::unique_ptr<Node> AutoreleasePool::take(Node* node) {
    // Searched from the back, where a node made just before its addChild is found at once.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        if (it->get() != node) continue;
        std::unique_ptr<Node> taken = std::move(*it);
        // A reverse iterator's base() lies one element further on, hence the step. With three
        // nodes and the match at index 2, it.base() is the end and std::next(it).base() is index
        // 2.
        nodes_.erase(std::next(it).base());
        return taken;
    }
    return nullptr;
}

bool AutoreleasePool::holds(const Node* node) const {
    return std::any_of(nodes_.begin(), nodes_.end(), [node](const auto& held) { return held.get() == node; });
}

// Repeats until the pool stays empty, so nodes pooled by destructors along the way are released
// too.
void AutoreleasePool::drain() {
    // Releasing a node may pool nothing new, but move out first so that a destructor that makes
    // nodes does not touch the vector being cleared.
    while (!nodes_.empty()) {
        std::vector<std::unique_ptr<Node>> released = std::move(nodes_);
        nodes_.clear();
        released.clear();
    }
}

AutoreleasePool& autoreleasePool() {
    // Never deleted, so nodes still pooled at exit are not destroyed during static destruction,
    // when their destructors might no longer find the director.
    static AutoreleasePool* pool = new AutoreleasePool;
    return *pool;
}

}  // namespace engine
