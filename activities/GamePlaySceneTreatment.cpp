#include "activities/GamePlaySceneTreatment.h"

#include "frame/ActivityTable.h"
#include "screens/SceneMaker.h"

GamePlaySceneTreatment::GamePlaySceneTreatment() : ActivityScene(activityValues(Destination::treatment)) {}

engine::Scene* GamePlaySceneTreatment::createScene() { return makeScreenScene<GamePlaySceneTreatment>(); }
