/*
 * Plays the gym scene through presses and lifts on its exercise machines and checks what it does
 * and in what order. The fixture's observers put sound effects and timeline steps into one
 * journal, so tests can compare the order between the two kinds. A machine has to be held until
 * its time is used up, which offers the next one; an early lift keeps the time already spent.
 * startGym() runs past the intro and clears the journal; tests of the intro call runScreen() and
 * count frames themselves. Others cover physics, leaving and the touch lock.
 */
#include "activities/GamePlaySceneGym.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/layout/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/app/GameTest.h"

namespace game::test {
namespace {

using engine::TouchPhase;

// Machine 0 is offered 2.4 s after the entering transition.
constexpr int introFrames = 72;
// Spelled as the sound observer writes it, with "effect " in front of the file.
constexpr const char* completion = "effect sounds/completion.mp3";

/// The gym as the first scene, with its sounds and timeline steps written into one journal.
class GymTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::soundEngine().setObserver([this](const engine::SoundEvent& event) {
            if (event.kind == engine::SoundEvent::Kind::effect) journal.push_back("effect " + event.file);
            if (event.kind == engine::SoundEvent::Kind::effectsStop) journal.push_back("stop");
        });
        engine::Timeline::setObserver([this](const engine::TimelineEvent& event) {
            if (event.kind == engine::TimelineEvent::Kind::play) journal.push_back("play " + event.node + " " + event.animation);
            if (event.kind == engine::TimelineEvent::Kind::pause) {
                // The frame is part of the entry, so the expected journals also fix where a
                // timeline was stopped, as in "pause btns 50".
                journal.push_back("pause " + event.node + " " + std::to_string(event.frame));
            }
        });
    }
    void TearDown() override {
        // The observer is static and captures this fixture, so it has to go before the fixture
        // does.
        engine::Timeline::setObserver({});
        GameTest::TearDown();
    }

    GamePlaySceneGym* startGym() {
        gym = runScreen<GamePlaySceneGym>();
        runFrames(introFrames);
        journal.clear();
        return gym;
    }
    void press(int machine, int finger = 1) {
        director().handleTouch(TouchPhase::began, finger, centreOf(gym->exerciseButtons[machine]));
    }
    void lift(int machine, int finger = 1, TouchPhase phase = TouchPhase::ended) {
        director().handleTouch(phase, finger, centreOf(gym->exerciseButtons[machine]));
    }
    void hold(int machine, double seconds) {
        press(machine);
        runSeconds(seconds);
        lift(machine);
    }
    /// Holds each machine before `machine` to its completion.
    void finishMachinesBefore(int machine) {
        // A hold runs 0.1 s, or 3 frames, past the exercise's time so that it surely completes.
        // Counting starts from machine 0 on each call; holding a finished machine again only lets
        // time pass, so the call may be repeated with a higher number.
        for (int done = 0; done < machine; ++done) hold(done, GamePlaySceneGym::exerciseSeconds + 0.1);
        journal.clear();
    }
    // The bar's height runs from 0 to 1 over the exercise: 4 of 10 s held gives 0.4.
    float progress() const { return gym->timerBar->scaleY(); }
    bool anyRunning() const {
        return std::any_of(gym->exerciseRunning.begin(), gym->exerciseRunning.end(), [](bool running) { return running; });
    }
    long count(const std::string& entry) const { return std::count(journal.begin(), journal.end(), entry); }

    GamePlaySceneGym* gym = nullptr;
    std::vector<std::string> journal;
};

// Physics ------------------------------------------------------------------------------------------

TEST_F(GymTest, RunsOnItsScenesPhysicsWorldWithAnEdgeBoxAroundTheVisibleArea) {
    gym = runScreen<GamePlaySceneGym>();
    auto* scene = dynamic_cast<engine::PhysicsScene*>(director().runningScene());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(gym->physicsWorld, &scene->physicsWorld());
    ASSERT_EQ(gym->physicsWorld->bodies().size(), 1u);
    const engine::PhysicsBody& edges = *gym->physicsWorld->bodies().front();
    EXPECT_FALSE(edges.isDynamic());
    EXPECT_EQ(edges.shapeCount(), 4u);
    EXPECT_EQ(edges.position(), gym->edgeNode->position());
    EXPECT_EQ(gym->edgeNode->position(), engine::Vec2(480, 320));
    EXPECT_EQ(gym->edgeNode->parent(), gym);
    engine::Rect bounds = edges.bounds();
    // The bounds reach about 1.5 beyond each side of the 960 x 640 area.
    EXPECT_NEAR(bounds.size.width, 963, 1);
    EXPECT_NEAR(bounds.size.height, 643, 1);
}

TEST_F(GymTest, BodyDroppedIntoTheWorldFallsThroughTheEdgeBoxWithoutAContactResponse) {
    gym = runScreen<GamePlaySceneGym>();
    engine::PhysicsBody* crate = gym->physicsWorld->addBox({480, 320}, {20, 20}, engine::defaultPhysicsMaterial);
    runSeconds(5);
    // From y = 320 the crate drops more than 420 in 5 s, well past the lower edge near 0; a
    // contact response would have stopped it there.
    EXPECT_LT(crate->position().y, -100);
    EXPECT_LT(crate->velocity().y, -400);
}

// Intro and holding --------------------------------------------------------------------------------

TEST_F(GymTest, IntroShowsTheFirstHeroineAndOffersMachineZeroAfterTheTray) {
    gym = runScreen<GamePlaySceneGym>();
    EXPECT_TRUE(gym->girls[0]->isVisible());
    EXPECT_FALSE(gym->girls[1]->isVisible());
    EXPECT_FALSE(gym->girls[2]->isVisible());
    EXPECT_FALSE(gym->progressBar->isVisible());
    EXPECT_EQ(gym->nextButton->scaleX(), 0);
    // 72 frames are 2.4 s; the offer must be absent after 71 and there one frame later.
    runFrames(introFrames - 1);
    EXPECT_FALSE(gym->exerciseAllowed[0]);
    runFrames(1);
    EXPECT_TRUE(gym->exerciseAllowed[0]);
    EXPECT_EQ(gym->buttonsTimeline->currentAnimation(), "btnAni1");
    EXPECT_EQ(gym->trainerTimelines[0]->currentAnimation(), "breathing");
}

TEST_F(GymTest, HoldingFillsTheBarAndLiftingKeepsItsHeight) {
    startGym();
    press(0);
    // Checked before a frame runs, so these six steps all come from the press itself, in this
    // order.
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "effect sounds/selection.mp3", "pause btns 50", "play girl1 hulaAni", "play text text1",
                           "effect sounds/gym/speaking/while-exercise (1).mp3", "effect sounds/party/speaking/hold-it.mp3"}));
    EXPECT_TRUE(gym->progressBar->isVisible());
    runSeconds(4);
    lift(0);
    EXPECT_NEAR(progress(), 0.4f, 0.001f);
    EXPECT_FALSE(gym->exerciseRunning[0]);
    EXPECT_TRUE(gym->progressBar->isVisible());
    EXPECT_EQ(gym->trainerTimelines[0]->currentAnimation(), "breathing");
    EXPECT_EQ(gym->buttonsTimeline->currentAnimation(), "btnAni1");
    EXPECT_EQ(gym->textTimeline->currentAnimation(), "text2");
    runSeconds(2);
    EXPECT_NEAR(progress(), 0.4f, 0.001f);

    journal.clear();
    press(0);
    // 6 s complete the exercise only because the first 4 s were kept; starting over would need 10.
    runSeconds(6);
    EXPECT_EQ(count(completion), 1);
    EXPECT_FALSE(gym->exerciseAllowed[0]);
    EXPECT_TRUE(gym->exerciseAllowed[1]);
}

TEST_F(GymTest, SecondHoldCompletesOnlyWhenTheRemainingTimeHasPassed) {
    startGym();
    hold(0, 4);
    press(0);
    // Six seconds are 180 frames.
    runFrames(179);
    // 4 s held leave 6 s, so the 179th frame is one short and the 180th completes.
    EXPECT_EQ(count(completion), 0);
    EXPECT_TRUE(gym->exerciseRunning[0]);
    runFrames(1);
    EXPECT_EQ(count(completion), 1);
}

TEST_F(GymTest, CancelledTouchEndsTheExerciseLikeALift) {
    startGym();
    press(0);
    runSeconds(3);
    lift(0, 1, TouchPhase::cancelled);
    EXPECT_FALSE(gym->exerciseRunning[0]);
    EXPECT_NEAR(progress(), 0.3f, 0.001f);
    EXPECT_FALSE(gym->touchSparkle->isActive());
    // 3 s held and 8 s waited make 11, past the 10 the exercise needs, so a timer that went on
    // after the cancel would show up as a completion.
    runSeconds(8);
    EXPECT_EQ(count(completion), 0);
    EXPECT_EQ(gym->textTimeline->currentAnimation(), "text2");
}

TEST_F(GymTest, LiftAfterACompletionIsNoInterruption) {
    startGym();
    press(0);
    runSeconds(GamePlaySceneGym::exerciseSeconds + 1);
    journal.clear();
    lift(0);
    // An interrupting lift would go back to btnAni1 and play text2; after a completion the lift
    // adds nothing, and btnAni2 for the next machine stays.
    EXPECT_EQ(journal, std::vector<std::string>{});
    EXPECT_EQ(gym->buttonsTimeline->currentAnimation(), "btnAni2");
    EXPECT_EQ(progress(), 0);
}

struct IdlePress {
    const char* name;
    int machinesDone;
    int frames;
    int machine;
};

class GymIdlePressTest : public GymTest, public testing::WithParamInterface<IdlePress> {};

TEST_P(GymIdlePressTest, StartsNothingButTheSparkle) {
    gym = runScreen<GamePlaySceneGym>();
    runFrames(GetParam().frames);
    // Called for 0 machines too, because it clears the intro's entries from the journal.
    finishMachinesBefore(GetParam().machinesDone);
    press(GetParam().machine);
    EXPECT_TRUE(gym->touchSparkle->isActive());
    EXPECT_EQ(journal, std::vector<std::string>{});
    EXPECT_FALSE(anyRunning());
    EXPECT_FALSE(gym->progressBar->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Presses, GymIdlePressTest,
                         testing::Values(IdlePress{"BeforeTheIntroEnds", 0, introFrames - 1, 0},
                                         IdlePress{"OnTheSecondMachineFirst", 0, introFrames, 1},
                                         IdlePress{"OnTheThirdMachineFirst", 0, introFrames, 2},
                                         IdlePress{"OnAFinishedMachine", 1, introFrames, 0},
                                         IdlePress{"OnTheLastMachineTooEarly", 1, introFrames, 2}),
                         [](const testing::TestParamInfo<IdlePress>& info) { return std::string(info.param.name); });

// Nothing but the sparkle for a second finger: one exercise on the bar, one completion.
TEST_F(GymTest, SecondFingerOnARunningMachineStartsNothingNew) {
    startGym();
    press(0, 1);
    runSeconds(2);
    journal.clear();
    press(0, 2);
    EXPECT_EQ(journal, std::vector<std::string>{});
    // The 9 s below end 11 s after the first press; a second full exercise begun at 2 s would end
    // at 12 and go unseen, so the running actions are counted as well.
    EXPECT_EQ(gym->timerBar->numberOfRunningActions(), 1);
    runSeconds(9);
    EXPECT_EQ(count(completion), 1);
    EXPECT_EQ(count("play btns btnAni2"), 1);
    EXPECT_TRUE(gym->exerciseAllowed[1]);
    EXPECT_FALSE(gym->exerciseAllowed[2]);
}

// Completions --------------------------------------------------------------------------------------

struct Completion {
    int machine;
    std::vector<std::string> journal;
};

class GymCompletionTest : public GymTest, public testing::WithParamInterface<Completion> {};

TEST_P(GymCompletionTest, MachinesCompletionPlaysItsSoundsInItsOrder) {
    startGym();
    int machine = GetParam().machine;
    finishMachinesBefore(machine);
    press(machine);
    // Stops 3 frames short of the end and clears the journal there, so that the last 0.1 s holds
    // the completion's entries and not those of the press.
    runSeconds(GamePlaySceneGym::exerciseSeconds - 0.1);
    journal.clear();
    runSeconds(0.1);
    EXPECT_EQ(journal, GetParam().journal);
    EXPECT_FALSE(gym->progressBar->isVisible());
    EXPECT_EQ(progress(), 0);
    EXPECT_FALSE(gym->exerciseRunning[machine]);
    EXPECT_FALSE(gym->exerciseAllowed[machine]);
    EXPECT_TRUE(gym->bigBurst->isActive());
    EXPECT_TRUE(gym->girls[machine]->isVisible());
    // The girls of finished machines are hidden, which leaves the one at this machine.
    for (int earlier = 0; earlier < machine; ++earlier) EXPECT_FALSE(gym->girls[earlier]->isVisible());
}

// The order differs by machine: machine 0 plays completion.mp3 before the expression, the others
// after it. Machine 2 pauses girl3 twice and starts no button animation, as no machine follows it.
INSTANTIATE_TEST_SUITE_P(
    Machines, GymCompletionTest,
    testing::Values(Completion{0,
                               {"pause text 0", "stop", "effect sounds/completion.mp3", "effect sounds/expressions/3.mp3",
                                "pause girl1 20", "play girl1 breathing", "play btns btnAni2"}},
                    Completion{1,
                               {"pause text 0", "stop", "effect sounds/expressions/5.mp3", "effect sounds/completion.mp3",
                                "pause girl2 20", "play girl2 breathing", "play btns btnAni3"}},
                    Completion{2,
                               {"pause text 0", "pause girl3 20", "stop", "effect sounds/expressions/7.mp3",
                                "effect sounds/completion.mp3", "pause girl3 20", "play girl3 breathing"}}),
    [](const testing::TestParamInfo<Completion>& info) { return "Machine" + std::to_string(info.param.machine); });

// Next and home ------------------------------------------------------------------------------------

TEST_F(GymTest, NextCannotBeHitBeforeTheLastMachineThenPulsesAndLeadsToTheHairSalon) {
    startGym();
    finishMachinesBefore(2);
    // Next starts at scale 0, which leaves a tap at its place nothing to hit.
    tap({900, 560});
    EXPECT_EQ(targetScreen(), "GamePlaySceneGym");
    finishMachinesBefore(3);
    float largest = 0;
    // 36 frames are 1.2 s. They run one at a time because the peak of 1.1 is passed on the way and
    // has to be caught before the scale settles at 1.
    for (int step = 0; step < 36; ++step) {
        runFrames(1);
        largest = std::max(largest, gym->nextButton->scaleX());
    }
    EXPECT_NEAR(largest, 1.1f, 0.02f);
    EXPECT_NEAR(gym->nextButton->scaleX(), 1.0f, 0.01f);
    clearRecords();
    journal.clear();
    tap({900, 560});
    EXPECT_EQ(targetScreen(), "GamePlaySceneHairSalon");
    EXPECT_TRUE(sent_.empty());
    // What follows is the arriving salon's own start.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 2),
              (std::vector<std::string>{"stop", "effect sounds/selection.mp3"}));
}

TEST_F(GymTest, HomeDuringTheIntroWritesTheHandPointerAndClosesTheLockBeforeLeaving) {
    gym = runScreen<GamePlaySceneGym>();
    runFrames(10);
    clearRecords();
    tap(centreOf(gym->homeButton));
    EXPECT_EQ(targetScreen(), "GamePlaySceneSelection");
    EXPECT_EQ(store().getInt("HandPointerPosition", -1), 6);
    // Checked first because writes_ is indexed next; the lock is closed after the pointer position
    // is stored.
    ASSERT_GE(writes_.size(), 3u);
    EXPECT_EQ(writes_[0], (bridge::test::StoreWrite{"HandPointerPosition", 6}));
    EXPECT_EQ(writes_[1], (bridge::test::StoreWrite{"touchState", false}));
    // The hub opens the lock again as it is made.
    EXPECT_TRUE(store().getBool("touchState", false));
    EXPECT_TRUE(gym->touchSparkle->isActive());
}

TEST_F(GymTest, ClosedTouchLockClaimsNoTouch) {
    startGym();
    // With the lock closed even the sparkle stays off, which the idle presses above still start.
    gym->disableSceneTouch();
    press(0);
    EXPECT_FALSE(anyRunning());
    EXPECT_FALSE(gym->touchSparkle->isActive());
}

}  // namespace
}  // namespace game::test
