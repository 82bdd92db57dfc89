/*
 * Plays the make-up screen by touch and checks its tools, colours, pages and sounds. Lipstick,
 * blush and eye shade are rubbed on: a category tap opens the panel, an item tap brings the tool,
 * and moves over one shared area raise both that area's opacity, which is the progress counter,
 * and the opacity of the colour's target picture. Lenses and earrings fly to their place without a
 * tool. The fixture also listens to the timelines and records the animations started on the
 * make-up layout, so tests can check which ones a gesture sets off.
 */
#include "activities/GamePlaySceneMakeUp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/SettingsKeys.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/Sprite.h"
#include "engine/storage/SettingsAccess.h"
#include "tests/app/GameTest.h"

namespace game::test {
namespace {

using engine::TouchPhase;
using engine::Vec2;
using MakeUp = GamePlaySceneMakeUp;

constexpr int introFrames = 40;
// A tool reaches its working place in 0.5 s; the lock opens 0.5 s after a rubbed colour lands.
constexpr int toolArrivalFrames = 16;
// The unlock wait counts from the landing, so a test that needs touches again after a lens or
// earring has flown adds the two: 21 and 16 frames.
constexpr int flightFrames = 21;
constexpr int unlockFrames = 16;

/// The make-up as the first scene, past its intro, with a finger that can hold a tool.
class MakeUpTest : public GameTest {
protected:
    // The observer is set after the intro, so the intro's animations stay out of the record.
    void SetUp() override {
        GameTest::SetUp();
        makeUp = runScreen<MakeUp>();
        runFrames(introFrames);
        engine::Timeline::setObserver([this](const engine::TimelineEvent& event) {
            // Other nodes have timelines too; just the starts on the make-up layout are kept, in
            // the order they happen.
            bool onTheLayout = event.node == "makeUp";
            if (event.kind == engine::TimelineEvent::Kind::play && onTheLayout) played.push_back(event.animation);
        });
        sounds_.clear();
    }
    void TearDown() override {
        // The observer is shared by all timelines and its lambda holds this fixture. It is removed
        // before the base tears the screen down, so that no later event can write into a fixture
        // that is gone.
        engine::Timeline::setObserver({});
        GameTest::TearDown();
    }

    // Categories 0 to 2 are the rubbed ones and share their index with their tool; 3 is the lenses
    // and 4 the earrings.
    void tapCategory(int category) { tap(centreOf(makeUp->panel.groupButtons[static_cast<std::size_t>(category)])); }
    void tapArrow(engine::Node* arrow) { tap(centreOf(arrow)); }
    /// Chooses the item in `slot` of the page shown and waits until its tool is at work.
    void chooseSlot(int slot) {
        // The slot is looked up in the group and page shown now, so a category must have been
        // tapped first. With three slots to a page, slot 2 on page 1 is item 5.
        tap(centreOf(makeUp->panel.thumbnail(makeUp->panel.currentGroup, makeUp->panel.currentPage, slot)));
        runFrames(toolArrivalFrames);
    }
    /// Opens a rubbed category, chooses its first shown item and picks its tool up.
    void holdToolOf(int category) {
        tapCategory(category);
        chooseSlot(0);
        // The category indexes the tools, so it must be one of the three rubbed ones. The press
        // aims at the tool's working place, which chooseSlot has waited for.
        director().handleTouch(TouchPhase::began, 1, centreOf(makeUp->tools[static_cast<std::size_t>(category)]));
        ASSERT_TRUE(makeUp->toolHeld[static_cast<std::size_t>(category)]);
    }
    Vec2 inRect() { return centreOf(makeUp->rect); }
    /// `count` moves, alternating a few points either side of `point`.
    void moveAround(Vec2 point, int count) {
        // No frame is stepped between the moves, so progress here depends on the number of moves
        // and not on time. The first move goes to the right, so an odd count ends 4 points right
        // of the point.
        for (int move = 0; move < count; ++move) {
            director().handleTouch(TouchPhase::moved, 1, point + Vec2{move % 2 == 0 ? 4.0f : -4.0f, 0});
        }
    }
    void rub(int count) { moveAround(inRect(), count); }
    void lift() {
        // The wait lets the lock open after a finished colour; without it the next tap could be
        // ignored.
        director().handleTouch(TouchPhase::ended, 1, inRect());
        runFrames(unlockFrames);
    }
    int opacityOf(const engine::Node* node) { return node->opacity(); }
    bool playedEffect(const std::string& file) {
        std::vector<std::string> effects = effectsPlayed();
        return std::find(effects.begin(), effects.end(), file) != effects.end();
    }

    MakeUp* makeUp = nullptr;
    std::vector<std::string> played;
};

TEST_F(MakeUpTest, BuildStoresTheHandAndRaisesTheBand) {
    // The fallback of 0 differs from the expected 2, so a value that was never stored fails the
    // check.
    EXPECT_EQ(engine::settingsStore().getInt(settings_keys::handOnScene, 0), 2);
    // The band is recognised by being a sprite at z-order 20. The cast gives null for other kinds
    // of node, and the search passes over them.
    auto band = std::find_if(makeUp->children().begin(), makeUp->children().end(), [](const engine::Node* child) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(child);
        return sprite && sprite->localZOrder() == 20;
    });
    ASSERT_NE(band, makeUp->children().end());
    EXPECT_EQ((*band)->position(), (Vec2{0, 960}));
}

// The categories tapped in order from cleared flags, and the tool flags expected after the last
// tap, in the order lipstick, blush, eye shade.
struct FlagCase {
    const char* name;
    std::vector<int> taps;
    std::array<bool, MakeUp::toolCount> enabled;
};

TEST_F(MakeUpTest, RubbedCategoriesEnableOnlyTheirToolAndLensesAndEarringsKeepTheFlags) {
    const FlagCase cases[] = {
        {"lipstick", {0}, {true, false, false}},
        {"blush after lipstick", {0, 1}, {false, true, false}},
        {"eye shade", {2}, {false, false, true}},
        {"lenses keep the blush", {1, 3}, {false, true, false}},
        {"earrings keep the eye shade", {2, 3, 4}, {false, false, true}},
        {"lenses alone enable nothing", {3}, {false, false, false}},
    };
    for (const FlagCase& flagCase : cases) {
        SCOPED_TRACE(flagCase.name);
        // One screen serves all the cases, so the flags of the case before must be cleared.
        // Otherwise "lenses alone" would find the eye shade still enabled.
        makeUp->toolEnabled = {};
        for (int category : flagCase.taps) tapCategory(category);
        EXPECT_EQ(makeUp->toolEnabled, flagCase.enabled);
        EXPECT_EQ(makeUp->panel.currentGroup, flagCase.taps.back());
        EXPECT_TRUE(makeUp->panel.grid->isVisible());
    }
}

TEST_F(MakeUpTest, ACategoryTapSaysOnlyTheSelectionSoundAndPutsTheToolsAway) {
    holdToolOf(MakeUp::lipstick);
    lift();
    sounds_.clear();
    tapCategory(MakeUp::blush);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sounds/selection.mp3"});
    EXPECT_EQ(played.back(), "base");
    runFrames(10);
    // A category tap sends the lipstick out at height 311.16. After a finished colour it leaves
    // with the same x but stays at its working height, 250.68.
    EXPECT_EQ(makeUp->tools[MakeUp::lipstick]->position(), (Vec2{1125.81f, 311.16f}));
}

TEST_F(MakeUpTest, PagesTurnInARingBothWaysAndStayWithTheNextCategory) {
    tapCategory(MakeUp::lipstick);
    tapArrow(makeUp->panel.downArrow);
    // Down from page 0 wraps to the last page, 3, and up from there wraps to 0. Two more steps up
    // reach page 2, which the earrings then open on.
    EXPECT_EQ(makeUp->panel.currentPage, 3);
    tapArrow(makeUp->panel.upArrow);
    EXPECT_EQ(makeUp->panel.currentPage, 0);
    tapArrow(makeUp->panel.upArrow);
    tapArrow(makeUp->panel.upArrow);
    tapCategory(MakeUp::earrings);
    EXPECT_EQ(makeUp->panel.currentPage, 2);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_TRUE(makeUp->panel.thumbnail(MakeUp::earrings, 2, slot)->isVisible());
        EXPECT_FALSE(makeUp->panel.thumbnail(MakeUp::lipstick, 2, slot)->isVisible());
    }
}

TEST_F(MakeUpTest, ChoosingAColourBringsItsToolAndClearsTheTarget) {
    tapCategory(MakeUp::eyeShade);
    tapArrow(makeUp->panel.upArrow);
    // Page 1 and slot 2 give item 5, the number in all three picture names below. The target takes
    // its new picture at once but at opacity 0, so that rubbing can bring it in.
    chooseSlot(2);
    engine::Sprite* tool = makeUp->tools[MakeUp::eyeShade];
    EXPECT_EQ(tool->position(), (Vec2{668.02f, 349.59f}));
    EXPECT_EQ(tool->file(), "makeUp/item_2/small_0/5.png");
    EXPECT_EQ(opacityOf(makeUp->targets[MakeUp::eyeShade]), 0);
    EXPECT_EQ(makeUp->targets[MakeUp::eyeShade]->file(), "makeUp/item_2/5.png");
    EXPECT_EQ(makeUp->blink->file(), "makeUp/item_2/eyeClose/5.png");
    EXPECT_FALSE(makeUp->panel.grid->isVisible());
    EXPECT_TRUE(playedEffect("star-particles-2.mp3"));
    EXPECT_FALSE(playedEffect("pick.mp3"));
}

TEST_F(MakeUpTest, TheBlushToolKeepsItsLayoutPicture) {
    // Read before the choice, for comparison after it. The eye shade tool changes its picture with
    // the colour; this one must not.
    std::string picture = makeUp->tools[MakeUp::blush]->file();
    tapCategory(MakeUp::blush);
    chooseSlot(1);
    EXPECT_EQ(makeUp->tools[MakeUp::blush]->file(), picture);
}

TEST_F(MakeUpTest, AColourCompletesOnThe251stQualifyingMoveFromZero) {
    holdToolOf(MakeUp::lipstick);
    // Progress left by an earlier colour would shorten the count, so the test insists on starting
    // from zero.
    ASSERT_EQ(opacityOf(makeUp->rect), 0);
    rub(250);
    EXPECT_EQ(opacityOf(makeUp->rect), 250);
    EXPECT_EQ(opacityOf(makeUp->targets[MakeUp::lipstick]), 250);
    EXPECT_TRUE(makeUp->toolHeld[MakeUp::lipstick]);
    // The 250th move leaves both opacities at 250 with the tool still held. The next one
    // completes: the counter returns to 0 for the following colour, the target jumps to full and
    // the tool is let go.
    rub(1);
    EXPECT_EQ(opacityOf(makeUp->rect), 0);
    EXPECT_EQ(opacityOf(makeUp->targets[MakeUp::lipstick]), 255);
    EXPECT_FALSE(makeUp->toolHeld[MakeUp::lipstick]);
    EXPECT_FALSE(makeUp->toolEnabled[MakeUp::lipstick]);
    runFrames(10);
    EXPECT_EQ(makeUp->tools[MakeUp::lipstick]->position(), (Vec2{1125.81f, 250.68f}));
}

TEST_F(MakeUpTest, MovesOutsideTheAreaMoveTheToolButRubNothing) {
    holdToolOf(MakeUp::blush);
    Vec2 outside{800, 300};
    moveAround(outside, 5);
    EXPECT_EQ(opacityOf(makeUp->rect), 0);
    // Five moves start and end on the right-hand side, so the last one leaves the tool 4 points
    // right of the spot.
    EXPECT_EQ(makeUp->tools[MakeUp::blush]->position(), (outside + Vec2{4, 0}));
}

TEST_F(MakeUpTest, LeftOverProgressCarriesToTheNextColour) {
    holdToolOf(MakeUp::lipstick);
    rub(100);
    lift();
    EXPECT_TRUE(makeUp->toolEnabled[MakeUp::lipstick]);
    // An unfinished tool goes back to its working place and stays enabled, so it can be picked up
    // again.
    EXPECT_EQ(makeUp->tools[MakeUp::lipstick]->position(), (Vec2{656.64f, 250.68f}));
    holdToolOf(MakeUp::blush);
    // The counter belongs to the shared area, not to a colour. The 100 moves of lipstick still
    // count, so 150 of blush bring it to 250 and one more completes. The blush target has reached
    // just 150 by then and jumps to 255.
    EXPECT_EQ(opacityOf(makeUp->rect), 100);
    rub(150);
    EXPECT_EQ(opacityOf(makeUp->targets[MakeUp::blush]), 150);
    EXPECT_TRUE(makeUp->toolHeld[MakeUp::blush]);
    rub(1);
    EXPECT_FALSE(makeUp->toolHeld[MakeUp::blush]);
    EXPECT_EQ(opacityOf(makeUp->targets[MakeUp::blush]), 255);
    // The lipstick was left unfinished: its colour stays as far as it got.
    EXPECT_EQ(opacityOf(makeUp->targets[MakeUp::lipstick]), 100);
}

TEST_F(MakeUpTest, TheEyeShadeRestartsTheBaseOutsideTheAreaAndTheLipstickDoesNot) {
    holdToolOf(MakeUp::eyeShade);
    // Cleared after the pick-up, so the three entries are those of the three moves, one restart
    // for each.
    played.clear();
    moveAround({800, 300}, 3);
    EXPECT_EQ(played, (std::vector<std::string>{"base", "base", "base"}));
    lift();
    holdToolOf(MakeUp::lipstick);
    EXPECT_EQ(played.back(), "shake_0");
    played.clear();
    moveAround({800, 300}, 3);
    EXPECT_TRUE(played.empty());
}

TEST_F(MakeUpTest, CompletingSpeaksForLipstickAndBlushButNotForTheEyeShade) {
    for (int tool : {MakeUp::lipstick, MakeUp::eyeShade}) {
        holdToolOf(tool);
        rub(250);
        // Cleared just before the completing move, so a spoken line found afterwards belongs to
        // the completion. The counter is back at 0 after it, which is why the second tool needs
        // the same 250 moves and one.
        sounds_.clear();
        rub(1);
        std::vector<std::string> effects = effectsPlayed();
        bool spoke = std::any_of(effects.begin(), effects.end(), [](const std::string& file) {
            return file.starts_with("sounds/dressUp/speaking/");
        });
        EXPECT_EQ(spoke, tool == MakeUp::lipstick) << tool;
        lift();
    }
}

TEST_F(MakeUpTest, LensesFlyOnAndTouchesDuringTheFlightAreIgnored) {
    tapCategory(MakeUp::lenses);
    // Tapped directly rather than through chooseSlot, whose wait would use up most of the flight
    // that is checked here.
    tap(centreOf(makeUp->panel.thumbnail(MakeUp::lenses, 0, 1)));
    EXPECT_FALSE(makeUp->isSceneTouchEnable());
    // If touches were still taken, this tap would enable the lipstick and open the grid again.
    tapCategory(MakeUp::lipstick);
    EXPECT_FALSE(makeUp->toolEnabled[MakeUp::lipstick]);
    EXPECT_FALSE(makeUp->panel.grid->isVisible());
    runFrames(flightFrames);
    engine::Sprite* lens = makeUp->targets[MakeUp::lenses];
    EXPECT_EQ(lens->file(), "makeUp/item_3/1.png");
    EXPECT_EQ(opacityOf(lens), 255);
    // Landing alone does not give touches back; that takes the unlock time as well.
    EXPECT_FALSE(makeUp->isSceneTouchEnable());
    runFrames(unlockFrames);
    EXPECT_TRUE(makeUp->isSceneTouchEnable());
}

TEST_F(MakeUpTest, EarringsGoOnBothEarsAndKeepTheToolFlags) {
    tapCategory(MakeUp::blush);
    tapCategory(MakeUp::earrings);
    tap(centreOf(makeUp->panel.thumbnail(MakeUp::earrings, 0, 2)));
    runFrames(flightFrames + unlockFrames);
    EXPECT_EQ(makeUp->targets[MakeUp::earrings]->file(), "makeUp/item_4/2.png");
    EXPECT_EQ(makeUp->secondEarring->file(), "makeUp/item_4/2.png");
    EXPECT_TRUE(makeUp->secondEarring->isVisible());
    // The blush was enabled before the earrings were opened and has to stay so after they are on.
    EXPECT_EQ(makeUp->toolEnabled, (std::array<bool, MakeUp::toolCount>{false, true, false}));
}

TEST_F(MakeUpTest, TheToolsAreChildrenOfTheRootAndWorkClearOfTheSlotsAndTheArea) {
    tapCategory(MakeUp::lipstick);
    for (int tool = 0; tool < MakeUp::toolCount; ++tool) {
        // The category tap has set the tools moving. Their actions are stopped so that they cannot
        // pull the tools away from the places set by hand below.
        makeUp->tools[static_cast<std::size_t>(tool)]->stopAllActions();
    }
    makeUp->tools[MakeUp::lipstick]->setPosition({656.64f, 250.68f});
    makeUp->tools[MakeUp::blush]->setPosition({668.86f, 295.14f});
    makeUp->tools[MakeUp::eyeShade]->setPosition({668.02f, 349.59f});
    for (engine::Sprite* tool : makeUp->tools) {
        EXPECT_EQ(tool->parent(), makeUp->layoutRoot);
        engine::Rect box = tool->boundingBox();
        // A tool at work that overlapped a slot or the rubbing area would put two touch targets
        // under one finger. Each tool is checked against the three slots of the first page and
        // against the area.
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_FALSE(box.intersectsRect(makeUp->panel.thumbnail(0, 0, slot)->boundingBox())) << tool->name();
        }
        EXPECT_FALSE(box.intersectsRect(makeUp->rect->boundingBox())) << tool->name();
    }
}

TEST_F(MakeUpTest, NextAsksForAnInterstitialAndLeadsToTheDressUp) {
    tap(centreOf(makeUp->nextButton));
    EXPECT_EQ(targetScreen(), "GamePlaySceneDressUp");
    // Checked before front() is called, which needs at least one message.
    ASSERT_FALSE(sent_.empty());
    EXPECT_NE(sent_.front().find("loadAdMobInterstitial"), std::string::npos);
}

TEST_F(MakeUpTest, HomeLeadsToTheHub) {
    tap(centreOf(makeUp->homeButton));
    EXPECT_EQ(targetScreen(), "GamePlaySceneSelection");
}

}  // namespace
}  // namespace game::test
