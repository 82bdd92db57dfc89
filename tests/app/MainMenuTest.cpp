/*
 * The tests run the main menu as the first scene, step it through its intro and tap its nodes.
 * What a tap does is read from the recorded host messages, the opened addresses, the played
 * effects and the director's target scene, while the store shows the flags shared with other
 * screens. Tests of the settled menu call finishIntro() first, and those of the intro count frames
 * from entering.
 */
#include "app/MainMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/platform/UrlOpener.h"
#include "tests/app/GameTest.h"

namespace game::test {
namespace {

constexpr const char* hideAd = R"({"calling_method_name":"hideAd"})";
constexpr const char* showAd = R"({"calling_method_name":"showAd"})";
constexpr const char* requestInterstitial = R"({"calling_method_name":"requestAdMobInterstitial"})";
// Unlike the banner message at launch, this one carries a parameter. Messages are compared as
// whole texts, so the order of keys and the spacing matter.
constexpr const char* requestBanner =
    R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})";

class MainMenuTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::setUrlOpener([this](const std::string& url) { urls_.push_back(url); });
        store().setBool("soundState", true);  // as every launch leaves it
        menu = runScreen<MainMenu>();
    }
    void TearDown() override {
        // The opener holds a pointer to this fixture, so it must be removed before the fixture is
        // destroyed.
        engine::setUrlOpener(nullptr);
        GameTest::TearDown();
    }
    /// Runs until the intro is over (3.06 s after the entering transition).
    void finishIntro() { runFrames(92); }
    // Compares the whole file name, so the intro's "sounds/welcome.mp3" and the title's
    // "welcome.mp3" are counted apart.
    int count(const std::string& effect) const {
        int found = 0;
        for (const std::string& file : effectsPlayed()) found += file == effect;
        return found;
    }

    MainMenu* menu = nullptr;
    std::vector<std::string> urls_;
};

TEST_F(MainMenuTest, EnteringStartsTheMusicHidesTheBannerAndMarksTheMenu) {
    EXPECT_EQ(engine::soundEngine().backgroundMusic(), "bg.mp3");
    // No banner height is known yet, so both squeezes ask for the banner.
    EXPECT_EQ(sent_, (std::vector<std::string>{hideAd, requestBanner, requestBanner}));
    EXPECT_TRUE(store().getBool("isOnMain"));
    // The default is the opposite of the expected value, so a key that was never written fails the
    // check.
    EXPECT_FALSE(store().getBool("isAdShowing", true));
    EXPECT_TRUE(store().getBool("bannerAllowed"));
    EXPECT_FLOAT_EQ(menu->scaleY(), 1.0f);
}

TEST_F(MainMenuTest, IntroPlaysTheVoiceAfterASecondAndOpensTheTitleAt3Point06Seconds) {
    runFrames(29);
    EXPECT_EQ(count("sounds/welcome.mp3"), 0);
    runFrames(1);
    EXPECT_EQ(count("sounds/welcome.mp3"), 1);
    EXPECT_EQ(menu->heroines[1].timelines[1]->currentAnimation(), "skating");
    // Frame 42, 1.4 s after entering, finds the play button coming in.
    runFrames(12);
    EXPECT_EQ(menu->playTimeline->currentAnimation(), "inComing");
    // Frame 91 is at 3.033 s, just short of the 3.06 s, and frame 92 at 3.067 s is the first one
    // past it.
    runFrames(49);
    EXPECT_FALSE(menu->menuActive);
    runFrames(1);
    EXPECT_TRUE(menu->menuActive);
    EXPECT_EQ(menu->playTimeline->currentAnimation(), "stay");
}

TEST_F(MainMenuTest, PlayLeadsToTheHubEvenDuringTheIntro) {
    // After 5 frames the intro is far from over, so Play must not depend on menuActive.
    runFrames(5);
    sent_.clear();
    tap(centreOf(menu->playButton));
    EXPECT_EQ(targetScreen(), "GamePlaySceneSelection");
    EXPECT_EQ(sent_, (std::vector<std::string>{requestBanner, showAd, requestInterstitial}));
    EXPECT_FALSE(store().getBool("firstLoad", true));
    EXPECT_FALSE(store().getBool("isOnMain", true));
    EXPECT_EQ(count("sounds/selection.mp3"), 2);
}

TEST_F(MainMenuTest, NothingAnswersWhileThePromotionPanelIsOpen) {
    finishIntro();
    // The flag is set directly, without opening the panel: the menu goes by the stored value
    // alone.
    store().setBool("isAdShowing", true);
    tap(centreOf(menu->playButton));
    tap(centreOf(menu->moreGamesButton));
    EXPECT_EQ(targetScreen(), "MainMenu");
    EXPECT_TRUE(urls_.empty());
    EXPECT_FALSE(menu->tapSparkle->isActive());
}

TEST_F(MainMenuTest, TitleReplaysTheVoiceAtMostOnceASecond) {
    finishIntro();
    engine::Vec2 title = centreOf(menu->title);
    tap(title);
    // tap() steps one frame itself, so the second tap comes 16 frames after the first, about 0.53
    // s, and stays silent. The third comes 32 frames after the first, about 1.07 s, but only 16
    // after the second, so a refused tap does not restart the wait.
    runFrames(15);
    tap(title);
    EXPECT_EQ(count("welcome.mp3"), 1);
    runFrames(15);
    tap(title);
    EXPECT_EQ(count("welcome.mp3"), 2);
}

TEST_F(MainMenuTest, MoreGamesOpensThePublishersPageAndATapInTwoBoxesDoesBoth) {
    finishIntro();
    tap(centreOf(menu->moreGamesButton));
    EXPECT_EQ(urls_, std::vector<std::string>{"market://search?q=pub:Vantrel"});
    EXPECT_EQ(targetScreen(), "MainMenu");

    // Puts both buttons in one place, so that a single tap falls into both boxes. The first button
    // hit must not swallow the touch.
    menu->moreGamesButton->setPosition(menu->playButton->position());
    tap(centreOf(menu->playButton));
    EXPECT_EQ(urls_.size(), 2u);
    EXPECT_EQ(targetScreen(), "GamePlaySceneSelection");
}

TEST_F(MainMenuTest, HeroineReactsOnceAndStaysAtTheEndOfItsReaction) {
    finishIntro();
    tap(centreOf(menu->heroineArea));
    // Which of the three reactions plays is not fixed, so the name is kept to check after 2 s that
    // no other animation has replaced it.
    std::string reaction = menu->layoutTimeline->currentAnimation();
    EXPECT_TRUE(reaction == "tAction_0" || reaction == "tAction_1" || reaction == "tAction_2") << reaction;
    runFrames(60);
    EXPECT_FALSE(menu->layoutTimeline->isPlaying());
    EXPECT_EQ(menu->layoutTimeline->currentAnimation(), reaction);
}

}  // namespace
}  // namespace game::test
