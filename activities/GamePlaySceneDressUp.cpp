#include "activities/GamePlaySceneDressUp.h"

#include "frame/ActivityTable.h"
#include "screens/SceneMaker.h"

GamePlaySceneDressUp::GamePlaySceneDressUp() : ActivityScene(activityValues(Destination::dressUp)) {}

engine::Scene* GamePlaySceneDressUp::createScene() { return makeScreenScene<GamePlaySceneDressUp>(); }
