/*
 * Ties each screen's name to the function that makes its scene. Only function addresses are
 * passed, so registering builds no scene. Each string has to stay the same as the class name, or a
 * start by that name would no longer find its screen.
 */
#include "app/GameScreens.h"

#include "activities/GamePlaySceneDressUp.h"
#include "activities/GamePlaySceneGym.h"
#include "activities/GamePlaySceneHairSalon.h"
#include "activities/GamePlaySceneMakeUp.h"
#include "activities/GamePlaySceneSelection.h"
#include "activities/GamePlaySceneStage.h"
#include "activities/GamePlaySceneTreatment.h"
#include "activities/LevelUp.h"
#include "app/MainMenu.h"
#include "app/Policy.h"
#include "app/Splash.h"
#include "screens/ScreenDirectory.h"

void registerGameScreens(ScreenDirectory& directory) {
    directory.registerScreen("Policy", &Policy::createScene);
    directory.registerScreen("Splash", &Splash::createScene);
    directory.registerScreen("MainMenu", &MainMenu::createScene);
    directory.registerScreen("GamePlaySceneSelection", &GamePlaySceneSelection::createScene);
    directory.registerScreen("GamePlaySceneTreatment", &GamePlaySceneTreatment::createScene);
    directory.registerScreen("GamePlaySceneGym", &GamePlaySceneGym::createScene);
    directory.registerScreen("GamePlaySceneHairSalon", &GamePlaySceneHairSalon::createScene);
    directory.registerScreen("GamePlaySceneMakeUp", &GamePlaySceneMakeUp::createScene);
    directory.registerScreen("GamePlaySceneDressUp", &GamePlaySceneDressUp::createScene);
    directory.registerScreen("GamePlaySceneStage", &GamePlaySceneStage::createScene);
    // This entry runs the popup without an owner layer and with the number 10, its show already
    // started; going home from it stores level 0.
    directory.registerScreen("LevelUp", &LevelUp::createScene);
}
