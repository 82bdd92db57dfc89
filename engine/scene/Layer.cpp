/*
 * Sets up nodes that fill the director's design area: the position places the bottom-left corner
 * while the centre stays the pivot, and init takes the size. The touch hooks do nothing, and
 * refuse the touch, until a derived class overrides them.
 */
#include "engine/scene/Layer.h"

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

Layer::Layer() {
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
}

bool Layer::init() {
    setContentSize(Director::instance().designSize());
    return true;
}

bool Layer::onTouchBegan(Touch&) { return false; }
void Layer::onTouchMoved(Touch&) {}
void Layer::onTouchEnded(Touch&) {}
void Layer::onTouchCancelled(Touch&) {}

std::shared_ptr<TouchListener> Layer::listenToTouches(bool swallow) {
    auto listener = TouchListener::make();
    listener->setSwallowTouches(swallow);
    // The call-backs reach overrides through a plain pointer to the layer. Removing the layer from
    // its parent drops its listeners, so one that is added again must listen anew.
    listener->onTouchBegan = [this](Touch& touch) { return onTouchBegan(touch); };
    listener->onTouchMoved = [this](Touch& touch) { onTouchMoved(touch); };
    listener->onTouchEnded = [this](Touch& touch) { onTouchEnded(touch); };
    listener->onTouchCancelled = [this](Touch& touch) { onTouchCancelled(touch); };
    Director::instance().eventDispatcher().addListener(listener, this);
    return listener;
}

Scene::Scene() {
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
}

bool Scene::init() {
    setContentSize(Director::instance().designSize());
    return true;
}

}  // namespace engine
