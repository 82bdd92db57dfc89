/*
 * Drives a real activity scene, GamePlaySceneTreatment, through taps, frames and direct calls, and
 * checks how it leaves, plays praise, pauses for a video and animates its nodes. Results are read
 * from the target screen, the recorded sounds, the messages sent to the host and the flags in the
 * store. The video tests play the host's part by writing those flags themselves: unityAdLoaded
 * lets a pause begin, and clearing isUnityPlaying lets the scheduled poll end it. Frame counts
 * stand for time, with three frames to a tenth of a second.
 */
#include "frame/ActivityScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "activities/GamePlaySceneTreatment.h"
#include "effects/NodeEffects.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "tests/app/GameTest.h"

namespace game::test {
namespace {

// Compared as text with the last message sent, so the order of the keys and the spacing count too.
constexpr const char* interstitial =
    R"({"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})";

class ActivitySceneTest : public GameTest {
protected:
    std::vector<engine::SoundEvent::Kind> soundKinds() const {
        std::vector<engine::SoundEvent::Kind> kinds;
        for (const auto& event : sounds_) kinds.push_back(event.kind);
        return kinds;
    }
};

TEST_F(ActivitySceneTest, HomeLeavesForTheHubRemovingEveryListenerAndStoppingSounds) {
    auto* scene = runScreen<GamePlaySceneTreatment>();
    runFrames(3);
    // Entering the scene may already have left records; clearing them makes the checks below speak
    // of the tap alone.
    sounds_.clear();
    sent_.clear();
    tap(centreOf(scene->homeButton));
    EXPECT_EQ(targetScreen(), "GamePlaySceneSelection");
    EXPECT_EQ(scene->numberOfRunningActions(), 0);
    ASSERT_GE(sounds_.size(), 2u);
    // The stop has to come before the selection sound, or it would cut off the sound of the tap
    // itself.
    EXPECT_EQ(sounds_[0].kind, engine::SoundEvent::Kind::effectsStop);
    EXPECT_EQ(sounds_[1].file, "sounds/selection.mp3");
    EXPECT_TRUE(sent_.empty());
}

TEST_F(ActivitySceneTest, NextAtScaleZeroCannotBeHitAndOnceShownLeadsOnWithItsInterstitial) {
    auto* scene = runScreen<GamePlaySceneTreatment>();
    // The same fixed point is tapped before and after the reveal, so only the button's scale
    // decides between a miss and a hit.
    engine::Vec2 next{900, 560};
    tap(next);
    EXPECT_EQ(targetScreen(), "GamePlaySceneTreatment");
    scene->revealNextButton();
    runFrames(12);
    tap(next);
    EXPECT_EQ(targetScreen(), "GamePlaySceneGym");
    EXPECT_EQ(sent_.back(), interstitial);
}

TEST_F(ActivitySceneTest, TouchesDuringTheFadeReachNobody) {
    auto* scene = runScreen<GamePlaySceneTreatment>();
    tap(centreOf(scene->homeButton));
    // Five frames in, the fade is still running; the 20 frames after the second tap let it finish.
    // Had that tap been taken, the hub would have been left again.
    runFrames(5);
    tap({60, 60});  // the arriving hub's home button
    runFrames(20);
    EXPECT_EQ(targetScreen(), "GamePlaySceneSelection");
    EXPECT_EQ(std::string(director().runningScene()->children().front()->className()), "GamePlaySceneSelection");
}

TEST_F(ActivitySceneTest, PraisePlaysOneSoundOfEachFamilyFromTheRandomSequence) {
    auto* scene = runScreen<GamePlaySceneTreatment>();
    for (unsigned seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        // The draws must stand in the order and with the ranges that playPraise uses: 6 voices, 3
        // chimes, 8 pieces of music. Seeding again with the same number makes the scene draw the
        // same values, so a music draw of 4, for example, must give mu_74.mp3.
        int voice = std::rand() % 6, chime = std::rand() % 3, music = std::rand() % 8;
        sounds_.clear();
        std::srand(seed);
        scene->playPraise();
        EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"ex_" + std::to_string(voice) + ".mp3",
                                                             "success_" + std::to_string(chime) + ".mp3",
                                                             "mu_7" + std::to_string(music) + ".mp3"}));
    }
}

struct PauseCase {
    const char* name;
    bool soundOn;
    // Follows the sound setting: 1 with sound on, 0 with it off.
    float musicVolumeAfter;
};

class VideoPauseTest : public ActivitySceneTest, public testing::WithParamInterface<PauseCase> {};

// Effects are heard whatever the sound setting says, so they come back after every video.
TEST_P(VideoPauseTest, PauseSilencesAndThePollRestoresTheEffectsAndTheMusicOfTheSoundSetting) {
    store().setBool("soundState", GetParam().soundOn);
    // Without a loaded video bgPause changes nothing, so the flag has to be set before the call.
    store().setBool("unityAdLoaded", true);
    auto* scene = runScreen<GamePlaySceneTreatment>();
    sounds_.clear();
    scene->bgPause();
    EXPECT_TRUE(store().getBool("isUnityPlaying"));
    EXPECT_FLOAT_EQ(engine::soundEngine().effectsVolume(), 0);
    EXPECT_FLOAT_EQ(engine::soundEngine().backgroundMusicVolume(), 0);
    // With isUnityPlaying still true, a full second of frames must not end the poll.
    runFrames(30);
    EXPECT_TRUE(scene->isScheduled("bgResumeKey"));

    store().setBool("isUnityPlaying", false);  // the host, when the video closes
    store().setBool("video10Viewed", true);
    // Nine frames, 0.3 s, must be enough for the poll to see the cleared flag, restore the volumes
    // and unschedule itself.
    runFrames(9);
    EXPECT_FALSE(scene->isScheduled("bgResumeKey"));
    EXPECT_TRUE(scene->stageUnlocked);
    EXPECT_FLOAT_EQ(engine::soundEngine().effectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(engine::soundEngine().backgroundMusicVolume(), GetParam().musicVolumeAfter);
    EXPECT_FALSE(engine::soundEngine().isBackgroundMusicPaused());
}

// The poll goes with the scene: a leave before the video has closed must end the pause itself,
// without writing what only the host knows.
TEST_P(VideoPauseTest, LeavingDuringThePauseEndsItAsThePollWould) {
    store().setBool("soundState", GetParam().soundOn);
    store().setBool("unityAdLoaded", true);
    auto* scene = runScreen<GamePlaySceneTreatment>();
    scene->bgPause();
    // The pause is still on when the home button is tapped, as isUnityPlaying stays true
    // throughout this test.
    runFrames(3);
    tap(centreOf(scene->homeButton));
    EXPECT_EQ(targetScreen(), "GamePlaySceneSelection");
    EXPECT_FALSE(scene->isScheduled("bgResumeKey"));
    EXPECT_TRUE(store().getBool("isUnityPlaying"));
    EXPECT_FLOAT_EQ(engine::soundEngine().effectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(engine::soundEngine().backgroundMusicVolume(), GetParam().musicVolumeAfter);
    EXPECT_FALSE(engine::soundEngine().isBackgroundMusicPaused());
}

INSTANTIATE_TEST_SUITE_P(SoundSetting, VideoPauseTest,
                         testing::Values(PauseCase{"soundOn", true, 1.0f}, PauseCase{"soundOff", false, 0.0f}),
                         [](const testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

TEST_F(ActivitySceneTest, PauseWithoutALoadedVideoChangesNothing) {
    auto* scene = runScreen<GamePlaySceneTreatment>();
    sounds_.clear();
    scene->bgPause();
    EXPECT_TRUE(sounds_.empty());
    EXPECT_FALSE(store().getBool("isUnityPlaying"));
    EXPECT_FALSE(scene->isScheduled("bgResumeKey"));
}

struct StageWayCase {
    const char* name;
    /// Written to the store after the scene was built, so that only a fresh read sees it.
    const char* flagSetLater;
    // True when the call itself leads to the stage; false when it stays and asks the host for a
    // video.
    bool leaves;
    const char* target;
};

class StageWayTest : public ActivitySceneTest, public testing::WithParamInterface<StageWayCase> {};

// Only one flag is set in each case. With the video watched, the scene leaves and sends nothing;
// with one merely ready, it stays, sends a single request and schedules the poll that waits for
// the video's end.
TEST_P(StageWayTest, TheWayToTheStageReadsTheVideoFlagsAfresh) {
    auto* scene = runScreen<GamePlaySceneTreatment>();
    sent_.clear();
    store().setBool(GetParam().flagSetLater, true);
    EXPECT_EQ(scene->leaveForStageOrAskForVideo(), GetParam().leaves);
    EXPECT_EQ(targetScreen(), GetParam().target);
    std::vector<std::string> videoRequest{R"({"calling_method_name":"callUnityAd10"})"};
    EXPECT_EQ(sent_, GetParam().leaves ? std::vector<std::string>{} : videoRequest);
    // A video ready now is paused for and awaited.
    EXPECT_EQ(scene->isScheduled("bgResumeKey"), !GetParam().leaves);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, StageWayTest,
    testing::Values(StageWayCase{"watched", "video10Viewed", true, "GamePlaySceneStage"},
                    StageWayCase{"videoReady", "unityAdLoaded", false, "GamePlaySceneTreatment"}),
    [](const testing::TestParamInfo<StageWayCase>& info) { return std::string(info.param.name); });

TEST_F(ActivitySceneTest, PulseEndsEachCycleAtItsRestScaleAndStopsWithTheNodesActions) {
    auto* scene = runScreen<GamePlaySceneTreatment>();
    engine::Sprite* button = scene->nextButton;
    // Starting from scale 0 shows that the pulse works towards absolute scales, since multiplying
    // zero would never bring the button to 1.
    button->setScale(0);
    effects::scaleUpDown(button, 0.3f, 1.1f, 1.0f);
    for (int cycle = 0; cycle < 3; ++cycle) {
        // 36 frames are 1.2 s, after which the scale must be back at 1.0; three rounds show that
        // no drift builds up.
        runFrames(36);
        EXPECT_NEAR(button->scaleX(), 1.0f, 1e-4) << cycle;
    }
    // The bob runs alongside the pulse, so stopAllActions has to end two repeating actions. The
    // position is taken after the stop, wherever the bob had got to, and must hold for another
    // second.
    effects::shakeNode(button, 0, 10, 0.3f);
    button->stopAllActions();
    engine::Vec2 stopped = button->position();
    runFrames(30);
    EXPECT_EQ(button->position(), stopped);
    EXPECT_EQ(button->numberOfRunningActions(), 0);
}

TEST_F(ActivitySceneTest, BobMovesUpAndBackEverySixTenthsOfASecond) {
    auto* scene = runScreen<GamePlaySceneTreatment>();
    engine::Sprite* sponge = scene->homeButton;
    engine::Vec2 start = sponge->position();
    effects::shakeNode(sponge, 0, 10, 0.3f);
    // Nine frames are the 0.3 s passed to shakeNode: one such stretch lifts the node by 10, the
    // next brings it back to its start.
    runFrames(9);
    EXPECT_NEAR(sponge->position().y, start.y + 10, 1e-3);
    runFrames(9);
    EXPECT_NEAR(sponge->position().y, start.y, 1e-3);
}

}  // namespace
}  // namespace game::test
