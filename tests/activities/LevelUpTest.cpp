/*
 * Puts a level-up popup on a squeezed owner layer, starts its show and follows it by the clock.
 * Tests step time to either side of a moment in the show, or tap during and after it, then read
 * the effects played, the messages sent, the target screen and the stored "cLevel". Buttons answer
 * only after the show, so the button tests first run 0.1 s past its end. A last test builds popups
 * from several random seeds to check how rewards are dealt.
 */
#include "activities/LevelUp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/layout/Timeline.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"
#include "tests/app/GameTest.h"

namespace game::test {
namespace {

constexpr const char* interstitialText = R"({"calling_method_name":"loadAdMobInterstitialPro"})";
// The show lasts 9.96 s before the buttons answer.
constexpr double showSeconds = 9.96;

/// A level-up popup on an owner layer that the banner has squeezed, as the Stage is.
class LevelUpTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Scene* scene = engine::Node::make<engine::Scene>();
        owner = engine::Node::make<engine::Layer>();
        // Squeezes the height only: 640 points inside the owner cover 540 on the screen, so a box
        // in the owner's space is not where a touch lands.
        owner->setScale(1, 0.84375f);
        scene->addChild(owner);
        popup = LevelUp::createLevelUp(nullptr, owner, LevelUp::stageNumber);
        owner->addChild(popup, 20);
        director().runWithScene(scene);
        popup->showGameEnd();
        // Starting the show may already have played or sent something; the tests count from here.
        sounds_.clear();
        sent_.clear();
    }

    engine::Layer* owner = nullptr;
    LevelUp* popup = nullptr;
};

TEST_F(LevelUpTest, TheShowPopsTheRewardThenLetsTheButtonsAnswerAndAsksForAnInterstitial) {
    // Stops one frame short of 7.96 s, and two frames then cross it. Taking those two off the next
    // wait gives 9.96 s less one frame, so the end of the show is bracketed the same way.
    runSeconds(7.96 - GameTest::frame);
    EXPECT_TRUE(effectsPlayed().empty());
    runFrames(2);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"congratulation.mp3"});
    EXPECT_EQ(popup->popupTimeline->currentAnimation(), "popInGame");
    runSeconds(showSeconds - 7.96 - 2 * GameTest::frame);
    EXPECT_FALSE(popup->touchActive);
    EXPECT_TRUE(sent_.empty());
    runFrames(2);
    EXPECT_TRUE(popup->touchActive);
    EXPECT_EQ(sent_, std::vector<std::string>{interstitialText});
}

TEST_F(LevelUpTest, TapsDuringTheShowPlayNothingAndLeaveForNowhere) {
    // Taps at 0.5 s, 4 s and just before 9.8 s, two frames each.
    for (double wait : {0.5, 3.5, 5.6}) {
        runSeconds(wait);
        tap(centreOf(popup->homeButton));
        tap(centreOf(popup->replayButton));
    }
    EXPECT_FALSE(popup->touchActive);
    // The show plays effects of its own, so only the selection sound is counted here.
    std::vector<std::string> effects = effectsPlayed();
    EXPECT_EQ(std::count(effects.begin(), effects.end(), "sounds/selection.mp3"), 0);
    EXPECT_EQ(targetScreen(), "Layer");
    EXPECT_FALSE(store().has("cLevel"));
}

TEST_F(LevelUpTest, ATapOutsideTheButtonsPlaysTheSelectionSoundAndGoesOnToTheOwner) {
    runSeconds(showSeconds + 0.1);
    sounds_.clear();
    tap({40, 40});
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sounds/selection.mp3"});
    EXPECT_EQ(targetScreen(), "Layer");
}

TEST_F(LevelUpTest, AHiddenPopupAnswersNoTap) {
    runSeconds(showSeconds + 0.1);
    // The show is over and the buttons are live, so silence can come only from the popup being
    // hidden.
    popup->setVisible(false);
    sounds_.clear();
    tap(centreOf(popup->homeButton));
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_EQ(targetScreen(), "Layer");
}

struct ButtonCase {
    const char* name;
    // A pointer to member, because the table is built before any popup exists; the test applies it
    // to its own popup.
    engine::Node* LevelUp::*button;
    const char* screen;
    /// "cLevel" after the tap; -1: not written.
    int level;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// raw bytes.
void PrintTo(const ButtonCase& button, std::ostream* out) { *out << button.name; }

class LevelUpButtonTest : public LevelUpTest, public testing::WithParamInterface<ButtonCase> {};

// The buttons are tested against their world boxes: the owner is squeezed, so parent-space boxes
// would miss them. The next button, which the layout keeps at scale 0, goes home like home.
TEST_P(LevelUpButtonTest, EachButtonLeadsWhereItShould) {
    const ButtonCase& button = GetParam();
    runSeconds(showSeconds + 0.1);
    engine::Node* node = popup->*button.button;
    node->setScale(1);
    tap(centreOf(node));
    EXPECT_EQ(targetScreen(), button.screen);
    if (button.level < 0) {
        EXPECT_FALSE(store().has("cLevel"));
    } else {
        // The default of -1 makes a missing key fail against the expected 0.
        EXPECT_EQ(store().getInt("cLevel", -1), button.level);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, LevelUpButtonTest,
                         testing::Values(ButtonCase{"home", &LevelUp::homeButton, "GamePlaySceneSelection", 0},
                                         ButtonCase{"next", &LevelUp::nextButton, "GamePlaySceneSelection", 0},
                                         ButtonCase{"replay", &LevelUp::replayButton, "GamePlaySceneStage", -1}),
                         [](const testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(LevelUpTest, TheLayoutKeepsTheNextButtonOutOfReach) {
    runSeconds(showSeconds + 0.1);
    EXPECT_EQ(popup->nextButton->boundingBox().size.width, 0);
}

TEST_F(LevelUpTest, EachBuildDealsEveryRewardOnceWithTheLargePictureOfSlotZero) {
    std::set<std::vector<int>> orders;
    for (unsigned seed : {1u, 2u, 3u, 17u, 2026u}) {
        // Makes the deal repeatable on one platform. The sequence of rand() differs between C
        // libraries, so the test checks what holds for any order and expects no particular one.
        std::srand(seed);
        LevelUp* dealt = LevelUp::create(nullptr, owner, LevelUp::stageNumber);
        std::vector<int> order(dealt->slotRewards.begin(), dealt->slotRewards.end());
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7})) << seed;
        for (int slot = 0; slot < LevelUp::rewardCount; ++slot) {
            EXPECT_EQ(dealt->rewardSlots[static_cast<std::size_t>(slot)]->file(),
                      LevelUp::smallRewardPath(order[static_cast<std::size_t>(slot)]));
        }
        // If the order begins with 5, slot 0 shows the small picture of reward 5 and this one the
        // large picture of reward 5.
        EXPECT_EQ(dealt->rewardPicture->file(), LevelUp::largeRewardPath(order[0])) << seed;
        orders.insert(order);
    }
    // Two seeds may happen to deal alike, so two different orders among the five are enough.
    EXPECT_GT(orders.size(), 1u);
}

}  // namespace
}  // namespace game::test
