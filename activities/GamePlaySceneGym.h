#pragma once

#include <string_view>

#include "frame/ActivityScene.h"

namespace engine {
class Scene;
}

/// The gym workout on three machines.
class GamePlaySceneGym : public ActivityScene {
public:
    GamePlaySceneGym();
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneGym"; }
};
