/*
 * Drives the dress-up screen with touches and frames, 30 to the second, and reads back the
 * pictures on the character, her current move, the store, the sounds and the messages to the host.
 * start() builds the screen and empties the sound and message records, so flags for the starting
 * state go into the store before it. Tests then pick items with choose(), which returns while the
 * item is in flight, or deliver(), which waits for the touch lock. Photo tests step with
 * runFramesDrawing(), where the canvas completes its captures.
 */
#include "activities/GamePlaySceneDressUp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/ScreenCapture.h"
#include "frame/PhotoCapture.h"
#include "tests/app/GameTest.h"

namespace game::test {
namespace {

using DressUp = GamePlaySceneDressUp;
using engine::TouchPhase;
using engine::Vec2;

constexpr const char* stageVideo = R"({"calling_method_name":"callUnityAd10"})";
constexpr const char* savePhoto = R"({"calling_method_name":"savePhoto"})";
// choose() splits an item's index by this: item 5 is slot 1 of page 1 and item 11 is slot 3 of
// page 2, both counted from 0.
constexpr int itemsPerPage = 4;
// Long enough for a flight (0.7 s) to land.
constexpr int flightFrames = 24;
// From the landing until the touch lock opens (0.5 s), less one frame.
constexpr int lockedAfterLandingFrames = 14;
// Where next (760, 560) and the photo button (680, 560), 80 points wide, meet.
constexpr Vec2 nextAndPhotoEdge{720, 560};

/// The dress-up as the first scene over a canvas that completes its screen captures.
class DressUpTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Pending captures are held outside the fixture, so they are taken and dropped here; one
        // left by another test would spoil the counts below.
        engine::takePendingCaptures();
    }
    void TearDown() override {
        engine::takePendingCaptures();
        GameTest::TearDown();
    }
    DressUp* start() {
        scene = runScreen<DressUp>();
        runFrames(3);
        sounds_.clear();
        sent_.clear();
        return scene;
    }

    // Steps the director before completing captures, so a capture requested during a frame, or by
    // a touch before it, is completed at the end of that same frame.
    void runFramesDrawing(int count) {
        for (int index = 0; index < count; ++index) {
            director().stepFrame();
            canvas.completeCaptures();
        }
    }
    void tapDrawing(Vec2 point) {
        director().handleTouch(TouchPhase::began, 1, point);
        runFramesDrawing(1);
        director().handleTouch(TouchPhase::ended, 1, point);
    }

    /// A node of the character by its path of names below "girl", looked up from the layout.
    engine::Sprite* part(const std::string& path) const {
        engine::Node* node = scene->girl;
        std::string rest = path;
        while (!rest.empty()) {
            // Takes one name off the front each time round: "a/b" looks up a, then b. Without a
            // slash, find() gives npos, substr(0, npos) takes the whole rest, and setting rest to
            // empty below ends the loop.
            std::size_t slash = rest.find('/');
            node = node->findChild(rest.substr(0, slash));
            if (!node) return nullptr;
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        }
        // Null as well when the node exists but is no sprite; worn() reports both cases as
        // "missing".
        return dynamic_cast<engine::Sprite*>(node);
    }
    /// What she wears: every picture an item can change, by a plain name.
    std::map<std::string, std::string> worn() const {
        const std::string centre = "mainBone/centerBone/";
        const std::map<std::string, std::string> paths{
            {"upperDress", "mainBone/bodyBone/dressBone/upperDress"},
            {"lowerDress", centre + "lowerDress"},
            {"leftUpperLeg", centre + "leftLegBone0/Sprite_21"},
            {"leftLowerLeg", centre + "leftLegBone0/leftLegBone1/Sprite_18"},
            {"leftShoe", centre + "leftLegBone0/leftLegBone1/leftLegBone2/shoe"},
            {"rightUpperLeg", centre + "rightLegBone0/Sprite_21"},
            {"rightLowerLeg", centre + "rightLegBone0/rightLegBone1/Sprite_18"},
            {"rightShoe", centre + "rightLegBone0/rightLegBone1/rightLegBone2/shoe"},
            {"necklace", "mainBone/bodyBone/dressBone/necklace"},
            {"bracelet", "mainBone/bodyBone/rightArmBone0/rightArmBone1/bracelate"},
        };
        std::map<std::string, std::string> pictures;
        for (const auto& [name, path] : paths) {
            engine::Sprite* picture = part(path);
            // The suffix makes visibility part of the compared text, so a picture with the right
            // file that is still hidden does not match.
            pictures[name] = picture ? picture->file() + (picture->isVisible() ? "" : " (hidden)") : "missing";
        }
        return pictures;
    }

    /// Opens a group, turns to the item's page and picks it; the delivery starts.
    void choose(DressUp::Group group, int index) {
        // Tapping the group button comes first because it makes the group's grid the open one. The
        // paging loop has no limit of its own, so the index must lie on a page the up arrow can
        // reach.
        tap(centreOf(scene->panel.groupButtons[group]));
        while (scene->panel.currentPage != index / itemsPerPage) tap(centreOf(scene->panel.upArrow));
        tap(centreOf(scene->panel.thumbnail(group, index / itemsPerPage, index % itemsPerPage)));
    }
    /// Runs frame by frame until the item has landed: she, breathing before, starts a skating move.
    void runUntilLanded() {
        // Stops at the first frame whose move is not breathing, so frames counted afterwards start
        // from the landing. She must be breathing when this is called, or the loop ends at once;
        // 24 frames leave 3 to spare over the 21 of a 0.7 s flight.
        for (int frame = 0; frame < flightFrames && girlMove() == "breathing"; ++frame) runFrames(1);
        ASSERT_NE(girlMove(), "breathing");
    }
    /// Picks an item and runs until the delivery has opened the touch lock again.
    void deliver(DressUp::Group group, int index) {
        choose(group, index);
        // Flight and lock take about 21 + 15 = 36 frames, inside the limit of 48. The wait is for
        // the lock and not for her move, so she may still be skating when this returns.
        for (int frame = 0; frame < 2 * flightFrames && !touchLockOpen(); ++frame) runFrames(1);
        ASSERT_TRUE(touchLockOpen());
    }
    std::string girlMove() const { return scene->girlTimeline->currentAnimation(); }
    static bool touchLockOpen() { return store().getBool("touchState", true); }
    bool played(const std::string& file) const {
        std::vector<std::string> effects = effectsPlayed();
        return std::find(effects.begin(), effects.end(), file) != effects.end();
    }
    bool sentText(const std::string& text) const { return std::find(sent_.begin(), sent_.end(), text) != sent_.end(); }
    /// A touch that begins at a point, handed to the scene itself: whether it claimed it.
    bool touchClaimed(Vec2 point) {
        engine::Touch touch(7, point);
        return scene->onTouchBegan(touch);
    }

    DressUp* scene = nullptr;
    engine::HeadlessCanvas canvas{960, 640};
};

// Outfits, lower dresses and shoes ------------------------------------------------------------------

TEST_F(DressUpTest, EveryDressPieceIsShownFromTheStartAndNoNecklaceOrBraceletYet) {
    start();
    std::map<std::string, std::string> pictures = worn();
    EXPECT_EQ(pictures["necklace"], "dressUp/girl_necklace.png (hidden)");
    EXPECT_EQ(pictures["bracelet"], "dressUp/girl_bracelet.png (hidden)");
    pictures.erase("necklace");
    pictures.erase("bracelet");
    for (const auto& [name, picture] : pictures) {
        EXPECT_EQ(picture.find("hidden"), std::string::npos) << name;
        // Needed beside the check above, since "missing" does not contain "hidden" and would pass
        // it.
        EXPECT_NE(picture, "missing") << name;
    }
    EXPECT_FALSE(scene->panel.grid->isVisible());
}

// Starts from what she wears at first and edits only the entries a delivery should change;
// comparing the whole map then shows that the other pictures stayed as they were.
TEST_F(DressUpTest, AnOutfitChangesEightPicturesALowerDressOneAndShoesBoth) {
    start();
    std::map<std::string, std::string> expected = worn();

    deliver(DressUp::outfit, 5);
    const std::string outfit = "dressUp/item_0/5/";
    // Five files dress eight pictures: the upper and lower dress take one each, and files 2, 3 and
    // 4 each serve a left and right pair.
    expected["upperDress"] = outfit + "0.png";
    expected["lowerDress"] = outfit + "1.png";
    expected["leftUpperLeg"] = expected["rightUpperLeg"] = outfit + "2.png";
    expected["leftLowerLeg"] = expected["rightLowerLeg"] = outfit + "3.png";
    expected["leftShoe"] = expected["rightShoe"] = outfit + "4.png";
    EXPECT_EQ(worn(), expected);

    deliver(DressUp::lowerDress, 2);
    expected["lowerDress"] = "dressUp/item_1/2.png";
    EXPECT_EQ(worn(), expected);

    deliver(DressUp::shoes, 11);
    expected["leftShoe"] = expected["rightShoe"] = "dressUp/item_2/11.png";
    EXPECT_EQ(worn(), expected);

    deliver(DressUp::necklace, 0);
    // The expected text has no "(hidden)", so the delivery must show the necklace as well as
    // change its file. The comparison after the bracelet covers both.
    expected["necklace"] = "dressUp/item_3/0.png";
    deliver(DressUp::bracelet, 7);
    expected["bracelet"] = "dressUp/item_4/7.png";
    EXPECT_EQ(worn(), expected);
}

TEST_F(DressUpTest, TouchesDuringADeliveryAreIgnoredUntilHalfASecondAfterLanding) {
    start();
    choose(DressUp::lowerDress, 1);
    EXPECT_FALSE(touchLockOpen());
    runFrames(5);
    tap(centreOf(scene->panel.groupButtons[DressUp::necklace]));
    EXPECT_EQ(scene->panel.currentGroup, DressUp::lowerDress);
    EXPECT_FALSE(scene->panel.grid->isVisible());

    runUntilLanded();
    // Half a second is 15 frames from the landing; after 14 the lock is still closed, and the
    // single frame below opens it.
    runFrames(lockedAfterLandingFrames);
    tap(centreOf(scene->panel.groupButtons[DressUp::necklace]));
    EXPECT_EQ(scene->panel.currentGroup, DressUp::lowerDress);

    runFrames(1);
    EXPECT_TRUE(touchLockOpen());
    tap(centreOf(scene->panel.groupButtons[DressUp::necklace]));
    EXPECT_EQ(scene->panel.currentGroup, DressUp::necklace);
    EXPECT_TRUE(scene->panel.grid->isVisible());
}

struct MoveCase {
    DressUp::Group group;
    const char* move;
    float secondsToBreathing;
};

class SkatingMoveTest : public DressUpTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(SkatingMoveTest, EachGroupSkatesItsMoveThenBreathesAgain) {
    start();
    choose(GetParam().group, 0);
    runUntilLanded();
    EXPECT_EQ(girlMove(), GetParam().move);
    // Rounds to the nearest frame: 2.65 s is 79.5 frames and becomes 80, 2.55 s is 76.5 and
    // becomes 77.
    int framesToBreathing = static_cast<int>(GetParam().secondsToBreathing * 30 + 0.5f);
    runFrames(framesToBreathing - 1);
    EXPECT_EQ(girlMove(), GetParam().move);
    runFrames(1);
    EXPECT_EQ(girlMove(), "breathing");
    runSeconds(3);  // longer than one breath: it loops
    EXPECT_TRUE(scene->girlTimeline->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Groups, SkatingMoveTest,
                         testing::Values(MoveCase{DressUp::outfit, "skating1", 2.65f},
                                         MoveCase{DressUp::lowerDress, "skating2", 2.55f},
                                         MoveCase{DressUp::shoes, "skating0", 2.55f},
                                         MoveCase{DressUp::necklace, "skating1", 2.55f},
                                         MoveCase{DressUp::bracelet, "skating0", 2.55f}),
                         [](const testing::TestParamInfo<MoveCase>& info) {
                             return "group" + std::to_string(info.param.group);
                         });

// Predicts the landing's random choices by drawing from the same seed beforehand. The draws must
// come in the order voice, chime, music, burst, with no other rand() call between the second
// seeding and the landing, or the predictions no longer fit.
TEST_F(DressUpTest, ALandingPraisesAndRestartsOneBurstChosenAfterThePraise) {
    start();
    for (unsigned seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        // Initializers in one declaration run from left to right, so the four draws have a fixed
        // order.
        int voice = std::rand() % 6, chime = std::rand() % 3, music = std::rand() % 8, burst = std::rand() % 5;
        // Stopped first, so a burst found active later was started by this landing.
        for (engine::ParticleSystem* particles : scene->bursts) particles->stopSystem();
        choose(DressUp::necklace, 3);
        sounds_.clear();
        std::srand(seed);
        runUntilLanded();
        EXPECT_TRUE(played("ex_" + std::to_string(voice) + ".mp3"));
        EXPECT_TRUE(played("success_" + std::to_string(chime) + ".mp3"));
        EXPECT_TRUE(played("mu_7" + std::to_string(music) + ".mp3"));
        for (int index = 0; index < DressUp::burstCount; ++index) {
            EXPECT_EQ(scene->bursts[static_cast<std::size_t>(index)]->isActive(), index == burst) << index;
        }
        EXPECT_EQ(scene->bursts[static_cast<std::size_t>(burst)]->name(), "Particle_" + std::to_string(burst + 1));
        // The next round's runUntilLanded() would return at once if she were still skating; 3 s
        // outlasts the 2.55 s of the necklace's move.
        runSeconds(3);  // back to breathing
    }
}

// Touch particles -----------------------------------------------------------------------------------

TEST_F(DressUpTest, TheTrailFollowsTheFingerOfAnAcceptedTouchOnly) {
    start();
    Vec2 empty{600, 300};
    director().handleTouch(TouchPhase::began, 1, empty);
    EXPECT_TRUE(scene->clickParticle->isActive());
    EXPECT_TRUE(scene->trailParticle->isActive());
    EXPECT_EQ(scene->clickParticle->position(), empty);
    director().handleTouch(TouchPhase::moved, 1, {620, 330});
    EXPECT_EQ(scene->trailParticle->position(), (Vec2{620, 330}));
    director().handleTouch(TouchPhase::ended, 1, {620, 330});
    EXPECT_FALSE(scene->clickParticle->isActive());
    EXPECT_FALSE(scene->trailParticle->isActive());

    // A group button does not claim its touch: the finger's moves are not followed.
    director().handleTouch(TouchPhase::began, 2, centreOf(scene->panel.groupButtons[DressUp::shoes]));
    EXPECT_FALSE(scene->trailParticle->isActive());
    director().handleTouch(TouchPhase::moved, 2, {500, 100});
    EXPECT_NE(scene->trailParticle->position(), (Vec2{500, 100}));
}

// Next, home and the Stage's lock --------------------------------------------------------------------

TEST_F(DressUpTest, LockedNextAsksForTheVideoAndTheSameTouchGoesOnToThePhoto) {
    store().setBool("unityAdLoaded", true);
    start();
    // x = 720 is the left edge of next (760 - 40) and the right edge of the photo button (680 +
    // 40), so a single touch hits both.
    tap(nextAndPhotoEdge);
    EXPECT_TRUE(sentText(stageVideo));
    EXPECT_TRUE(store().getBool("isUnityPlaying"));
    EXPECT_TRUE(played("sounds/camera.mp3"));
    EXPECT_EQ(engine::takePendingCaptures().size(), 1u);
    EXPECT_EQ(targetScreen(), "GamePlaySceneDressUp");
}

TEST_F(DressUpTest, LockedNextGoesOnToThePanelWhichClaimsTheTouch) {
    // The centre of next lies clear of the photo button, so after asking for the video the touch
    // passes on to the panel; it counts as claimed even so, unlike a touch that leaves.
    start();
    EXPECT_TRUE(touchClaimed(centreOf(scene->nextButton)));
    EXPECT_EQ(sent_, std::vector<std::string>{stageVideo});
    EXPECT_EQ(targetScreen(), "GamePlaySceneDressUp");
}

struct LeaveCase {
    const char* name;
    Vec2 point;
    const char* destination;
};

class LeaveTest : public DressUpTest, public testing::WithParamInterface<LeaveCase> {};

// Nothing of a touch that leaves reaches the photo: a capture started then would close the touch
// lock and leave its reopening to the scene that the fade destroys.
TEST_P(LeaveTest, ALeavingTouchGoesNoFurther) {
    store().setBool("video10Viewed", true);
    start();
    EXPECT_FALSE(touchClaimed(GetParam().point));
    EXPECT_EQ(targetScreen(), GetParam().destination);
    EXPECT_FALSE(played("sounds/camera.mp3"));
    EXPECT_TRUE(engine::takePendingCaptures().empty());
    EXPECT_FALSE(sentText(stageVideo));
    EXPECT_TRUE(played("sounds/selection.mp3"));
}

// The unlocked next is touched at the edge it shares with the photo button, the spot where a touch
// that went on would start a capture.
INSTANTIATE_TEST_SUITE_P(Buttons, LeaveTest,
                         testing::Values(LeaveCase{"home", {520, 560}, "GamePlaySceneSelection"},
                                         LeaveCase{"unlockedNext", nextAndPhotoEdge, "GamePlaySceneStage"}),
                         [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST_F(DressUpTest, WithNoVideoReadyNextOnlyAsksTheHost) {
    start();
    tap(centreOf(scene->nextButton));
    EXPECT_EQ(sent_, std::vector<std::string>{stageVideo});
    // Uses has() and not getBool(), so that even a written false would fail.
    EXPECT_FALSE(store().has("isUnityPlaying"));
    EXPECT_FALSE(scene->isScheduled("bgResumeKey"));
    EXPECT_TRUE(sounds_.empty());
}

// The scene may have been built before the host had a video ready, or a first video may have
// been left unwatched: next reads the flags afresh.
TEST_F(DressUpTest, AVideoReadyOrWatchedSinceTheBuildCountsAtTheNextPress) {
    start();
    store().setBool("unityAdLoaded", true);
    tap(centreOf(scene->nextButton));
    // bgResumeKey is scheduled while the scene waits for the video to end; setting isUnityPlaying
    // to false, as the host would, lets it finish.
    EXPECT_TRUE(scene->isScheduled("bgResumeKey"));
    store().setBool("isUnityPlaying", false);
    runFrames(10);

    store().setBool("video10Viewed", true);  // watched without this scene knowing
    tap(centreOf(scene->nextButton));
    EXPECT_EQ(targetScreen(), "GamePlaySceneStage");
}

// With the sound setting off, the volume of effects still goes from 0 during the video back to 1
// after it, while the music stays at 0 but is not left paused.
TEST_F(DressUpTest, AVideoWithTheSoundOffLeavesTheEffectsAudibleAndOpensTheStageForGood) {
    store().setBool("soundState", false);
    store().setBool("unityAdLoaded", true);
    start();
    tap(centreOf(scene->nextButton));
    EXPECT_FLOAT_EQ(engine::soundEngine().effectsVolume(), 0);
    runSeconds(2);
    EXPECT_TRUE(scene->isScheduled("bgResumeKey"));

    store().setBool("video10Viewed", true);  // the host, as the video is watched
    store().setBool("isUnityPlaying", false);
    runFrames(10);
    EXPECT_FALSE(scene->isScheduled("bgResumeKey"));
    EXPECT_FLOAT_EQ(engine::soundEngine().effectsVolume(), 1);
    EXPECT_FLOAT_EQ(engine::soundEngine().backgroundMusicVolume(), 0);
    EXPECT_FALSE(engine::soundEngine().isBackgroundMusicPaused());

    sent_.clear();
    tap(centreOf(scene->nextButton));
    EXPECT_EQ(targetScreen(), "GamePlaySceneStage");
    EXPECT_TRUE(sent_.empty());
}

// The photo --------------------------------------------------------------------------------------

std::vector<std::string> hiddenForPhoto() {
    return {"home", "capture", "next", "sound", "grid", "buttonGrid", "btn0", "btn1", "btn2", "btn3", "btn4"};
}

// One ending of a photo. The button is a pointer to member because the cases are made before a
// scene, and with it a PhotoCapture, exists.
struct PhotoCase {
    const char* name;
    bool captureFails;
    /// The popup's button that ends the photo; null when no popup comes.
    engine::Node* PhotoCapture::*button;
    bool saved;
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const PhotoCase& photo, std::ostream* output) { *output << photo.name; }

class DressUpPhotoTest : public DressUpTest, public testing::WithParamInterface<PhotoCase> {
protected:
    /// Which of the nodes hidden for the photo are shown now.
    std::map<std::string, bool> shown() {
        std::map<std::string, bool> visible;
        for (const std::string& name : hiddenForPhoto()) {
            const engine::Node* node = name == "sound" ? scene->soundMenu : scene->findDescendant(name);
            // A node that cannot be found counts as hidden; the later check that it is shown again
            // catches such a name, for the grid in the failed-capture case.
            visible[name] = node && node->isVisible();
        }
        return visible;
    }
};

TEST_P(DressUpPhotoTest, ThePhotoHidesTheButtonsAndThePanelAndBringsBackAllButTheGrid) {
    const PhotoCase& photo = GetParam();
    start();
    // Opens the grid, so that its hiding, and its return after a failed capture, can be observed.
    tap(centreOf(scene->panel.groupButtons[DressUp::outfit]));
    if (photo.captureFails) {
        // A directory takes the place of the capture's file, and the entry inside keeps it from
        // being removed as an empty one, so the picture cannot be written there.
        std::filesystem::create_directories(engine::fileUtils().writablePath() + PhotoCapture::captureFileName + "/kept");
    }
    director().handleTouch(TouchPhase::began, 1, centreOf(scene->captureButton));
    std::map<std::string, bool> allHidden;
    for (const std::string& name : hiddenForPhoto()) allHidden[name] = false;
    EXPECT_EQ(shown(), allHidden);
    EXPECT_TRUE(played("sounds/camera.mp3"));
    EXPECT_TRUE(played("sounds/while-capture.mp3"));
    runFramesDrawing(1);
    director().handleTouch(TouchPhase::ended, 1, centreOf(scene->captureButton));
    runFramesDrawing(110);  // the popup's lock opens after 3.5 s

    if (photo.button) tapDrawing(centreOf(scene->photo.*photo.button));
    std::map<std::string, bool> restored;
    // The popup brings back all but the grid; a failed capture gives everything the visibility it
    // had before, and the grid was open.
    for (const std::string& name : hiddenForPhoto()) restored[name] = name != "grid" || photo.captureFails;
    EXPECT_EQ(shown(), restored);
    EXPECT_EQ(sentText(savePhoto), photo.saved);
    EXPECT_EQ(played("sounds/save.mp3"), photo.saved);
    EXPECT_EQ(targetScreen(), "GamePlaySceneDressUp");
}

// The same point is tapped twice, under the popup and after the cross has closed it; the grid
// opens only the second time.
TEST_F(DressUpTest, GroupButtonsHiddenForThePhotoAnswerNoTouchUntilThePopupIsClosed) {
    start();
    tapDrawing(centreOf(scene->captureButton));
    runFramesDrawing(110);
    engine::Vec2 outfits = centreOf(scene->panel.groupButtons[DressUp::outfit]);
    tapDrawing(outfits);
    EXPECT_FALSE(scene->panel.grid->isVisible());
    tapDrawing(centreOf(scene->photo.crossButton));
    tapDrawing(outfits);
    EXPECT_TRUE(scene->panel.grid->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, DressUpPhotoTest,
    testing::Values(PhotoCase{"saved", false, &PhotoCapture::saveButton, true},
                    PhotoCase{"closed", false, &PhotoCapture::crossButton, false},
                    PhotoCase{"captureFailed", true, nullptr, false}),
    [](const testing::TestParamInfo<PhotoCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
