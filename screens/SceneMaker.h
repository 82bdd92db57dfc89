#pragma once

#include "engine/scene/Layer.h"

/// The scene maker every screen class shares: an empty scene with a new screen object as its only
/// child; null when the screen cannot be built.
template <typename Screen>
engine::Scene* makeScreenScene() {
    Screen* screen = engine::Node::make<Screen>();
    if (!screen) return nullptr;
    engine::Scene* scene = engine::Node::make<engine::Scene>();
    scene->addChild(screen);
    return scene;
}
