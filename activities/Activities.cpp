/*
 * Binds six activity scenes to the shared frame. Each constructor hands ActivityScene the values
 * looked up for its own Destination, and each createScene passes its own class to makeScreenScene
 * and returns the scene that comes back.
 */
#include "activities/Activities.h"

#include "app/Screens.h"
#include "frame/ActivityTable.h"

// The Destination named here alone selects the values this scene runs with, so it must stay the
// one that makeDestinationScene pairs with the class.
GamePlaySceneTreatment::GamePlaySceneTreatment() : ActivityScene(activityValues(Destination::treatment)) {}

engine::Scene* GamePlaySceneTreatment::createScene() { return makeScreenScene<GamePlaySceneTreatment>(); }

GamePlaySceneGym::GamePlaySceneGym() : ActivityScene(activityValues(Destination::gym)) {}

engine::Scene* GamePlaySceneGym::createScene() { return makeScreenScene<GamePlaySceneGym>(); }

GamePlaySceneHairSalon::GamePlaySceneHairSalon() : ActivityScene(activityValues(Destination::hairSalon)) {}

engine::Scene* GamePlaySceneHairSalon::createScene() { return makeScreenScene<GamePlaySceneHairSalon>(); }

GamePlaySceneMakeUp::GamePlaySceneMakeUp() : ActivityScene(activityValues(Destination::makeUp)) {}

engine::Scene* GamePlaySceneMakeUp::createScene() { return makeScreenScene<GamePlaySceneMakeUp>(); }

GamePlaySceneDressUp::GamePlaySceneDressUp() : ActivityScene(activityValues(Destination::dressUp)) {}

engine::Scene* GamePlaySceneDressUp::createScene() { return makeScreenScene<GamePlaySceneDressUp>(); }

GamePlaySceneStage::GamePlaySceneStage() : ActivityScene(activityValues(Destination::stage)) {}

engine::Scene* GamePlaySceneStage::createScene() { return makeScreenScene<GamePlaySceneStage>(); }
