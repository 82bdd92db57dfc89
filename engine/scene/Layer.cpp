#include "engine/scene/Layer.h"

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

Scene::Scene() {
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
}

bool Scene::init() {
    setContentSize(Director::instance().designSize());
    return true;
}

}  // namespace engine
