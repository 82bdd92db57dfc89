#pragma once

#include <string_view>

#include "frame/ActivityScene.h"

namespace engine {
class Scene;
}

// The six activities on the shared frame, each with its buttons, leaving and values.

/// The doctor's check-up and treatment.
class GamePlaySceneTreatment : public ActivityScene {
public:
    GamePlaySceneTreatment();
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneTreatment"; }
};

/// The gym workout on three machines.
class GamePlaySceneGym : public ActivityScene {
public:
    GamePlaySceneGym();
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneGym"; }
};

/// The hair salon.
class GamePlaySceneHairSalon : public ActivityScene {
public:
    GamePlaySceneHairSalon();
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneHairSalon"; }
};

/// The make-up.
class GamePlaySceneMakeUp : public ActivityScene {
public:
    GamePlaySceneMakeUp();
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneMakeUp"; }
};

/// The dress-up.
class GamePlaySceneDressUp : public ActivityScene {
public:
    GamePlaySceneDressUp();
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneDressUp"; }
};

/// The stage and its dance show.
class GamePlaySceneStage : public ActivityScene {
public:
    GamePlaySceneStage();
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneStage"; }
};
