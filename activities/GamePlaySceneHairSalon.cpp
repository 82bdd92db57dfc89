#include "activities/GamePlaySceneHairSalon.h"

#include "frame/ActivityTable.h"
#include "screens/SceneMaker.h"

GamePlaySceneHairSalon::GamePlaySceneHairSalon() : ActivityScene(activityValues(Destination::hairSalon)) {}

engine::Scene* GamePlaySceneHairSalon::createScene() { return makeScreenScene<GamePlaySceneHairSalon>(); }
