/*
 * Plays the hair salon with simulated touches and stepped frames, then reads the screen's own
 * nodes and flags to see what happened. A tool goes through a fixed order: its button brings it
 * in, a press picks it up, moves on the head add progress, and lifting the finger puts it back.
 * Progress lives in the opacity of picture nodes, so tests set an opacity by hand to start just
 * short of a threshold. The later phases, germs and styles, are reached by setting their flags and
 * timelines directly instead of working through the tools first.
 */
#include "activities/GamePlaySceneHairSalon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/layout/Timeline.h"
#include "engine/nodes/Sprite.h"
#include "tests/app/GameTest.h"

namespace game::test {
namespace {

using engine::TouchPhase;
using engine::Vec2;
using Salon = GamePlaySceneHairSalon;

// Waits are in frames, thirty to the second: 75 frames are 2.5 s and 130 about 4.3 s. Each must
// outlast the animations and delays it covers, or the checks after it would read a state still in
// motion.
constexpr int introFrames = 75;
constexpr int entryFrames = 40;
constexpr int leavingFrames = 130;

/// The salon as the first scene, past its intro, with a finger that can hold a tool.
class HairSalonTest : public GameTest {
protected:
    // The sounds are cleared last, after the intro has run, so a test finds only the effects it
    // caused itself.
    void SetUp() override {
        GameTest::SetUp();
        salon = runScreen<Salon>();
        runFrames(introFrames);
        sounds_.clear();
    }

    // Walks a slash-separated path from the layout root, searching for each name below the node
    // found before it: "a/b" finds a, then b inside a. The last name has no slash, so substr takes
    // the whole rest and the loop ends. An empty path returns the layout root.
    engine::Node* part(const char* path) {
        engine::Node* node = salon->layoutRoot;
        std::string rest = path;
        while (!rest.empty()) {
            std::size_t slash = rest.find('/');
            node = node->findDescendant(rest.substr(0, slash));
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        }
        return node;
    }
    engine::Node* hair(const char* figure, const char* name) {
        return part(figure)->findDescendant("hairB")->findChild(name);
    }
    Vec2 head() { return centreOf(salon->headArea); }

    /// Brings a tool in with its button (the only one enabled) and waits until it is ready.
    void bringIn(Salon::Tool tool) {
        // Assigning {} sets the whole array to false, so a tool enabled by an earlier step cannot
        // answer the tap. The assertion below leaves just this helper when it fails; the calling
        // test goes on with the failure recorded.
        salon->buttonEnabled = {};
        salon->buttonEnabled[tool] = true;
        tap(centreOf(salon->toolButtons[tool]));
        runFrames(entryFrames);
        ASSERT_TRUE(salon->toolReady[tool]);
    }
    // Touch id 1 is shared by press, moveTo and lift, which makes them one finger's gesture. A
    // press steps no frame by itself, while each moveTo does.
    void press(Vec2 point) { director().handleTouch(TouchPhase::began, 1, point); }
    void moveTo(Vec2 point) {
        director().handleTouch(TouchPhase::moved, 1, point);
        director().stepFrame();
    }
    /// `count` moves on the head, a few points apart.
    void rub(int count) {
        // Moves alternate between 8 points right and 8 points left of the head's centre, so each
        // differs from the last by 16 points and still lands on the head. The thresholds below are
        // counted in these moves.
        for (int move = 0; move < count; ++move) moveTo(head() + Vec2{move % 2 == 0 ? 8.0f : -8.0f, 0});
    }
    void lift() { director().handleTouch(TouchPhase::ended, 1, head()); }
    void pickUp(Salon::Tool tool) {
        // The press aims at wherever the tool is now, so it must already have arrived: call
        // bringIn first, or let a lifted tool get back to rest.
        press(centreOf(salon->tools[tool]));
        director().stepFrame();
    }
    bool played(const std::string& file) {
        // The list is kept in a local so that begin and end belong to the same vector.
        std::vector<std::string> effects = effectsPlayed();
        return std::find(effects.begin(), effects.end(), file) != effects.end();
    }
    void showGerms() {
        // Enters the germ phase without combing. The timeline is parked on frame 0 so that the
        // germs hold still while taps aim at their centres.
        salon->germsGroup->setVisible(true);
        salon->germsTimeline->gotoFrameAndPause(0);
    }
    void openStyles() {
        // The flag is what lets style touches through. The two animations alone are not enough, as
        // the test that plays them without the flag shows.
        salon->stylesOpen = true;
        salon->layoutTimeline->play("gridCome", false);
        salon->stylePanelTimeline->play("coming", false);
        runFrames(30);
    }

    Salon* salon = nullptr;
};

TEST_F(HairSalonTest, TheIntroEnablesOnlyTheShampooButton) {
    // Comparing the whole array also catches a second button enabled by mistake.
    EXPECT_EQ(salon->buttonEnabled, (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_EQ(salon->toolPanelTimeline->currentAnimation(), "ani1");
    EXPECT_FALSE(salon->germsGroup->isVisible());
    EXPECT_EQ(salon->foam->opacity(), 0);
}

TEST_F(HairSalonTest, AToolHeldOutsideTheHeadFollowsTheFingerButMakesNoProgress) {
    bringIn(Salon::shampoo);
    pickUp(Salon::shampoo);
    sounds_.clear();
    Vec2 outside{250, 400};
    // Twenty moves on the head would have brought the foam to 20, so an opacity of 0 shows that
    // none of these counted. The tool's position equals the finger's exactly, with no offset.
    for (int move = 0; move < 20; ++move) moveTo(outside);
    EXPECT_EQ(salon->tools[Salon::shampoo]->position(), outside);
    EXPECT_EQ(salon->foam->opacity(), 0);
    EXPECT_FALSE(salon->loopSoundOn);
    EXPECT_TRUE(effectsPlayed().empty());
}

TEST_F(HairSalonTest, TheShampooStepEndsOnTheFirstMoveThatFindsTheFoamAbove229) {
    bringIn(Salon::shampoo);
    pickUp(Salon::shampoo);
    rub(1);
    EXPECT_TRUE(played("sounds/spa/drop.mp3"));
    EXPECT_TRUE(played("sounds/hairStyle/shampoo_use.mp3"));
    // Starting at 228 saves most of the rubbing and leaves the moves around the threshold to be
    // checked one at a time.
    salon->foam->setOpacity(228);
    rub(1);
    EXPECT_EQ(salon->foam->opacity(), 229);
    rub(1);  // 229 is not above 229: one more unit
    EXPECT_EQ(salon->foam->opacity(), 230);
    EXPECT_TRUE(salon->toolReady[Salon::shampoo]);
    // The threshold is tested before a unit is added. This move finds 230, which is above 229, so
    // it completes the step: the foam jumps to 255 and the tool is released although the finger is
    // still down.
    rub(1);
    EXPECT_EQ(salon->foam->opacity(), 255);
    EXPECT_FALSE(salon->toolReady[Salon::shampoo]);
    EXPECT_FALSE(salon->toolHeld[Salon::shampoo]);
    EXPECT_TRUE(played("sounds/completion.mp3"));
}

TEST_F(HairSalonTest, LiftingTheFingerKeepsTheProgressAndTheToolGoesOnWhereItStopped) {
    bringIn(Salon::shampoo);
    pickUp(Salon::shampoo);
    rub(40);
    lift();
    // Half a second is enough for the tool to get back to its resting place, where the second
    // pickUp presses it. The progress is kept in the foam, so 40 moves and then 10 more give 50.
    runFrames(15);
    EXPECT_EQ(salon->foam->opacity(), 40);
    EXPECT_TRUE(salon->toolReady[Salon::shampoo]);
    EXPECT_EQ(salon->tools[Salon::shampoo]->position(), (Vec2{172.58f, 163.62f}));
    pickUp(Salon::shampoo);
    rub(10);
    EXPECT_EQ(salon->foam->opacity(), 50);
}

TEST_F(HairSalonTest, TheShampooTiltsWhenPickedUpAndStandsUpAgainWhenPutBack) {
    bringIn(Salon::shampoo);
    pickUp(Salon::shampoo);
    // Four frames are enough for the turn to finish, both on picking up and on putting back.
    runFrames(4);
    EXPECT_FLOAT_EQ(salon->tools[Salon::shampoo]->rotation(), -30);
    lift();
    runFrames(4);
    EXPECT_FLOAT_EQ(salon->tools[Salon::shampoo]->rotation(), 0);
}

// One row for each tool. prepare is a plain function pointer, so the lambdas in the table must not
// capture anything.
struct StepCase {
    const char* name;
    Salon::Tool tool;
    /// Sets the picture just before its threshold.
    void (*prepare)(Salon&);
    /// Moves on the head until the step completes, the completing one included.
    int moves;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StepCase. Failures then show the row's name instead of its bytes.
void PrintTo(const StepCase& step, std::ostream* out) { *out << step.name; }

class StepCompletionTest : public HairSalonTest, public testing::WithParamInterface<StepCase> {};

TEST_P(StepCompletionTest, EachStepCompletesOnItsThresholdAndEnablesTheNextButtonAfterItsLeaving) {
    const StepCase& step = GetParam();
    bringIn(step.tool);
    GetParam().prepare(*salon);
    pickUp(step.tool);
    // Rubbing all but the last move first pins the threshold from both sides: the tool is still
    // ready one move before the end and no longer ready after it.
    rub(step.moves - 1);
    EXPECT_TRUE(salon->toolReady[step.tool]);
    rub(1);
    EXPECT_FALSE(salon->toolReady[step.tool]);
    lift();
    runFrames(leavingFrames);
    int enabled = static_cast<int>(std::count(salon->buttonEnabled.begin(), salon->buttonEnabled.end(), true));
    // The comb has no following tool. Its step leads to the germs instead, so no button may be
    // enabled at all.
    if (step.tool == Salon::comb) {
        runFrames(30);  // the germs start wriggling a second after they are shown
        EXPECT_EQ(enabled, 0);
        EXPECT_TRUE(salon->germsGroup->isVisible());
        EXPECT_EQ(salon->germsTimeline->currentAnimation(), "ani1");
    } else {
        EXPECT_EQ(enabled, 1);
        EXPECT_TRUE(salon->buttonEnabled[step.tool + 1]);
    }
}

// The shampoo row, traced: from 225, five moves bring the foam to 230, and the sixth finds it
// above 229 and completes. The comb row prepares nothing and counts its 151 moves from the
// layout's own opacities. The names become test name suffixes, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Tools, StepCompletionTest,
    testing::Values(StepCase{"shampoo", Salon::shampoo, [](Salon& s) { s.foam->setOpacity(225); }, 6},
                    StepCase{"shower", Salon::shower, [](Salon& s) { s.foam->setOpacity(15); }, 6},
                    StepCase{"towel", Salon::towel, [](Salon& s) { s.waterDrops->setOpacity(25); }, 6},
                    StepCase{"steamer", Salon::steamer, [](Salon& s) { s.steamProgress->setOpacity(35); }, 6},
                    StepCase{"comb", Salon::comb, [](Salon&) {}, 151}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(HairSalonTest, TheLayoutLeavesTheSteamerAndTheCombRealWork) {
    // No tool is used here; these are the opacities the layout starts with. A cover already at 255
    // would leave the comb nothing to add, and a reflection ahead of the girl would be full before
    // her.
    EXPECT_GT(salon->steamProgress->opacity(), 119);
    EXPECT_LT(hair("girl", "cover")->opacity(), 255);
    EXPECT_LE(hair("girlM2", "cover")->opacity(), hair("girl", "cover")->opacity());
}

TEST_F(HairSalonTest, TheReflectionsCombedHairStopsAtFullOpacity) {
    bringIn(Salon::comb);
    // Ten moves add ten units to each figure: 240 becomes 250, while 250 would become 260 and has
    // to stop at 255.
    hair("girl", "cover")->setOpacity(240);
    hair("girlM2", "cover")->setOpacity(250);
    pickUp(Salon::comb);
    rub(10);
    EXPECT_EQ(hair("girl", "cover")->opacity(), 250);
    EXPECT_EQ(hair("girlM2", "cover")->opacity(), 255);
}

TEST_F(HairSalonTest, TheTowelsLeavingGoesOnWhileTheTowelMovesAway) {
    bringIn(Salon::towel);
    pickUp(Salon::towel);
    // Two nodes share the towel's role: one is shown in the hand, the other while it is not held.
    // Exactly one of them should be visible.
    EXPECT_TRUE(salon->towelInHand->isVisible());
    EXPECT_FALSE(salon->tools[Salon::towel]->isVisible());
    // From 20 a single move completes the step, so the lift that follows starts the leaving.
    salon->waterDrops->setOpacity(20);
    rub(1);
    lift();
    runFrames(13);  // back to rest in 0.2 s, a pause of 0.2 s: the towel is swapped and sets off
    EXPECT_TRUE(salon->tools[Salon::towel]->isVisible());
    EXPECT_FALSE(salon->towelInHand->isVisible());
    runFrames(90);  // three seconds later the steamer is offered, while the 0.5 s move is long over
    EXPECT_TRUE(salon->buttonEnabled[Salon::steamer]);
    EXPECT_EQ(salon->tools[Salon::towel]->position(), (Vec2{-274.87f, 202.96f}));
}

TEST_F(HairSalonTest, ATouchCanTakeSeveralGermsAndAKilledGermCountsOnce) {
    showGerms();
    engine::Node* first = salon->germs[0];
    engine::Node* second = salon->germs[2];
    // Both germs now lie on the same spot, so one tap covers them and must count two.
    second->setPosition(first->position());
    tap(centreOf(first));
    EXPECT_EQ(salon->germsKilled, 2);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->scaleX(), 0);
    EXPECT_TRUE(played("sounds/hairStyle/germ-killed-2 (1).mp3"));
    // At scale 0 the germ would have no area to hit. Back at full size, its hidden state is what
    // has to keep the tap out.
    first->setScale(1);  // still hidden: a second tap on the spot finds nothing
    runFrames(1);
    tap(centreOf(first));
    EXPECT_EQ(salon->germsKilled, 2);
}

TEST_F(HairSalonTest, GermSpotsTappedBeforeTheGermsAreShownCountNothing) {
    for (engine::Node* germ : salon->germs) {
        tap(centreOf(germ));
        runFrames(1);
    }
    EXPECT_EQ(salon->germsKilled, 0);
    EXPECT_FALSE(salon->stylesOpen);
    // The germs themselves are visible from the start; it is their group that is hidden. A touch
    // check that looked at a germ's own flag alone would count these taps.
    EXPECT_TRUE(std::all_of(salon->germs.begin(), salon->germs.end(), [](engine::Node* germ) { return germ->isVisible(); }));
}

TEST_F(HairSalonTest, TheFourthGermEndsThePhaseAndBringsTheStylePanelIn) {
    showGerms();
    for (engine::Node* germ : salon->germs) {
        tap(centreOf(germ));
        runFrames(1);
    }
    EXPECT_EQ(salon->germsKilled, 5);
    EXPECT_FALSE(salon->germsGroup->isVisible());
    // About a second after the last tap the panel is still coming in and the styles stay closed.
    // By 75 frames they are open.
    runFrames(30);
    EXPECT_EQ(salon->layoutTimeline->currentAnimation(), "germScreenGo");
    EXPECT_EQ(salon->stylePanelTimeline->currentAnimation(), "coming");
    EXPECT_FALSE(salon->stylesOpen);
    runFrames(45);
    EXPECT_TRUE(salon->stylesOpen);
}

TEST_F(HairSalonTest, StyleTouchesBeforeTheGermPhaseEndsChooseNothing) {
    salon->layoutTimeline->play("gridCome", false);
    salon->stylePanelTimeline->play("coming", false);
    runFrames(30);
    tap(centreOf(salon->styleButtons[3]));
    tap(centreOf(salon->styleCells[1]));
    // Forty frames are longer than the 25 in which a chosen style lands elsewhere, so a count of 0
    // does not come from looking too early.
    runFrames(40);
    EXPECT_EQ(salon->chosenCategory, 0);
    EXPECT_EQ(salon->stylesApplied, 0);
}

TEST_F(HairSalonTest, AStyleCellBeforeAnyCategoryUsesCategoryZero) {
    openStyles();
    // Cleared so that the first effect in the list is the one from this tap.
    sounds_.clear();
    tap(centreOf(salon->styleCells[2]));
    EXPECT_EQ(effectsPlayed().front(), "applyItem.mp3");
    runFrames(25);
    EXPECT_EQ(salon->stylesApplied, 1);
    EXPECT_TRUE(salon->newHair->isVisible());
    // The picture's name holds the category and then the cell: category 0, since none was chosen,
    // and cell 2.
    EXPECT_EQ(salon->newHair->file(), "hairs/d_0_2.png");
}

TEST_F(HairSalonTest, ACategoryDressesTheCellsAndItsStylesLandOnTheHair) {
    openStyles();
    tap(centreOf(salon->styleButtons[3]));
    EXPECT_EQ(salon->chosenCategory, 3);
    EXPECT_EQ(salon->stylePanelTimeline->currentFrame(), 50);
    for (int cell = 0; cell < 3; ++cell) EXPECT_EQ(salon->styleCells[cell]->file(), Salon::stylePath(3, cell));
    runFrames(30);
    tap(centreOf(salon->styleCells[1]));
    runFrames(25);
    EXPECT_EQ(salon->newHair->file(), "hairs/d_3_1.png");
    // The new hair replaces the old, so the old pieces must go on the girl and on the other
    // figures too. On girl2 they are also shrunk to zero.
    EXPECT_FALSE(hair("girl", "cover")->isVisible());
    EXPECT_FALSE(hair("girl", "cover_0")->isVisible());
    EXPECT_FALSE(hair("girlM", "cover")->isVisible());
    for (const char* name : {"cover", "cover_0", "item_0", "item_5"}) {
        EXPECT_FALSE(hair("girl2", name)->isVisible()) << name;
        EXPECT_EQ(hair("girl2", name)->scaleX(), 0) << name;
    }
}

TEST_F(HairSalonTest, TouchesDuringAStyleFlightAreIgnoredAndTheFourthLandingShowsNext) {
    openStyles();
    for (int landing = 1; landing <= 5; ++landing) {
        // The cells come in the order 1, 2, 0, 1, 2. If the extra tap on cell 0 in mid-flight
        // counted, stylesApplied would run ahead of landing. The last 16 frames of a round let
        // touches work again before the next one.
        tap(centreOf(salon->styleCells[landing % 3]));
        runFrames(5);
        tap(centreOf(salon->styleCells[0]));  // during the flight
        runFrames(17);
        EXPECT_EQ(salon->stylesApplied, landing);
        EXPECT_EQ(salon->nextButton->scaleX(), landing >= 4 ? 1 : 0) << landing;
        runFrames(16);
    }
}

TEST_F(HairSalonTest, NextLeadsToTheMakeUpWithAnInterstitialAndHomeToTheHub) {
    // The button stays at scale 0 until the fourth landing, so it is given a size here for the tap
    // to hit.
    salon->nextButton->setScale(1);
    tap(centreOf(salon->nextButton));
    EXPECT_EQ(targetScreen(), "GamePlaySceneMakeUp");
    ASSERT_FALSE(sent_.empty());
    EXPECT_NE(sent_.back().find("loadAdMobInterstitial"), std::string::npos);
}

TEST_F(HairSalonTest, HomeLeadsToTheHub) {
    tap(centreOf(salon->homeButton));
    EXPECT_EQ(targetScreen(), "GamePlaySceneSelection");
}

}  // namespace
}  // namespace game::test
