#pragma once

#include <string_view>

#include "frame/ActivityScene.h"

namespace engine {
class Scene;
}

/// The dress-up.
class GamePlaySceneDressUp : public ActivityScene {
public:
    GamePlaySceneDressUp();
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneDressUp"; }
};
