#pragma once

#include <string_view>

#include "frame/ActivityScene.h"

namespace engine {
class Scene;
}

/// The make-up.
class GamePlaySceneMakeUp : public ActivityScene {
public:
    GamePlaySceneMakeUp();
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneMakeUp"; }
};
