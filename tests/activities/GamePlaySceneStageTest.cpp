/*
 * Takes the stage screen from decorating to the dance show and on to the level's end, by touch and
 * by waiting in seconds. The phases build on each other: three categories and the lights must be
 * done before the go-on button appears, that button brings the dance panel, and a chosen move
 * makes the start button appear. The fixture's helpers follow that order, each calling the earlier
 * ones it needs. Many tests check timing: which touches are refused while panels slide, and how a
 * show that was replayed gives way to the next one.
 */
#include "activities/GamePlaySceneStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "activities/LevelUp.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "tests/app/GameTest.h"

namespace game::test {
namespace {

using engine::Vec2;
using Stage = GamePlaySceneStage;

// These cover the screen's own animations. A shorter wait would tap buttons that are still moving
// or not yet shown.
constexpr double introSeconds = 3;
constexpr double panelSeconds = 0.6;
constexpr double levelUpShowSeconds = 10;

/// The Stage as the first scene, its costume panel in.
class StageTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        stage = runScreen<Stage>();
        runSeconds(introSeconds);
        sounds_.clear();
    }

    static engine::Node* tick(engine::Node* button) { return button->findChild("tick"); }
    // The cast is unchecked, so the child named "spri" has to be a sprite.
    static engine::Sprite* slotPicture(engine::Node* slot) { return static_cast<engine::Sprite*>(slot->findChild("spri")); }
    bool played(const std::string& file) const {
        std::vector<std::string> effects = effectsPlayed();
        return std::find(effects.begin(), effects.end(), file) != effects.end();
    }

    // For the three categories that open the grid. The lights have no grid and are tapped
    // directly.
    void openCategory(int category) {
        tap(centreOf(stage->categoryButtons[static_cast<std::size_t>(category)]));
        runSeconds(panelSeconds);
    }
    // The group must be the one that is open, since the tap aims at its thumbnail on page 0.
    void chooseItem(int group, int slot) {
        tap(centreOf(stage->panel.thumbnail(group, 0, slot)));
        runSeconds(panelSeconds);
    }
    /// Item `group + 1` of each group, then the lights.
    void dressTheStage() {
        // Group 0 gets slot 1, group 1 slot 2 and group 2 slot 3, so a picture taken from the
        // wrong group shows up in the file name.
        for (int group = 0; group < 3; ++group) {
            openCategory(group);
            chooseItem(group, group + 1);
        }
        tap(centreOf(stage->categoryButtons[Stage::lightsCategory]));
        runSeconds(0.3);
    }
    // The go-on button has no size until the stage is fully dressed, so dressing comes first.
    // After 1.2 s the dance panel is in and touches are taken again.
    void toTheDance() {
        dressTheStage();
        tap(centreOf(stage->goOnButton));
        runSeconds(1.2);
    }
    // Buttons 0 to 2 are dance moves that go into slots; button 3 switches a particle effect.
    void chooseMove(int move) { tap(centreOf(stage->moveButtons[static_cast<std::size_t>(move)])); }
    void emptySlot(int slot) { tap(centreOf(stage->moveSlots[static_cast<std::size_t>(slot)])); }
    // Needs at least one filled slot, because the start button is at scale 0 without one.
    void start() {
        tap(centreOf(stage->startButton));
        runSeconds(0.3);
    }
    /// Moves 0 and 1 chosen, the show started and replayed a second into its first move.
    void replayDuringTheFirstMove() {
        toTheDance();
        chooseMove(0);
        chooseMove(1);
        start();
        // With the wait inside start(), the tap on replay comes 1.3 s after the tap on start,
        // while the step to the second move is still to come.
        runSeconds(1);
        tap(centreOf(stage->replayButton));
    }
    void endTheLevel() {
        toTheDance();
        chooseMove(0);
        // The level ends on the third start. Setting the count to 2 makes the next one the third
        // without running two shows first.
        stage->showCount = 2;
        start();
        runSeconds(1.1);
    }

    Stage* stage = nullptr;
};

// Costume phase ------------------------------------------------------------------------------------

TEST_F(StageTest, BeforeACategoryIsPressedNoThumbnailIsChosen) {
    EXPECT_EQ(stage->panel.currentGroup, -1);
    // The grid and the thumbnail are shown by hand, so the missing category is the one thing left
    // that can refuse the tap.
    stage->panel.grid->setVisible(true);
    engine::Sprite* thumbnail = stage->panel.thumbnail(0, 0, 2);
    thumbnail->setVisible(true);
    tap(centreOf(thumbnail));
    EXPECT_FALSE(played("applyItem.mp3"));
    EXPECT_FALSE(stage->categoryDone[0]);
    EXPECT_FALSE(stage->itemTargets[0]->isVisible());
}

// Read as "any touch while the button is shown", a touch anywhere would open category 0.
TEST_F(StageTest, ATouchAwayFromTheCategoryButtonsOpensNoCategoryAndSwitchesNoLights) {
    tap({480, 400});
    // The usual opening time is waited out, so a category opened by mistake would be fully visible
    // to the checks.
    runSeconds(panelSeconds);
    EXPECT_EQ(stage->panel.currentGroup, -1);
    EXPECT_FALSE(stage->panel.grid->isVisible());
    EXPECT_FALSE(stage->busy);
    EXPECT_EQ(stage->categoryDone, (std::array<bool, 4>{}));
}

TEST_F(StageTest, ACategoryOpensTheGridWithItsSixThumbnailsAndOnlyThose) {
    openCategory(1);
    EXPECT_EQ(stage->panel.currentGroup, 1);
    EXPECT_TRUE(stage->panel.grid->isVisible());
    // Eighteen thumbnails are checked, six in each of three groups. Those of group 1 are visible
    // and the others hidden, while the scale is the same for all.
    for (int group = 0; group < 3; ++group) {
        for (int slot = 0; slot < 6; ++slot) {
            EXPECT_EQ(stage->panel.thumbnail(group, 0, slot)->isVisible(), group == 1) << group << " " << slot;
            EXPECT_FLOAT_EQ(stage->panel.thumbnail(group, 0, slot)->scaleX(), 0.6f);
        }
    }
    EXPECT_TRUE(played("selection.mp3"));
    // The inner picture marks the pressed button; at most one button should show it.
    EXPECT_EQ(stage->categoryButtons[1]->findChild("inner")->opacity(), 255);
    EXPECT_EQ(stage->categoryButtons[0]->findChild("inner")->opacity(), 0);
}

TEST_F(StageTest, EveryCategoryDoneOffersTheGoOnButton) {
    for (int group = 0; group < 3; ++group) {
        openCategory(group);
        chooseItem(group, group + 1);
        EXPECT_TRUE(stage->itemTargets[static_cast<std::size_t>(group)]->isVisible());
        EXPECT_EQ(stage->itemTargets[static_cast<std::size_t>(group)]->file(),
                  "stage/item_" + std::to_string(group) + "/" + std::to_string(group + 1) + ".png");
        EXPECT_FLOAT_EQ(tick(stage->categoryButtons[static_cast<std::size_t>(group)])->scaleX(), 1);
        EXPECT_FALSE(stage->panel.grid->isVisible());
    }
    // Three of the four categories are done and the button is still at scale 0. The lights
    // complete the set.
    EXPECT_FLOAT_EQ(stage->goOnButton->scaleX(), 0);
    tap(centreOf(stage->categoryButtons[Stage::lightsCategory]));
    runSeconds(0.3);
    EXPECT_TRUE(stage->itemTargets[Stage::lightsCategory]->isVisible());
    EXPECT_FLOAT_EQ(stage->goOnButton->scaleX(), 0.6f);
    EXPECT_TRUE(played("applyItem.mp3"));
    EXPECT_TRUE(played("selectitem.mp3"));
}

TEST_F(StageTest, TheGoOnButtonBringsTheHeroineAndTheDancePanel) {
    EXPECT_FALSE(stage->heroine->isVisible());
    toTheDance();
    EXPECT_TRUE(stage->heroine->isVisible());
    EXPECT_FLOAT_EQ(stage->goOnButton->scaleX(), 0);
    EXPECT_EQ(stage->danceTimeline->currentAnimation(), "inComing");
    EXPECT_EQ(stage->costumeTimeline->currentAnimation(), "outGoing");
    EXPECT_FALSE(stage->busy);
}

// Busy ends 0.3 s after the go-on button, while the panel still slides out for longer.
TEST_F(StageTest, TheCostumePanelSlidingOutAnswersNoTouch) {
    dressTheStage();
    // Remembered because the last group opened stays current; the taps below must not change it.
    const int group = stage->panel.currentGroup;
    tap(centreOf(stage->goOnButton));
    runSeconds(0.4);
    // Both conditions are required for the test to mean anything: touches are no longer blocked by
    // the busy flag, yet the panel is still moving. The refusal then has to come from the sliding
    // itself.
    ASSERT_FALSE(stage->busy);
    ASSERT_TRUE(stage->costumeTimeline->isPlaying());
    sounds_.clear();
    tap(centreOf(stage->categoryButtons[0]));
    tap(centreOf(stage->categoryButtons[Stage::lightsCategory]));
    runSeconds(1);
    EXPECT_EQ(stage->costumeTimeline->currentAnimation(), "outGoing");
    EXPECT_EQ(stage->panel.currentGroup, group);
    EXPECT_FALSE(stage->panel.grid->isVisible());
    // The lights were switched on while dressing, so finding them still on shows that the tap did
    // not switch them.
    EXPECT_TRUE(stage->itemTargets[Stage::lightsCategory]->isVisible());
    EXPECT_FALSE(played("selection.mp3"));
    EXPECT_EQ(stage->danceTimeline->currentAnimation(), "inComing");
}

// Dance choice -------------------------------------------------------------------------------------

struct SlotStep {
    enum { choose, empty } kind;
    int number;
};

// The expected choices are listed by slot, with -1 for an empty one.
struct SlotCase {
    const char* name;
    std::vector<SlotStep> steps;
    std::array<int, 3> choices;
    float startScale;
};

void PrintTo(const SlotCase& slots, std::ostream* out) { *out << slots.name; }

class SlotTableTest : public StageTest, public testing::WithParamInterface<SlotCase> {};

TEST_P(SlotTableTest, MovesFillTheFirstEmptySlotAndATouchEmptiesAFullOne) {
    const SlotCase& slots = GetParam();
    toTheDance();
    // No time passes between the steps beyond the taps themselves, so a choice has to be recorded
    // at once. The wait after the loop is for the pictures, ticks and start button to finish
    // scaling.
    for (const SlotStep& step : slots.steps) {
        if (step.kind == SlotStep::choose) chooseMove(step.number);
        if (step.kind == SlotStep::empty) emptySlot(step.number);
    }
    runSeconds(0.4);
    EXPECT_EQ(stage->danceChoice, slots.choices);
    for (std::size_t slot = 0; slot < 3; ++slot) {
        bool full = slots.choices[slot] >= 0;
        EXPECT_EQ(stage->slotFilled[slot], full) << slot;
        EXPECT_FLOAT_EQ(slotPicture(stage->moveSlots[slot])->scaleX(), full ? 1.0f : 0.0f) << slot;
        if (full) {
            EXPECT_EQ(slotPicture(stage->moveSlots[slot])->file(), Stage::movePicture(slots.choices[slot]));
        }
    }
    for (int move = 0; move < 3; ++move) {
        // An empty slot's -1 matches no move, so a tick is expected for exactly the moves that sit
        // in a slot.
        bool chosen = std::find(slots.choices.begin(), slots.choices.end(), move) != slots.choices.end();
        EXPECT_FLOAT_EQ(tick(stage->moveButtons[static_cast<std::size_t>(move)])->scaleX(), chosen ? 1.0f : 0.0f) << move;
    }
    EXPECT_FLOAT_EQ(stage->startButton->scaleX(), slots.startScale);
}

using Step = SlotStep;
// The refilling row, traced: moves 0 and 1 give 0, 1, -1; emptying slot 0 gives -1, 1, -1; move 2
// then takes the first empty slot, giving 2, 1, -1. The start button goes away again just when the
// last move is taken out, and a move already in a slot is not added twice.
INSTANTIATE_TEST_SUITE_P(
    Slots, SlotTableTest,
    testing::Values(
        SlotCase{"allFull", {{Step::choose, 2}, {Step::choose, 0}, {Step::choose, 1}}, {2, 0, 1}, 0.6f},
        SlotCase{"aMoveOnce", {{Step::choose, 1}, {Step::choose, 1}}, {1, -1, -1}, 0.6f},
        SlotCase{"fullAndAgain", {{Step::choose, 0}, {Step::choose, 1}, {Step::choose, 2}, {Step::choose, 2}}, {0, 1, 2}, 0.6f},
        SlotCase{"emptyingOne", {{Step::choose, 0}, {Step::choose, 1}, {Step::empty, 0}}, {-1, 1, -1}, 0.6f},
        SlotCase{"emptyingTheLast", {{Step::choose, 2}, {Step::empty, 0}}, {-1, -1, -1}, 0},
        SlotCase{"refillingTheFirstEmpty", {{Step::choose, 0}, {Step::choose, 1}, {Step::empty, 0}, {Step::choose, 2}}, {2, 1, -1}, 0.6f},
        SlotCase{"emptyingAnEmptySlot", {{Step::choose, 0}, {Step::empty, 2}}, {0, -1, -1}, 0.6f}),
    [](const testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

// A slot is emptied by its filled state: an empty slot whose picture a layout starts large holds
// no move whose tick could be cleared.
TEST_F(StageTest, AnEmptySlotWithALargePictureIsNotEmptied) {
    toTheDance();
    chooseMove(1);
    // Full size is how the picture of a filled slot looks, but no move stands behind this one.
    slotPicture(stage->moveSlots[2])->setScale(1);
    emptySlot(2);
    EXPECT_EQ(stage->danceChoice, (std::array<int, 3>{1, -1, -1}));
    EXPECT_FLOAT_EQ(tick(stage->moveButtons[1])->scaleX(), 1);
    EXPECT_FLOAT_EQ(stage->startButton->scaleX(), 0.6f);
}

TEST_F(StageTest, TheEffectButtonsSwitchTheFallingParticlesOnAndOff) {
    toTheDance();
    chooseMove(3);
    runSeconds(0.3);
    EXPECT_TRUE(stage->fallingEffects[0]->isActive());
    EXPECT_FLOAT_EQ(tick(stage->moveButtons[3])->scaleX(), 1);
    // The same button switches the effect off again and clears its tick. The second effect must
    // stay off throughout.
    chooseMove(3);
    runSeconds(0.3);
    EXPECT_FALSE(stage->fallingEffects[0]->isActive());
    EXPECT_FLOAT_EQ(tick(stage->moveButtons[3])->scaleX(), 0);
    EXPECT_FALSE(stage->fallingEffects[1]->isActive());
}

// The show -----------------------------------------------------------------------------------------

TEST_F(StageTest, TheShowDancesTheFilledSlotsThreeSecondsEachAndStartsOver) {
    toTheDance();
    // Moves 2 and 0 fill the first two slots and the third stays empty, so the show runs 2, 0, 2
    // with no gap for the empty slot.
    chooseMove(2);
    chooseMove(0);
    start();
    EXPECT_EQ(stage->heroineTimeline->currentAnimation(), "dance_2");
    EXPECT_EQ(stage->secondDancerTimeline->currentAnimation(), "dance_2");
    runSeconds(0.3);
    EXPECT_FLOAT_EQ(stage->replayButton->scaleX(), 0.7f);
    EXPECT_FLOAT_EQ(stage->captureButton->scaleX(), 1);
    // This brings the time to 3.2 s after the start tap, with the first move still running. At 3.4
    // s the second one has begun, and three seconds later the show is back at the first.
    runSeconds(2.6);
    EXPECT_EQ(stage->heroineTimeline->currentAnimation(), "dance_2");
    runSeconds(0.2);
    EXPECT_EQ(stage->heroineTimeline->currentAnimation(), "dance_0");
    runSeconds(3);
    EXPECT_EQ(stage->heroineTimeline->currentAnimation(), "dance_2");
}

TEST_F(StageTest, AReplayDuringTheDanceStopsItAtItsNextStep) {
    replayDuringTheFirstMove();
    EXPECT_EQ(stage->heroineTimeline->currentAnimation(), "breathing");
    // A replay does not take back the start it interrupts, so that start still counts towards the
    // level's end.
    EXPECT_EQ(stage->showCount, 1);
    EXPECT_FLOAT_EQ(stage->captureButton->scaleX(), 0);
    runSeconds(0.3);
    EXPECT_FLOAT_EQ(stage->startButton->scaleX(), 0.6f);
    // Six seconds are two moves long, so a step left over from the stopped show would have come
    // due and changed the animation.
    runSeconds(6);
    EXPECT_EQ(stage->heroineTimeline->currentAnimation(), "breathing");
    EXPECT_EQ(stage->dancerFrameTimeline->currentAnimation(), "base");
}

// A show started again within three seconds of its replay must not dance beside the old one.
TEST_F(StageTest, AShowStartedSoonAfterAReplayDancesAlone) {
    replayDuringTheFirstMove();
    // The new show is started about 2.1 s after the first one, before the old show's next step is
    // due.
    runSeconds(0.5);
    start();
    EXPECT_EQ(stage->heroineTimeline->currentAnimation(), "dance_0");
    // About 3.6 s after the first start the old show's step has come due, while the new one is 1.8
    // s old. A leftover step would already have moved the heroine on to dance_1.
    runSeconds(1.5);
    EXPECT_EQ(stage->heroineTimeline->currentAnimation(), "dance_0");
    // Now the new show is about 3.3 s old and makes its own step.
    runSeconds(1.5);
    EXPECT_EQ(stage->heroineTimeline->currentAnimation(), "dance_1");
}

// The level end ------------------------------------------------------------------------------------

TEST_F(StageTest, TheThirdStartEndsTheLevelWithTheLevelUp) {
    endTheLevel();
    ASSERT_NE(stage->levelUp, nullptr);
    EXPECT_EQ(stage->showCount, 3);
    EXPECT_EQ(stage->levelUp->popupNumber, LevelUp::stageNumber);
    EXPECT_FALSE(stage->homeButton->isVisible());
    // The level-up takes over the capture button: the stage's pointer now refers to the popup's
    // own, so later taps through it reach the popup.
    EXPECT_EQ(stage->captureButton, stage->levelUp->getCaptureBtn());
    EXPECT_FLOAT_EQ(stage->captureButton->scaleX(), 1);
    // The fallback is false, so a missing entry fails the check.
    EXPECT_TRUE(store().getBool("touchState", false));
    EXPECT_EQ(stage->heroineTimeline->currentAnimation(), "breathing");
}

TEST_F(StageTest, UnderTheLevelUpTheStagesOwnButtonsAnswerNoTouch) {
    endTheLevel();
    runSeconds(levelUpShowSeconds);
    tap(centreOf(stage->homeButton));
    // The stage's own replay button is looked up in the dance panel. If it answered, the dance
    // would be reset; if home answered, the target screen would change.
    tap(centreOf(stage->dancePanel->findDescendant("replay")));
    EXPECT_EQ(targetScreen(), "GamePlaySceneStage");
    EXPECT_FALSE(store().has("cLevel"));
    EXPECT_EQ(stage->showCount, 3);
}

TEST_F(StageTest, AFailedPhotoUnderTheLevelUpBringsThePopupBackAndLeavesHomeHidden) {
    endTheLevel();
    runSeconds(levelUpShowSeconds);
    tap(centreOf(stage->captureButton));
    // The popup and its button are hidden once the photo is asked for, so that they stay out of
    // the picture.
    EXPECT_FALSE(stage->levelUp->isVisible());
    EXPECT_FALSE(stage->captureButton->isVisible());
    EXPECT_TRUE(played("sounds/completion.mp3"));
    // The result is delivered by hand as a failure. The popup and its button must come back, while
    // the home button, hidden since the level-up, must not return with them.
    stage->photo.onScreenShot(false, "");
    EXPECT_TRUE(stage->levelUp->isVisible());
    EXPECT_TRUE(stage->captureButton->isVisible());
    EXPECT_FALSE(stage->homeButton->isVisible());
    runSeconds(0.3);
    EXPECT_TRUE(store().getBool("touchState", false));
}

TEST_F(StageTest, ThePhotoPopupsNextUnderTheLevelUpStartsANewStage) {
    endTheLevel();
    runSeconds(levelUpShowSeconds);
    tap(centreOf(stage->photo.nextButton));
    EXPECT_EQ(targetScreen(), "GamePlaySceneStage");
    // The new screen has the same name as the old one, so the name alone cannot show a change. The
    // new scene's first child is therefore compared with the old stage, by address and without
    // using the old object.
    EXPECT_NE(director().targetScene()->children().front(), stage);
    EXPECT_TRUE(played("save.mp3"));
}

}  // namespace
}  // namespace game::test
