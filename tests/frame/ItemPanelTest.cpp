/*
 * Checks the panel from which items are chosen and the flight that carries a chosen item to its
 * target. A small test scene builds a layout with known positions, lets the panel fill it with
 * thumbnails and records what each touch led to and what each delivery handed over. A tap on a
 * group button opens the grid, the arrows turn its pages, and a tap on a thumbnail hides the grid
 * and sends a copy towards the group's target, where the apply step lands it. The tests follow
 * that path with taps and frame counts, 21 frames standing for the 0.7 s of a flight. Later tests
 * run flights with other scenes' values and a panel with no group chosen.
 */
#include "frame/ItemPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "frame/ActivityScene.h"
#include "frame/ActivityTable.h"
#include "frame/ItemFlight.h"
#include "frame/ItemTable.h"
#include "screens/SceneMaker.h"
#include "tests/app/GameTest.h"

namespace game::test {
namespace {

using engine::Size;
using engine::Vec2;

constexpr Size thumbnailSize{100, 100};
constexpr Vec2 groupButtonRow{300, 300};
// Wider than the 60 units of a button, which leaves 10 between neighbours, so a tap at one
// button's centre cannot hit another.
constexpr float groupButtonGap = 70;
constexpr Vec2 upArrowAt{200, 560};
constexpr Vec2 downArrowAt{200, 40};
constexpr Vec2 targetAt{700, 300};

// No picture is loaded, so the size has to be set by hand for the node to have an area that a tap
// can hit.
engine::Sprite* box(const std::string& name, Vec2 position, Size size) {
    engine::Sprite* node = engine::Node::make<engine::Sprite>();
    node->setName(name);
    node->setContentSize(size);
    node->setPosition(position);
    return node;
}

/// A scene with the dress-up's panel over a panel layout made here: five group buttons in a row,
/// the grid (hidden, as the layouts keep it) with its two arrows, and a target per group. The
/// thumbnails get a size, as their pictures are not in the pack. The apply step lands the item.
class PanelScreen : public ActivityScene {
public:
    PanelScreen()
        : ActivityScene(activityValues(Destination::dressUp)),
          flight(*itemDeliveryValues(Destination::dressUp), *this),
          panel(*itemPanelValues(Destination::dressUp), *this, flight) {}
    static engine::Scene* createScene() { return makeScreenScene<PanelScreen>(); }

    // Has to be declared before `panel`: members are initialised in order of declaration, and the
    // panel's constructor is given the flight.
    ItemFlight flight;
    ItemPanel panel;
    engine::ParticleSystem* trail = nullptr;
    /// What the apply step received; the copies are gone once landed.
    std::vector<DeliveredItem> applied;
    /// World positions of the copies when they landed.
    std::vector<Vec2> landings;
    // One entry for each touch that reached the scene; a touch blocked earlier leaves no entry,
    // which the delivery test relies on.
    std::vector<PanelTouch> touches;

protected:
    void buildScene() override {
        engine::Node* panelRoot = engine::Node::make();
        for (int button = 0; button < 5; ++button) {
            Vec2 at = groupButtonRow + Vec2{groupButtonGap * static_cast<float>(button), 0};
            panelRoot->addChild(box("btn" + std::to_string(button), at, {60, 60}));
        }
        engine::Node* grid = engine::Node::make();
        grid->setName("grid");
        grid->setVisible(false);
        grid->addChild(box("up", upArrowAt, {50, 50}));
        grid->addChild(box("down", downArrowAt, {50, 50}));
        panelRoot->addChild(grid);
        layoutRoot->addChild(panelRoot);
        // The buttons, grid and arrows must be in the tree by now, as the panel is built over
        // them. The thumbnails exist only after this call, so their sizes are set further down.
        panel.build(panelRoot);
        for (int group = 0; group < 5; ++group) {
            // All five targets share one spot and start hidden, so a visible target shows that an
            // item has landed on it.
            engine::Sprite* target = box("target" + std::to_string(group), targetAt, {40, 40});
            target->setVisible(false);
            layoutRoot->addChild(target);
            panel.itemTargets[static_cast<std::size_t>(group)] = target;
            for (int page = 0; page < 3; ++page) {
                for (int slot = 0; slot < 4; ++slot) panel.thumbnail(group, page, slot)->setContentSize(thumbnailSize);
            }
        }
        trail = engine::ParticleSystem::make("particles/moveParticle.plist");
        addChild(trail, 6);
        // The trail starts out stopped, so that isActive later tells only of a delivery.
        trail->stopSystem();
        flight.setTrail(trail);
        flight.setApplyStep([this](const DeliveredItem& item) {
            applied.push_back(item);
            // The position is taken before land, which does away with the copy. It is converted
            // through the copy's parent, so that it can be compared with world positions.
            landings.push_back(item.copy->parent()->convertToWorldSpace(item.copy->position()));
            flight.land(item);
        });
    }
    // Claims the touch only when it got as far as the thumbnails; a touch that chose a group or
    // turned a page is recorded but not claimed.
    bool sceneTouchBegan(engine::Touch& touch, Vec2) override {
        touches.push_back(panel.touchBegan(touch.location()));
        return touches.back() == PanelTouch::thumbnailsTested;
    }
};

class ItemPanelTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        screen = runScreen<PanelScreen>();
        runFrames(2);
        // Drops the sounds of entering the screen, so that effectsPlayed lists only what the
        // test's own taps caused.
        sounds_.clear();
    }
    ItemPanel& panel() { return screen->panel; }
    void tapGroup(int button) { tap(centreOf(panel().groupButtons[static_cast<std::size_t>(button)])); }
    // Slot positions are relative to the grid, while taps are given in world coordinates. The
    // point can be worked out with the grid hidden too, which one test uses.
    void tapSlot(int slot) { tap(panel().grid->convertToWorldSpace(panel().values.slotPositions[static_cast<std::size_t>(slot)])); }
    /// The item indices of the shown thumbnails of `group`.
    std::vector<int> shownItems(int group) {
        std::vector<int> shown;
        for (int page = 0; page < 3; ++page) {
            for (int slot = 0; slot < 4; ++slot) {
                engine::Sprite* picture = panel().thumbnail(group, page, slot);
                if (picture->isVisible()) shown.push_back(picture->tag());
            }
        }
        return shown;
    }
    // Leaves out `group` alone; with -1 no group matches, so the thumbnails of all five are
    // gathered.
    std::vector<int> shownItemsOfOtherGroups(int group) {
        std::vector<int> shown;
        for (int other = 0; other < 5; ++other) {
            if (other == group) continue;
            for (int item : shownItems(other)) shown.push_back(item);
        }
        return shown;
    }

    PanelScreen* screen = nullptr;
};

TEST_F(ItemPanelTest, BuildPutsEveryThumbnailOnTheGridTaggedWithItsIndexInItsSlot) {
    for (int group = 0; group < 5; ++group) {
        for (int page = 0; page < 3; ++page) {
            for (int slot = 0; slot < 4; ++slot) {
                engine::Sprite* picture = panel().thumbnail(group, page, slot);
                EXPECT_EQ(picture->parent(), panel().grid);
                // The tag is the item's index across the pages: page 2, slot 1 gives 2 * 4 + 1 =
                // 9, which is the 9.png expected below.
                EXPECT_EQ(picture->tag(), page * 4 + slot);
                EXPECT_EQ(picture->position(), panel().values.slotPositions[static_cast<std::size_t>(slot)]);
                EXPECT_EQ(picture->file(), panel().thumbnailPath(group, page * 4 + slot));
            }
        }
    }
    EXPECT_EQ(panel().thumbnail(3, 2, 1)->file(), "dressUp/item_3/small/9.png");
    // Two arrows and 5 * 3 * 4 = 60 thumbnails make 62 children. Thumbnails of different groups
    // and pages share the four slots, so visibility alone tells which can be chosen.
    EXPECT_EQ(panel().grid->children().size(), 2u + 5 * 3 * 4);
    EXPECT_FALSE(panel().grid->isVisible());
}

struct PathCase {
    Destination scene;
    int group;
    int index;
    const char* path;
};

TEST_F(ItemPanelTest, ItemPathsFollowEachGroupsPictureForm) {
    const PathCase cases[] = {
        {Destination::dressUp, 0, 5, "dressUp/item_0/5/0.png"},
        {Destination::dressUp, 1, 7, "dressUp/item_1/7.png"},
        {Destination::dressUp, 4, 11, "dressUp/item_4/11.png"},
        {Destination::makeUp, 3, 4, "makeUp/item_3/4.png"},
        {Destination::stage, 2, 5, "stage/item_2/5.png"},
    };
    for (const PathCase& item : cases) {
        SCOPED_TRACE(item.path);
        // This panel is never built: item paths come from the scene's values alone. Group 0 of the
        // dress-up has a folder for each item, so index 5 gives 5/0.png, where the other cases
        // give a plain file.
        ItemPanel other(*itemPanelValues(item.scene), *screen, screen->flight);
        EXPECT_EQ(other.itemPath(item.group, item.index), item.path);
    }
}

TEST_F(ItemPanelTest, GroupButtonOpensTheGroupAtTheCurrentPageWithoutClaimingTheTouch) {
    tapGroup(2);
    EXPECT_EQ(screen->touches, std::vector<PanelTouch>{PanelTouch::groupChosen});
    EXPECT_TRUE(panel().grid->isVisible());
    EXPECT_EQ(panel().currentGroup, 2);
    // No page has been turned yet, so the group opens at page 0 with items 0 to 3.
    EXPECT_EQ(shownItems(2), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(shownItemsOfOtherGroups(2).empty());
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"pick.mp3", "sounds/selection.mp3"}));
    EXPECT_NE(std::find(logLines_.begin(), logLines_.end(), "button clicked 2"), logLines_.end());
}

struct PageCase {
    const char* name;
    int startPage;
    /// Taps on the next-page arrow (positive) or the previous-page arrow (negative).
    int turns;
    // The page after all turns, counted around the ring of three: from page 1, three steps back go
    // 0, 2, 1.
    int endPage;
};

class PageRingTest : public ItemPanelTest, public testing::WithParamInterface<PageCase> {};

TEST_P(PageRingTest, ArrowsTurnThePagesInARing) {
    tapGroup(1);
    // Sets only the number; the thumbnails of page 0 stay shown until the first arrow tap brings
    // them into line.
    panel().currentPage = GetParam().startPage;
    for (int turn = 0; turn < std::abs(GetParam().turns); ++turn) {
        tap(centreOf(GetParam().turns > 0 ? panel().upArrow : panel().downArrow));
        runFrames(1);
    }
    EXPECT_EQ(panel().currentPage, GetParam().endPage);
    // Four items to a page: page 2 begins at index 8 and shows 8 to 11.
    int first = GetParam().endPage * 4;
    EXPECT_EQ(shownItems(1), (std::vector<int>{first, first + 1, first + 2, first + 3}));
    EXPECT_TRUE(shownItemsOfOtherGroups(1).empty());
    EXPECT_NE(screen->touches.back(), PanelTouch::thumbnailsTested);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageRingTest,
                         testing::Values(PageCase{"previousFromTheFirstShowsTheLast", 0, -1, 2},
                                         PageCase{"nextFromTheLastShowsTheFirst", 2, 1, 0},
                                         PageCase{"nextOnce", 0, 1, 1}, PageCase{"previousOnce", 2, -1, 1},
                                         PageCase{"fullRingForwards", 1, 3, 1},
                                         PageCase{"fullRingBackwards", 1, -3, 1}),
                         [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST_F(ItemPanelTest, ThePageIsSharedByAllGroups) {
    tapGroup(0);
    tap(centreOf(panel().upArrow));
    runFrames(1);
    tap(centreOf(panel().upArrow));
    runFrames(1);
    tapGroup(1);
    // Two turns in group 0 lead to page 2, and choosing group 1 does not reset it, so that group
    // opens at items 8 to 11.
    EXPECT_EQ(panel().currentPage, 2);
    EXPECT_EQ(shownItems(1), (std::vector<int>{8, 9, 10, 11}));
}

TEST_F(ItemPanelTest, AHiddenArrowTurnsNoPageAndTheTouchReachesTheThumbnails) {
    tapGroup(0);
    panel().upArrow->setVisible(false);
    // The tap goes to the spot where the arrow would be; being hidden, it must let the touch
    // through to the thumbnail test.
    tap(centreOf(panel().upArrow));
    EXPECT_EQ(panel().currentPage, 0);
    EXPECT_EQ(screen->touches.back(), PanelTouch::thumbnailsTested);
}

TEST_F(ItemPanelTest, WithTheGridHiddenNoThumbnailIsChosenButTheTouchIsClaimed) {
    tapGroup(0);
    panel().grid->setVisible(false);
    sounds_.clear();
    tapSlot(0);
    // Longer than the 21 frames of a flight, so a delivery started by mistake would have reached
    // the apply step by now.
    runFrames(40);
    EXPECT_EQ(screen->touches.back(), PanelTouch::thumbnailsTested);
    EXPECT_TRUE(screen->applied.empty());
    EXPECT_TRUE(effectsPlayed().empty());
}

TEST_F(ItemPanelTest, HiddenThumbnailsUnderTheFingerAreNeverChosen) {
    tapGroup(0);
    tap(centreOf(panel().upArrow));  // page 1 shown; pages 0 and 2 lie hidden under it
    runFrames(1);
    // Item 6, the only one still shown in slot 2, is hidden as well. The slot now holds thumbnails
    // of three pages, all hidden, and a tap there must find none.
    panel().thumbnail(0, 1, 2)->setVisible(false);
    tapSlot(2);
    runFrames(40);
    EXPECT_TRUE(screen->applied.empty());
}

TEST_F(ItemPanelTest, OneTouchChoosesOneThumbnailTheFirstInPageOrder) {
    tapGroup(0);
    tap(centreOf(panel().upArrow));
    runFrames(1);
    panel().thumbnail(0, 2, 1)->setVisible(true);  // a second shown thumbnail on the same spot
    sounds_.clear();
    // Slot 1 now shows item 5 of page 1 and item 9 of page 2. The search goes by page, so item 5
    // is taken, and the single pair of sounds shows that item 9 was not chosen too.
    tapSlot(1);
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"pick.mp3", "applyItem.mp3"}));
    EXPECT_EQ(panel().selectedItemPath, "dressUp/item_0/5/0.png");
    EXPECT_FALSE(panel().grid->isVisible());
    EXPECT_TRUE(shownItems(0).empty());
    runFrames(25);
    ASSERT_EQ(screen->applied.size(), 1u);
    EXPECT_EQ(screen->applied[0].index, 5);
    EXPECT_EQ(screen->applied[0].group, 0);
    EXPECT_EQ(screen->applied[0].path, "dressUp/item_0/5/0.png");
}

TEST_F(ItemPanelTest, TouchesDuringADeliveryAreIgnoredUntilHalfASecondAfterLanding) {
    tapGroup(3);
    tapSlot(0);
    // The count is taken after the choosing tap. It must not grow during the delivery: blocked
    // touches do not even reach the scene's handler.
    std::size_t touchesBefore = screen->touches.size();
    runFrames(10);
    tapGroup(1);
    EXPECT_EQ(screen->touches.size(), touchesBefore);
    EXPECT_EQ(panel().currentGroup, 3);
    runFrames(10);  // landed 0.7 s after the choice
    ASSERT_EQ(screen->applied.size(), 1u);
    EXPECT_TRUE(panel().itemTargets[3]->isVisible());
    EXPECT_EQ(panel().itemTargets[3]->file(), "dressUp/item_3/0.png");
    // The block lasts 0.7 s of flight and 0.5 s after it, 1.2 s or 36 frames in all. The next tap
    // still falls inside that time, and the six frames after it carry the clock past its end.
    runFrames(10);
    tapGroup(1);
    EXPECT_EQ(screen->touches.size(), touchesBefore);
    runFrames(6);
    tapGroup(1);
    EXPECT_EQ(panel().currentGroup, 1);
}

TEST_F(ItemPanelTest, TheCopyFliesFromTheThumbnailToTheTargetWithTheTrailBehindIt) {
    tapGroup(2);
    engine::Sprite* thumbnail = panel().thumbnail(2, 0, 3);
    Vec2 start = thumbnail->parent()->convertToWorldSpace(thumbnail->position());
    tapSlot(3);
    // The flight's ends are in world coordinates, so the thumbnail's position was converted
    // through its parent first.
    EXPECT_EQ(screen->flight.flightStart, start);
    EXPECT_EQ(screen->flight.flightEnd, targetAt);
    EXPECT_FLOAT_EQ(screen->flight.flightStartScale, 0.3f);
    EXPECT_FLOAT_EQ(screen->flight.flightEndScale, 0.3f);
    runFrames(1);  // the trail waits 0.1 s (three frames) before it starts at the thumbnail
    EXPECT_FALSE(screen->trail->isActive());
    runFrames(1);
    EXPECT_TRUE(screen->trail->isActive());
    runFrames(20);
    // By now the copy has landed: the trail has stopped giving off particles but stays where the
    // flight ended.
    EXPECT_FALSE(screen->trail->isActive());
    EXPECT_EQ(screen->trail->position(), targetAt);
    EXPECT_EQ(screen->applied.size(), 1u);
}

TEST_F(ItemPanelTest, TheCopyLandsOnItsTargetWhileTheBannerSqueezesTheScene) {
    // The scale is set before the choice, so the flight has to work out its path in the squeezed
    // scene. Copy and target are then compared in world coordinates; a path that mixed scaled and
    // unscaled positions would miss in height.
    screen->setScale(1, 0.84375f);
    tapGroup(1);
    tapSlot(2);
    runFrames(25);
    ASSERT_EQ(screen->landings.size(), 1u);
    const DeliveredItem& item = screen->applied[0];
    Vec2 landed = screen->landings[0];
    Vec2 target = item.target->parent()->convertToWorldSpace(item.target->position());
    EXPECT_NEAR(landed.x, target.x, 1e-3);
    EXPECT_NEAR(landed.y, target.y, 1e-3);
}

struct DeliveryCase {
    const char* name;
    Destination scene;
    int group;
    /// Frames until the apply step runs.
    int framesToApply;
    float copyScaleAtStart;
    // Looked at only when the item is applied at once; a copy that flies is expected at the
    // flight's end.
    bool copyStartsAtTarget;
    // Whether the delivery sets touchState to false, which blocks touches while it runs.
    bool locks;
};

class DeliveryValuesTest : public ItemPanelTest, public testing::WithParamInterface<DeliveryCase> {};

TEST_P(DeliveryValuesTest, EachSceneDeliversAsItsValuesSay) {
    const DeliveryCase& delivery = GetParam();
    // A flight of its own with the tested scene's values, so the one belonging to the screen's
    // panel stays untouched.
    ItemFlight other(*itemDeliveryValues(delivery.scene), *screen);
    /// What the apply step received; the copies are gone once landed.
    std::vector<DeliveredItem> applied;
    /// World positions of the copies when they landed.
    std::vector<Vec2> landings;
    // The item is recorded but not landed, so its copy is still there when its position is read
    // below.
    other.setApplyStep([&applied](const DeliveredItem& item) { applied.push_back(item); });
    engine::Sprite* thumbnail = panel().thumbnail(0, 0, 0);
    engine::Sprite* target = panel().itemTargets[0];
    other.updateTexture(delivery.group, "x.png", thumbnail, target, 7);
    // The default of true makes a key that was never written count as unlocked, as the stage case
    // expects.
    EXPECT_EQ(store().getBool("touchState", true), !delivery.locks);
    if (delivery.framesToApply > 0) {
        EXPECT_TRUE(applied.empty());
        runFrames(delivery.framesToApply);
    }
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].index, 7);
    EXPECT_EQ(applied[0].group, delivery.group);
    EXPECT_EQ(other.flightStartScale, delivery.copyScaleAtStart);
    // Without a flight the copy stays where it was made: at the target for the stage, at the
    // thumbnail for the lipstick.
    if (delivery.framesToApply == 0) {
        EXPECT_EQ(applied[0].copy->position(), delivery.copyStartsAtTarget ? other.flightEnd : other.flightStart);
    } else {
        EXPECT_EQ(applied[0].copy->position(), other.flightEnd);
    }
}

// Make-up appears twice because its groups differ: group 3 flies for 21 frames, while group 0 is
// applied on the spot yet still locks touches.
INSTANTIATE_TEST_SUITE_P(
    Scenes, DeliveryValuesTest,
    testing::Values(DeliveryCase{"dressUpFlies", Destination::dressUp, 1, 21, 0.3f, false, true},
                    DeliveryCase{"makeUpLensesFly", Destination::makeUp, 3, 21, 0.3f, false, true},
                    DeliveryCase{"makeUpLipstickStays", Destination::makeUp, 0, 0, 0.3f, false, true},
                    DeliveryCase{"stagePlacesAtTheTarget", Destination::stage, 2, 0, 0.0f, true, false},
                    DeliveryCase{"hairSalonFlies", Destination::hairSalon, 0, 21, 0.3f, false, true}),
    [](const testing::TestParamInfo<DeliveryCase>& info) { return std::string(info.param.name); });

TEST_F(ItemPanelTest, WithoutAGroupChosenNoThumbnailCanBeChosen) {
    // -1 stands for no group; the grid is shown by hand, as choosing a group would normally do it.
    panel().currentGroup = -1;
    panel().grid->setVisible(true);
    panel().gridFun();
    EXPECT_TRUE(shownItemsOfOtherGroups(-1).empty());
    // One thumbnail is made visible by force, so that thumbnailAt has something under the finger
    // and can only refuse because no group is chosen.
    panel().thumbnail(0, 0, 0)->setVisible(true);
    EXPECT_FALSE(panel().thumbnailAt(centreOf(panel().thumbnail(0, 0, 0))).has_value());
}

}  // namespace
}  // namespace game::test
