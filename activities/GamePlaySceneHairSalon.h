#pragma once

#include <string_view>

#include "frame/ActivityScene.h"

namespace engine {
class Scene;
}

/// The hair salon.
class GamePlaySceneHairSalon : public ActivityScene {
public:
    GamePlaySceneHairSalon();
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneHairSalon"; }
};
