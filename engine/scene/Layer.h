#pragma once

#include <memory>
#include <string_view>

#include "engine/scene/Node.h"

namespace engine {

class Touch;
class TouchListener;

/// A full-screen node that screens derive from: it covers the design area, is positioned by its
/// bottom-left corner, and has four touch hooks that a touch listener can be bound to.
class Layer : public Node {
public:
    Layer();
    bool init() override;
    std::string_view className() const override { return "Layer"; }

    virtual bool onTouchBegan(Touch& touch);
    virtual void onTouchMoved(Touch& touch);
    virtual void onTouchEnded(Touch& touch);
    virtual void onTouchCancelled(Touch& touch);

    /// Registers a one-by-one touch listener bound to the four touch hooks, with the layer's place
    /// in the drawing order as its priority; returns it.
    std::shared_ptr<TouchListener> listenToTouches(bool swallow);
};

/// The root of a node tree that the director runs.
class Scene : public Node {
public:
    Scene();
    bool init() override;
    std::string_view className() const override { return "Scene"; }
};

}  // namespace engine
