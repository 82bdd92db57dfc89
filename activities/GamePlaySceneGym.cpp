#include "activities/GamePlaySceneGym.h"

#include "frame/ActivityTable.h"
#include "screens/SceneMaker.h"

GamePlaySceneGym::GamePlaySceneGym() : ActivityScene(activityValues(Destination::gym)) {}

engine::Scene* GamePlaySceneGym::createScene() { return makeScreenScene<GamePlaySceneGym>(); }
