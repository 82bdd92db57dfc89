/*
 * Plays the treatment scene with simulated touches and stepped frames, then reads its flags,
 * sprites, sounds and target screen. The fixture's helpers carry out one step of the treatment
 * each and wait for it to end, so a test reaches a later step by calling them in playing order
 * after start(). Touches that come too early or out of turn are listed in a table and run through
 * one parameterised test. The other tests cover tools let go in mid-use, her animations while she
 * is wiped, and the cuff's exit.
 */
#include "activities/GamePlaySceneTreatment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "tests/app/GameTest.h"

namespace game::test {
namespace {

using Scene = GamePlaySceneTreatment;

constexpr int introFrames = 67;  // the tray opens 2.2 s after the entering transition
constexpr engine::Vec2 onHeroine{480, 400};
constexpr engine::Vec2 nextButtonPoint{900, 560};
// Each move takes one point of opacity from 255, so 245 moves leave 10. The 246th would leave 9,
// but ends the step and clears the picture to 0.
constexpr int movesToWipe = 246;

/// The treatment as the first scene, with helpers that play its steps as a player would (public, for
/// the table of touches below).
class TreatmentTest : public GameTest {
public:
    Scene* start() {
        scene = runScreen<Scene>();
        runFrames(introFrames);
        return scene;
    }

    static void press(engine::Vec2 point) { director().handleTouch(engine::TouchPhase::began, 1, point); }
    static void release(engine::Vec2 point) { director().handleTouch(engine::TouchPhase::ended, 1, point); }
    /// Moves one a frame, a few points either side of `point`.
    static void rub(engine::Vec2 point, int moves) {
        // Progress goes by the number of moves, not by distance. Index 0 lies at +3, so after an
        // odd count such as 145 the next rub begins on the very same point, and that move still
        // counts.
        for (int move = 0; move < moves; ++move) {
            float side = move % 2 == 0 ? 3.0f : -3.0f;
            director().handleTouch(engine::TouchPhase::moved, 1, {point.x + side, point.y});
            director().stepFrame();
        }
    }
    static void wait(double seconds) { runSeconds(seconds); }
    static void tapAt(engine::Vec2 point) { tap(point); }
    static void tapNode(const engine::Node* node) { tap(centreOf(node)); }
    // Press, move and release come with no frame between them, so the drop point alone decides
    // whether the tool is placed or flies back.
    void dragToolOnto(int tool, engine::Vec2 point) {
        press(centreOf(scene->trayButtons[tool]));
        director().handleTouch(engine::TouchPhase::moved, 1, point);
        release(point);
    }

    void wipeDirt() {
        press(centreOf(scene->trayButtons[Scene::tissueTool]));
        rub(onHeroine, movesToWipe);
        release(onHeroine);
        runSeconds(0.8);
    }
    // Takes three taps: the tray button, then the syringe twice. The 3.4 s between the syringe
    // taps can hardly be shortened, as a tap at 3.2 s is ignored.
    void giveInjection() {
        tapNode(scene->trayButtons[Scene::injectionTool]);
        runSeconds(0.6);
        tapNode(scene->injectionNode);
        runSeconds(3.4);
        tapNode(scene->injectionNode);
        runSeconds(3.5);
    }
    void listenToHeart() {
        dragToolOnto(Scene::stethoscopeTool, onHeroine);
        runSeconds(6.1);
    }
    void putDrops() {
        tapNode(scene->trayButtons[Scene::dropsTool]);
        runSeconds(0.6);
        tapNode(scene->layoutRoot->childByName("bottle"));
        runSeconds(3.4);
    }
    void wipeRedness() {
        press(centreOf(scene->spongeNode));
        rub(onHeroine, movesToWipe);
        release(onHeroine);
        runSeconds(0.8);
    }
    void placeCuff() {
        dragToolOnto(Scene::bloodPressureTool, onHeroine);
        runSeconds(1.8);
    }
    // The order matters: the drops, for instance, stay locked until the stethoscope has been
    // placed. On return the cuff is next but has not been placed yet.
    void playUpToTheCuff() {
        wipeDirt();
        giveInjection();
        listenToHeart();
        putDrops();
        wipeRedness();
    }

    /// Everything a touch can change, to see that one changed nothing.
    auto state() const {
        return std::make_tuple(scene->busy, scene->trayOpen, scene->toolActive, scene->toolHeld, scene->injectionReady,
                               scene->injectionArmed, scene->bpClickReady, scene->dropsReady, scene->spongeReady,
                               scene->spongeHeld, scene->xrayReady, scene->dirtSprite->opacity(), targetScreen());
    }

    // Null until start() or the parameterised test builds the scene; the step helpers read it.
    Scene* scene = nullptr;
};

struct IgnoredTouch {
    // Ends the generated test name, so GoogleTest needs it unique and made of letters, digits or
    // underscores.
    const char* name;
    /// Brings the scene to the moment of the touch (the scene is built, its intro not yet run).
    std::function<void(TreatmentTest&)> reach;
    /// The touch that must change nothing.
    std::function<void(TreatmentTest&)> touch;
};

class IgnoredTouchTest : public TreatmentTest, public testing::WithParamInterface<IgnoredTouch> {};

TEST_P(IgnoredTouchTest, TouchChangesNothingAndPlaysNothing) {
    scene = runScreen<Scene>();
    GetParam().reach(*this);
    // Taken after `reach`, whose own steps change flags and play sounds. A tap steps frames too,
    // so an entry's moment must lie a little before the next timed change, or that change would
    // look like the touch's doing.
    auto before = state();
    sounds_.clear();
    GetParam().touch(*this);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{});
}

// Times count from the building of the scene: 2.0 s is just before the tray opens at 2.2 s, 2.3 s
// just after.
const IgnoredTouch ignoredTouches[] = {
    {"trayBeforeTheIntroEnds", [](TreatmentTest&) { TreatmentTest::wait(2.0); },
     [](TreatmentTest& test) { test.tapNode(test.scene->trayButtons[Scene::tissueTool]); }},
    {"secondTapOnTrayButtonOne",
     [](TreatmentTest& test) {
         TreatmentTest::wait(2.3);
         test.wipeDirt();
         test.tapNode(test.scene->trayButtons[Scene::injectionTool]);
         TreatmentTest::wait(0.1);
     },
     [](TreatmentTest& test) { test.tapNode(test.scene->trayButtons[Scene::injectionTool]); }},
    {"secondSyringeTapInsideItsWait",
     [](TreatmentTest& test) {
         TreatmentTest::wait(2.3);
         test.wipeDirt();
         test.tapNode(test.scene->trayButtons[Scene::injectionTool]);
         TreatmentTest::wait(0.6);
         test.tapNode(test.scene->injectionNode);
         // 0.2 s short of the wait after which giveInjection() makes its second, accepted tap.
         TreatmentTest::wait(3.2);
     },
     [](TreatmentTest& test) { test.tapNode(test.scene->injectionNode); }},
    {"cuffTappedBeforeItIsPlaced",
     [](TreatmentTest& test) {
         TreatmentTest::wait(2.3);
         // The cuff's turn has come, but nobody has dragged it onto her, so its node must not
         // answer yet.
         test.playUpToTheCuff();
     },
     [](TreatmentTest& test) { test.tapNode(test.scene->bloodPressureNode); }},
    {"cuffPumpedBeforeItsRhythmAllows",
     [](TreatmentTest& test) {
         TreatmentTest::wait(2.3);
         test.playUpToTheCuff();
         test.placeCuff();
         test.tapNode(test.scene->bloodPressureNode);
         // The first pump counted. The next comes at 2.1 s, while the test of three pumps below
         // waits 2.3 s.
         TreatmentTest::wait(2.1);
     },
     [](TreatmentTest& test) { test.tapNode(test.scene->bloodPressureNode); }},
    {"homeWhileAStepIsBusy",
     [](TreatmentTest& test) {
         TreatmentTest::wait(2.3);
         test.wipeDirt();
         test.giveInjection();
         test.dragToolOnto(Scene::stethoscopeTool, onHeroine);
         TreatmentTest::wait(5.9);
     },
     [](TreatmentTest& test) { test.tapNode(test.scene->homeButton); }},
    {"nextBeforeTheFinale", [](TreatmentTest&) { TreatmentTest::wait(2.3); },
     [](TreatmentTest&) { TreatmentTest::tapAt(nextButtonPoint); }},
};

INSTANTIATE_TEST_SUITE_P(EarlyAndOutOfOrder, IgnoredTouchTest, testing::ValuesIn(ignoredTouches),
                         [](const testing::TestParamInfo<IgnoredTouch>& info) { return std::string(info.param.name); });

TEST_F(TreatmentTest, ReleasedTissueFliesBackKeepingTheDirtItReachedAndIsPickedAgain) {
    start();
    press(centreOf(scene->trayButtons[Scene::tissueTool]));
    rub(onHeroine, 100);
    release(onHeroine);
    EXPECT_FALSE(scene->toolHeld[Scene::tissueTool]);
    // Seven frames outlast the flight back; the two frames used in later tests end in the middle
    // of it.
    runFrames(7);
    EXPECT_EQ(scene->dragSprite->position(), scene->trayButtons[Scene::tissueTool]->position());
    EXPECT_FALSE(scene->dragSprite->isVisible());
    EXPECT_EQ(scene->trayButtons[Scene::tissueTool]->opacity(), 255);
    EXPECT_TRUE(scene->trayGlows[Scene::tissueTool]->isActive());
    EXPECT_EQ(scene->dirtSprite->opacity(), 155);

    press(centreOf(scene->trayButtons[Scene::tissueTool]));
    // 246 - 100 - 1 = 145 moves take the kept 155 down to 10. The single move after them finishes
    // the step and switches the tool off while the finger is still down.
    rub(onHeroine, movesToWipe - 100 - 1);
    EXPECT_EQ(scene->dirtSprite->opacity(), 10);
    rub(onHeroine, 1);
    EXPECT_EQ(scene->dirtSprite->opacity(), 0);
    EXPECT_FALSE(scene->toolActive[Scene::tissueTool]);
    EXPECT_TRUE(scene->busy);
}

// The released tool is not held while it flies back: a touch begun on the heroine in that window
// neither rubs nor drags the flying picture, and the tool's button comes back as it should.
TEST_F(TreatmentTest, TouchOnTheHeroineWhileTheTissueFliesBackRubsNothing) {
    start();
    press(centreOf(scene->trayButtons[Scene::tissueTool]));
    rub(onHeroine, 10);
    release(onHeroine);
    runFrames(2);
    press(onHeroine);
    // These moves also step twenty frames, so the flight is over by the checks. Had they rubbed,
    // the opacity would be 225 and not 245.
    rub(onHeroine, 20);
    EXPECT_EQ(scene->dirtSprite->opacity(), 245);
    EXPECT_EQ(scene->dragSprite->position(), scene->trayButtons[Scene::tissueTool]->position());
    EXPECT_FALSE(scene->dragSprite->isVisible());
    release(onHeroine);
    EXPECT_FALSE(scene->busy);
    EXPECT_TRUE(scene->toolActive[Scene::tissueTool]);
}

TEST_F(TreatmentTest, TouchOnTheHeroineWhileTheStethoscopeFliesBackPlacesNothing) {
    start();
    wipeDirt();
    giveInjection();
    // This point lies outside the zone, so the stethoscope is sent back. The touch that follows is
    // released inside the zone; if it counted as a drop, `busy` would be set.
    dragToolOnto(Scene::stethoscopeTool, {700, 200});
    runFrames(2);
    press(onHeroine);
    rub(onHeroine, 3);
    release(onHeroine);
    EXPECT_FALSE(scene->busy);
    EXPECT_TRUE(scene->toolActive[Scene::stethoscopeTool]);
    EXPECT_FALSE(scene->toolActive[Scene::dropsTool]);
}

TEST_F(TreatmentTest, TissuePickedAgainDuringItsFlightStaysInTheFinger) {
    start();
    press(centreOf(scene->trayButtons[Scene::tissueTool]));
    rub(onHeroine, 5);
    release(onHeroine);
    runFrames(2);
    press(centreOf(scene->trayButtons[Scene::tissueTool]));
    // Longer than the whole flight. Were the flight not stopped by the new press, its end would
    // hide the picture and bring back the button and its glow.
    runFrames(10);
    EXPECT_TRUE(scene->dragSprite->isVisible());
    EXPECT_EQ(scene->trayButtons[Scene::tissueTool]->opacity(), 0);
    EXPECT_FALSE(scene->trayGlows[Scene::tissueTool]->isActive());
    rub(onHeroine, 5);
    EXPECT_EQ(scene->dirtSprite->opacity(), 245);
}

// Only a point inside the zone places it, not the stethoscope's picture overlapping the zone.
TEST_F(TreatmentTest, StethoscopeOverlappingTheZoneFromOutsideGoesBackToTheTray) {
    start();
    wipeDirt();
    giveInjection();
    engine::Rect zone = scene->targetZone->boundingBox();
    engine::Vec2 belowZone{zone.centre().x, zone.minY() - 10};
    dragToolOnto(Scene::stethoscopeTool, belowZone);
    // Without this overlap the checks below would prove nothing, so ASSERT ends the test here.
    ASSERT_TRUE(scene->dragSprite->boundingBox().intersectsRect(zone));
    EXPECT_FALSE(scene->busy);
    runFrames(7);
    EXPECT_EQ(scene->dragSprite->position(), scene->trayButtons[Scene::stethoscopeTool]->position());
    EXPECT_TRUE(scene->toolActive[Scene::stethoscopeTool]);
    EXPECT_EQ(effectsPlayed().back(), "whooshOut.mp3");
}

TEST_F(TreatmentTest, ReleasedSpongeGoesBackToItsPlaceKeepingTheRednessItReached) {
    start();
    wipeDirt();
    giveInjection();
    listenToHeart();
    putDrops();
    press(centreOf(scene->spongeNode));
    rub(onHeroine, 40);
    release(onHeroine);
    EXPECT_FALSE(scene->spongeHeld);
    runFrames(7);
    EXPECT_FALSE(scene->dragSprite->isVisible());
    EXPECT_EQ(scene->spongeNode->opacity(), 255);
    EXPECT_TRUE(scene->spongeReady);
    EXPECT_EQ(scene->rednessSprite->opacity(), 215);
}

// Wiping with the tissue or the sponge leaves her breathing loop running, like every other step.
TEST_F(TreatmentTest, WipingLeavesHerBreathingAndPutsHerIllPoseOnTheToolTimeline) {
    start();
    wipeDirt();
    // Breathing and pose need separate timelines: playing "ill" on the breathing one would replace
    // the loop as its current animation.
    EXPECT_EQ(scene->girlBreathTimeline->currentAnimation(), "breathing");
    EXPECT_EQ(scene->girlToolTimeline->currentAnimation(), "ill");
    giveInjection();
    listenToHeart();
    putDrops();
    wipeRedness();
    EXPECT_EQ(scene->girlBreathTimeline->currentAnimation(), "breathing");
    EXPECT_EQ(scene->girlToolTimeline->currentAnimation(), "ill");
}

TEST_F(TreatmentTest, AfterTheThirdPumpTheCuffRisesAndFadesAndTheXrayUnlocks) {
    start();
    playUpToTheCuff();
    placeCuff();
    // The rise of 130 is measured from where the cuff was placed, not from the tray.
    engine::Vec2 placed = scene->bloodPressureNode->position();
    for (int pump = 0; pump < Scene::pumpCount; ++pump) {
        tapNode(scene->bloodPressureNode);
        runSeconds(2.3);
    }
    // About 2.8 s after the last pump the cuff has gone but the X-ray is still locked; it must
    // open only in the 2.2 s that follow.
    runSeconds(0.5);
    EXPECT_EQ(scene->bloodPressureNode->opacity(), 0);
    EXPECT_NEAR(scene->bloodPressureNode->position().y, placed.y + 130, 1e-3);
    EXPECT_FALSE(scene->toolActive[Scene::xrayTool]);
    runSeconds(2.2);
    EXPECT_TRUE(scene->toolActive[Scene::xrayTool]);
    EXPECT_TRUE(scene->trayGlows[Scene::xrayTool]->isActive());
}

}  // namespace
}  // namespace game::test
