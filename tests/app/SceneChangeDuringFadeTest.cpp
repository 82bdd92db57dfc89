// A screen asked for while another scene change fades waits for that fade, built but not yet
// entered: every screen must come through that wait whole.
#include <string>

#include "GameTest.h"

namespace game::test {
namespace {

class SceneChangeDuringFadeTest : public GameTest, public testing::WithParamInterface<std::string> {};

TEST_P(SceneChangeDuringFadeTest, ScreenQueuedBehindAFadeEntersWhole) {
    director().runWithScene(screenDirectory().makeScreen("MainMenu"));
    runSeconds(1);
    director().replaceScene(screenDirectory().makeScreen("GamePlaySceneSelection"), 0.5f);
    runFrames(3);
    director().replaceScene(screenDirectory().makeScreen(GetParam()), 0.5f);
    runSeconds(3);
    // The privacy screen moves on to the splash by itself.
    EXPECT_EQ(targetScreen(), GetParam() == std::string("Policy") ? "Splash" : GetParam());
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, SceneChangeDuringFadeTest, testing::Values("Policy", "Splash", "MainMenu", "GamePlaySceneSelection", "GamePlaySceneTreatment",
                                         "GamePlaySceneGym", "GamePlaySceneHairSalon", "GamePlaySceneMakeUp",
                                         "GamePlaySceneDressUp", "GamePlaySceneStage", "LevelUp"));

}  // namespace
}  // namespace game::test
