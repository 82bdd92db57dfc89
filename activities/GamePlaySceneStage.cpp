#include "activities/GamePlaySceneStage.h"

#include "frame/ActivityTable.h"
#include "screens/SceneMaker.h"

GamePlaySceneStage::GamePlaySceneStage() : ActivityScene(activityValues(Destination::stage)) {}

engine::Scene* GamePlaySceneStage::createScene() { return makeScreenScene<GamePlaySceneStage>(); }
