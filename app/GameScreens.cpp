#include "app/GameScreens.h"

#include "activities/Activities.h"
#include "activities/GamePlaySceneSelection.h"
#include "app/MainMenu.h"
#include "app/Policy.h"
#include "app/ScreenRegistry.h"
#include "app/Splash.h"

void registerGameScreens(ScreenRegistry& registry) {
    registry.registerScreen("Policy", &Policy::createScene);
    registry.registerScreen("Splash", &Splash::createScene);
    registry.registerScreen("MainMenu", &MainMenu::createScene);
    registry.registerScreen("GamePlaySceneSelection", &GamePlaySceneSelection::createScene);
    registry.registerScreen("GamePlaySceneTreatment", &GamePlaySceneTreatment::createScene);
    registry.registerScreen("GamePlaySceneGym", &GamePlaySceneGym::createScene);
    registry.registerScreen("GamePlaySceneHairSalon", &GamePlaySceneHairSalon::createScene);
    registry.registerScreen("GamePlaySceneMakeUp", &GamePlaySceneMakeUp::createScene);
    registry.registerScreen("GamePlaySceneDressUp", &GamePlaySceneDressUp::createScene);
    registry.registerScreen("GamePlaySceneStage", &GamePlaySceneStage::createScene);
}
