#pragma once

#include <string_view>

#include "frame/ActivityScene.h"

namespace engine {
class Scene;
}

/// The doctor's check-up and treatment.
class GamePlaySceneTreatment : public ActivityScene {
public:
    GamePlaySceneTreatment();
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneTreatment"; }
};
