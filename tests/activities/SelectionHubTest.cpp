/*
 * Starts the activity hub as the first scene, taps its buttons and checks which screen follows,
 * what is stored and what is sent to the host. Messages and sound effects go into one journal,
 * because their order differs between activities. The hub ignores taps at first and starts an
 * activity a short wait after its tap, so the tests step frames around both times. The stage is a
 * case of its own: it stays locked until a video has been watched.
 */
#include "activities/GamePlaySceneSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/NDKHelper.h"
#include "engine/nodes/Sprite.h"
#include "tests/app/GameTest.h"

namespace game::test {
namespace {

constexpr const char* interstitial =
    R"({"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})";
constexpr const char* stageVideo = R"({"calling_method_name":"callUnityAd10"})";
constexpr const char* selection = "effect sounds/selection.mp3";
constexpr int introFrames = 48;
// The wait after a tap ends within this many frames; the activity tests find the new screen after
// 19.
constexpr int startDelayFrames = 20;

/// The hub as the first scene, with messages and effects written into one journal in order.
class SelectionHubTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // This handler fills sent_ as well as the journal, since several tests read the messages
        // without the effects.
        runtime_.registerMethod(host_messages::hostClassName, host_messages::receiveMethodName,
                                [this](const std::string& text) {
                                    sent_.push_back(text);
                                    journal.push_back("send " + text);
                                });
        engine::soundEngine().setObserver([this](const engine::SoundEvent& event) {
            if (event.kind == engine::SoundEvent::Kind::effect) journal.push_back("effect " + event.file);
        });
    }
    GamePlaySceneSelection* startHub() {
        hub = runScreen<GamePlaySceneSelection>();
        runFrames(introFrames);
        // Drops what the hub sent and played while it was opening, so tests see only the results
        // of their own taps.
        journal.clear();
        sent_.clear();
        return hub;
    }
    void tapActivity(int index) { tap(centreOf(hub->activityButtons[index])); }

    GamePlaySceneSelection* hub = nullptr;
    std::vector<std::string> journal;
};

TEST_F(SelectionHubTest, TapInTheFirstSecondsIsSwallowedAndStartsNothing) {
    hub = runScreen<GamePlaySceneSelection>();
    runFrames(40);
    tap(centreOf(hub->activityButtons[0]));
    // Three times the start delay, so a start that was merely late would show up too.
    runFrames(60);
    EXPECT_EQ(targetScreen(), "GamePlaySceneSelection");
    EXPECT_FALSE(store().has("level"));
}

struct ActivityStart {
    int index;
    // Screen is both the expected target and the test's name, so it may appear only once in the
    // list.
    const char* screen;
    std::vector<std::string> journal;
};

class ActivityStartTest : public SelectionHubTest, public testing::WithParamInterface<ActivityStart> {};

TEST_P(ActivityStartTest, TapStartsTheActivityAfterAShortWaitWithItsInterstitial) {
    startHub();
    tapActivity(GetParam().index);
    // After 18 frames the hub is still the target, and one more frame starts the activity. This
    // catches a start that is early as well as one that is late.
    runFrames(startDelayFrames - 2);
    EXPECT_EQ(targetScreen(), "GamePlaySceneSelection");
    runFrames(1);
    EXPECT_EQ(targetScreen(), GetParam().screen);
    EXPECT_EQ(store().getInt("level", -1), GetParam().index);
    EXPECT_EQ(journal, GetParam().journal);
}

const std::string interstitialSent = std::string("send ") + interstitial;

INSTANTIATE_TEST_SUITE_P(
    Activities, ActivityStartTest,
    testing::Values(ActivityStart{0, "GamePlaySceneTreatment", {selection, interstitialSent}},
                    ActivityStart{1, "GamePlaySceneGym", {selection, interstitialSent}},
                    ActivityStart{2, "GamePlaySceneHairSalon", {selection, interstitialSent}},
                    // The make-up asks for its interstitial before the selection sound.
                    ActivityStart{3, "GamePlaySceneMakeUp", {interstitialSent, selection}},
                    ActivityStart{4, "GamePlaySceneDressUp", {selection, interstitialSent}}),
    [](const testing::TestParamInfo<ActivityStart>& info) { return std::string(info.param.screen); });

TEST_F(SelectionHubTest, ButtonAndLabelOfOneActivityScheduleOneStartButTwoActivitiesScheduleTwo) {
    startHub();
    // One tap now hits both the button and its label, which must still schedule a single start.
    hub->activityLabels[0]->setPosition(hub->activityButtons[0]->position());
    tapActivity(0);
    EXPECT_EQ(hub->numberOfRunningActions(), 1);

    hub->activityButtons[1]->setPosition(hub->activityButtons[0]->position());
    // The first start is still waiting. This tap hits activities 0 and 1 and adds one start for
    // each, so 1 + 2 = 3 actions run, and activity 0 decides the screen.
    tapActivity(0);
    EXPECT_EQ(hub->numberOfRunningActions(), 3);
    runFrames(startDelayFrames);
    EXPECT_EQ(targetScreen(), "GamePlaySceneTreatment");
}

TEST_F(SelectionHubTest, LockedStageWithoutAVideoOnlyAsksForOne) {
    startHub();
    EXPECT_TRUE(hub->stageLock->isVisible());
    tapActivity(5);
    runFrames(startDelayFrames);
    EXPECT_EQ(targetScreen(), "GamePlaySceneSelection");
    EXPECT_EQ(sent_, std::vector<std::string>{stageVideo});
    EXPECT_EQ(store().getInt("level"), 5);
    EXPECT_FALSE(store().has("isUnityPlaying"));
}

TEST_F(SelectionHubTest, WatchedVideoUnlocksTheStageForTheNextTap) {
    // Must be set before the tap: with no video loaded the same message is sent, but
    // "isUnityPlaying" is not written, as the test above shows.
    store().setBool("unityAdLoaded", true);
    startHub();
    tapActivity(5);
    runFrames(startDelayFrames);
    EXPECT_EQ(sent_, std::vector<std::string>{stageVideo});
    EXPECT_TRUE(store().getBool("isUnityPlaying"));
    EXPECT_FLOAT_EQ(engine::soundEngine().backgroundMusicVolume(), 0);

    // Plays the host's part after the video: the reply comes first, then the flag falls, and the
    // hub gets nine frames to take the padlock away.
    NDKHelper::receiveHostText(R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":"10"}})");
    store().setBool("isUnityPlaying", false);
    runFrames(9);
    EXPECT_FALSE(hub->stageLock->isVisible());
    sent_.clear();
    tapActivity(5);
    runFrames(startDelayFrames);
    EXPECT_EQ(targetScreen(), "GamePlaySceneStage");
    EXPECT_TRUE(sent_.empty());
}

TEST_F(SelectionHubTest, StageWatchedInAnEarlierVisitHasNoPadlock) {
    store().setBool("video10Viewed", true);
    startHub();
    EXPECT_FALSE(hub->stageLock->isVisible());
    tapActivity(5);
    runFrames(startDelayFrames);
    EXPECT_EQ(targetScreen(), "GamePlaySceneStage");
}

TEST_F(SelectionHubTest, HomeLeadsToTheMainMenuAndTheHiddenNextReloadsTheHub) {
    startHub();
    tap({340, 540});
    EXPECT_EQ(targetScreen(), "GamePlaySceneSelection");
    // The hub reloads itself, so the screen's name stays the same; only a different target scene
    // shows that a change is under way.
    EXPECT_NE(director().targetScene(), director().runningScene());
    runFrames(15);
    // The old pointer belongs to the scene that was replaced. The new hub is the first child of
    // the running scene, and it needs its own intro before it answers a tap.
    hub = static_cast<GamePlaySceneSelection*>(director().runningScene()->children().front());
    runFrames(introFrames);
    tap(centreOf(hub->homeButton));
    EXPECT_EQ(targetScreen(), "MainMenu");
    EXPECT_TRUE(std::none_of(sent_.begin(), sent_.end(),
                             [](const std::string& text) { return text.find("Interstitial") != std::string::npos; }));
}

}  // namespace
}  // namespace game::test
