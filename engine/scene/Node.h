#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Action;
class Touch;

/// An element of the scene tree. The tree owns its nodes: a parent owns its children, and a node
/// that is made but not yet added belongs to the autorelease pool, which releases it at the end of
/// the frame. Screens keep plain pointers to nodes for as long as the screen lives.
class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    /// Makes a node of type T, runs its init() and hands it to the autorelease pool; null when
    /// init() fails.
    template <typename T = Node, typename... Arguments>
    static T* make(Arguments&&... arguments);

    /// Prepares the node after construction; false when it cannot be used.
    virtual bool init() { return true; }

    // Tree -------------------------------------------------------------------------------------

    /// Adds a child, taking it from the autorelease pool; a node that already has a parent is refused.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, std::string_view name);
    /// Removes a child; it stops its actions, scheduled calls and listeners and is released at the
    /// end of the frame unless it is added again before.
    void removeChild(Node* child);
    void removeAllChildren();
    void removeFromParent();

    Node* parent() const { return parent_; }
    /// The children in drawing order (local z-order, then order of addition).
    const std::vector<Node*>& children() const;

    /// The direct child with this name, or null.
    Node* findChild(std::string_view name) const;
    /// The first node with this name below this one, depth first in drawing order, or null.
    Node* findDescendant(std::string_view name) const;
    /// The direct child with this name and type. A missing one is logged once and answered with
    /// an empty stand-in of the type, owned by this node, so that callers never get null.
    template <typename T = Node>
    T* childByName(std::string_view name);

    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

    void setLocalZOrder(int zOrder);
    int localZOrder() const { return localZOrder_; }
    /// Nodes with a higher global z-order are drawn above (and touched before) all lower ones.
    void setGlobalZOrder(float zOrder);
    float globalZOrder() const { return globalZOrder_; }

    // Geometry ---------------------------------------------------------------------------------

    /// Position of the anchor point in the parent's space (points).
    void setPosition(Vec2 position) { position_ = position; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 position() const { return position_; }
    /// Anchor as a fraction of the content size: (0, 0) bottom-left, (1, 1) top-right.
    void setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
    Vec2 anchorPoint() const { return anchor_; }
    /// When set, the position places the bottom-left corner; the anchor is still the pivot.
    void setIgnoreAnchorForPosition(bool ignore) { ignoreAnchorForPosition_ = ignore; }
    bool ignoresAnchorForPosition() const { return ignoreAnchorForPosition_; }
    /// Size of the node's own content before scaling (points).
    void setContentSize(Size size) { contentSize_ = size; }
    Size contentSize() const { return contentSize_; }
    void setScale(float scale) { scaleX_ = scaleY_ = scale; }
    void setScale(float scaleX, float scaleY) { scaleX_ = scaleX; scaleY_ = scaleY; }
    void setScaleX(float scale) { scaleX_ = scale; }
    void setScaleY(float scale) { scaleY_ = scale; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    /// Rotation in degrees, clockwise.
    void setRotation(float degrees) { rotation_ = degrees; }
    float rotation() const { return rotation_; }

    /// The content rectangle placed by anchor, scale, rotation and position, in the parent's space.
    /// Empty at scale 0; hidden nodes keep their box.
    Rect boundingBox() const;
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    /// The touch's location in this node's space.
    Vec2 convertTouchToNodeSpace(const Touch& touch) const;
    /// Whether the bounding box contains a world point, compared in the parent's space (a node
    /// without a parent contains nothing).
    bool boxContainsWorldPoint(Vec2 worldPoint) const;

    // Appearance -------------------------------------------------------------------------------

    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    /// 0 (transparent) to 255 (opaque); children are drawn with their parents' opacity multiplied in.
    void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t opacity() const { return opacity_; }
    /// The tint multiplied into the node's pictures and its children's.
    void setColour(Colour3 colour) { colour_ = colour; }
    Colour3 colour() const { return colour_; }
    /// Opacity as drawn: the product of this node's and its ancestors' opacities (0-255).
    std::uint8_t displayedOpacity() const;
    /// Colour as drawn: the product of this node's and its ancestors' colours.
    Colour3 displayedColour() const;

    // Life cycle -------------------------------------------------------------------------------

    /// The node entered a running scene; its actions and scheduled calls start advancing.
    virtual void onEnter();
    /// The scene change that brought the node in has finished.
    virtual void onEnterTransitionDidFinish();
    /// The scene change that takes the node away starts.
    virtual void onExitTransitionDidStart();
    /// The node leaves the running scene; its actions and scheduled calls stop advancing.
    virtual void onExit();
    bool isRunning() const { return running_; }
    /// The window's size in device pixels has changed; passed on to the children.
    virtual void onFrameSizeChanged();

    /// The name of the node's class, for traces and diagnostics.
    virtual std::string_view className() const { return "Node"; }

    // Actions and scheduled calls --------------------------------------------------------------

    /// Starts an action on this node; it advances while the node is running. Returns the action.
    Action* runAction(std::unique_ptr<Action> action);
    /// Stops every action of this node; their pending steps and call-backs never run.
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionsByTag(int tag);
    int numberOfRunningActions() const;

    /// Calls `function` every `interval` seconds (every frame for 0) under `key`, replacing a call
    /// already scheduled under that key, until unscheduled.
    void schedule(std::function<void(float elapsedSeconds)> function, float interval, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;

    /// Position of this node in the last computed drawing order (for priorities and drawing).
    std::uint32_t drawingOrder() const { return drawingOrder_; }
    void setDrawingOrder(std::uint32_t order) { drawingOrder_ = order; }

private:
    friend class AutoreleasePool;

    void insertInDrawingOrder(Node* child);
    void cleanUp();
    Node* findStandIn(std::string_view name) const;
    Node* adoptStandIn(std::unique_ptr<Node> standIn);
    std::unique_ptr<Node> takeStandIn(Node* standIn);

    std::string name_;
    int tag_ = -1;
    Node* parent_ = nullptr;
    Node* standInOwner_ = nullptr;
    std::vector<std::unique_ptr<Node>> ownedChildren_;
    /// Kept in drawing order (local z-order, then order of arrival).
    std::vector<Node*> children_;
    std::vector<std::unique_ptr<Node>> standIns_;
    std::uint64_t orderOfArrival_ = 0;
    int localZOrder_ = 0;
    float globalZOrder_ = 0;
    std::uint32_t drawingOrder_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    bool ignoreAnchorForPosition_ = false;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;

    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Colour3 colour_;

    bool running_ = false;
    bool transitionFinished_ = false;
};

/// Holds nodes that are made but not yet in the tree, and releases them at the end of each frame.
class AutoreleasePool {
public:
    /// Takes a new node; returns it.
    Node* adopt(std::unique_ptr<Node> node);
    /// Hands a pooled node over to a new owner; null when the pool does not hold it.
    std::unique_ptr<Node> take(Node* node);
    bool holds(const Node* node) const;
    /// Releases every node still held (end of the frame).
    void drain();
    std::size_t size() const { return nodes_.size(); }

private:
    std::vector<std::unique_ptr<Node>> nodes_;
};

/// The process's autorelease pool.
AutoreleasePool& autoreleasePool();

/// Logs that a child was missing; the stand-in made for it keeps later look-ups quiet.
void logMissingChild(const Node& parent, std::string_view name);

template <typename T, typename... Arguments>
T* Node::make(Arguments&&... arguments) {
    auto node = std::make_unique<T>(std::forward<Arguments>(arguments)...);
    if (!node->init()) return nullptr;
    T* result = node.get();
    autoreleasePool().adopt(std::move(node));
    return result;
}

template <typename T>
T* Node::childByName(std::string_view name) {
    if (T* found = dynamic_cast<T*>(findChild(name))) return found;
    if (T* standIn = dynamic_cast<T*>(findStandIn(name))) return standIn;
    logMissingChild(*this, name);
    auto standIn = std::make_unique<T>();
    standIn->init();
    standIn->setName(std::string(name));
    return static_cast<T*>(adoptStandIn(std::move(standIn)));
}

}  // namespace engine
