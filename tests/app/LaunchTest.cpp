/*
 * Checks what the application delegate does to the engine, the settings store and the host when
 * the game launches, launches again, or goes to the background and returns. Each test starts from
 * the GameTest fixture, calls `launch`, and then steps the director frame by frame. Time is
 * therefore counted in frames of 1/30 second, and results are read from the shared singletons and
 * the recorded sounds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "tests/app/GameTest.h"

namespace game::test {
namespace {

class LaunchTest : public GameTest {
protected:
    void launch() {
        // The fixture has already added the search paths; clearing them proves that the launch
        // adds its own.
        engine::fileUtils().clearSearchPaths();
        AppDelegate application;
        ASSERT_TRUE(application.applicationDidFinishLaunching());
    }
    /// The same installed game started again: same writable folder, new process state.
    void relaunch() {
        // The store is closed and the director reset, but the writable folder is left alone, so
        // what was saved there is what the second launch finds.
        engine::closeSettingsStore();
        director().reset();
        director().setFrameSizeInPixels({960, 640});
        launch();
    }
};

TEST_F(LaunchTest, LaunchSetsUpTheViewAndRunsTheStartScene) {
    launch();
    EXPECT_EQ(director().viewName(), "thisGame");
    EXPECT_FALSE(director().isDisplayingStats());
    EXPECT_FLOAT_EQ(director().animationInterval(), 0.033333335f);
    EXPECT_EQ(director().designSize(), engine::Size(960, 640));
    EXPECT_EQ(engine::fileUtils().searchPaths(),
              (std::vector<std::string>{"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"}));
    EXPECT_EQ(targetScreen(), "Policy");
    EXPECT_EQ(sent_, std::vector<std::string>{R"({"calling_method_name":"loadAdMobBanner"})"});
}

TEST_F(LaunchTest, ExistingViewIsKept) {
    director().setView("hostSurface");
    launch();
    EXPECT_EQ(director().viewName(), "hostSurface");
}

TEST_F(LaunchTest, EveryLaunchWritesItsValuesAndKeepsTheRest) {
    launch();
    // Most of these values are the opposite of what a launch writes, so an overwritten key can be
    // told from a kept one: `adData` goes from 150 back to 0, while `cLevel` stays 11.
    store().setBool("soundState", false);
    store().setBool("touchState", false);
    store().setBool("bannerAllowed", true);
    store().setInt("adData", 150);
    store().setBool("scaleY", true);
    store().setBool("firstLoad", false);
    store().setBool("video10Viewed", true);
    store().setBool("video23Viewed", true);
    store().setInt("level", 3);
    store().setInt("cLevel", 11);
    relaunch();

    struct Expected {
        const char* key;
        engine::StoredValue value;
    };
    // The first twelve keys are expected to hold the launch's values; the last five, from
    // `firstLoad` on, must keep what was stored before the relaunch.
    const Expected values[] = {
        {"soundState", true},   {"effectState", true},   {"touchState", true},     {"firstStart", true},
        {"bannerAllowed", false}, {"scaleY", false},     {"adData", 0},            {"useCase", 2},
        {"load", 5},            {"show", 1},             {"isAdLoaded", false},    {"unityAdLoaded", false},
        {"firstLoad", false},   {"video10Viewed", true}, {"video23Viewed", true},  {"level", 3},
        {"cLevel", 11},
    };
    for (const Expected& expected : values) {
        SCOPED_TRACE(expected.key);
        EXPECT_EQ(store().value(expected.key), expected.value);
    }
}

TEST_F(LaunchTest, StartSceneHandsOverToTheSplashAfterAShortWait) {
    launch();
    // The change comes on the twelfth frame, 0.4 seconds at 30 frames a second; checking after 11
    // pins it to that frame.
    runFrames(11);
    EXPECT_EQ(targetScreen(), "Policy");
    runFrames(1);
    EXPECT_EQ(targetScreen(), "Splash");
}

// Effects pause as well: a looped one would play on in the background for ever.
TEST_F(LaunchTest, BackgroundHoldsTheHandOverAndPausesTheMusicAndTheEffects) {
    launch();
    AppDelegate application;
    runFrames(6);
    sounds_.clear();
    application.applicationDidEnterBackground();
    // Sixty frames would be far more than the wait needs. Only the 6 before and the 6 after the
    // background count, which together make the same 12.
    runFrames(60);
    EXPECT_EQ(targetScreen(), "Policy");
    application.applicationWillEnterForeground();
    runFrames(6);
    EXPECT_EQ(targetScreen(), "Splash");
    std::vector<engine::SoundEvent::Kind> pauses;
    for (const auto& event : sounds_) {
        // Volume events are left out, since only the order of pauses and resumes matters here.
        if (event.kind != engine::SoundEvent::Kind::musicVolume) pauses.push_back(event.kind);
    }
    using Kind = engine::SoundEvent::Kind;
    EXPECT_EQ(pauses, (std::vector<Kind>{Kind::musicPause, Kind::effectsPause, Kind::musicResume, Kind::effectsResume}));
}

// The process may be ended in the background: what the store kept in memory is saved before.
TEST_F(LaunchTest, BackgroundSavesTheSettingsTheStoreCouldNotSaveBefore) {
    launch();
    const std::filesystem::path writable = engine::fileUtils().writablePath();
    // Without its folder the store cannot write the next value to disk, so it exists in memory
    // alone until the background call saves it.
    std::filesystem::remove_all(writable);
    store().setBool("video10Viewed", true);
    std::filesystem::create_directories(writable);
    AppDelegate().applicationDidEnterBackground();
    // A second store opened on the same file reads what is on disk, not what the running store
    // remembers.
    engine::SettingsStore saved((writable / engine::settingsFileName).string());
    EXPECT_TRUE(saved.getBool("video10Viewed"));
}

}  // namespace
}  // namespace game::test
