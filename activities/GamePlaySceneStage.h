#pragma once

#include <string_view>

#include "frame/ActivityScene.h"

namespace engine {
class Scene;
}

/// The stage and its dance show.
class GamePlaySceneStage : public ActivityScene {
public:
    GamePlaySceneStage();
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneStage"; }
};
