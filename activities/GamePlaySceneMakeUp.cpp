#include "activities/GamePlaySceneMakeUp.h"

#include "frame/ActivityTable.h"
#include "screens/SceneMaker.h"

GamePlaySceneMakeUp::GamePlaySceneMakeUp() : ActivityScene(activityValues(Destination::makeUp)) {}

engine::Scene* GamePlaySceneMakeUp::createScene() { return makeScreenScene<GamePlaySceneMakeUp>(); }
