/*
 * Runs a scene's photo capture from the button press to the popup's last button on a headless
 * canvas. Two sets of photo values are bound to scene types at compile time, one that stays after
 * the popup and one that leaves. A test enters a scene, sends touches and steps frames; a
 * requested capture waits until the canvas completes it, so the helpers that draw do both in turn.
 * Assertions then read the scene's nodes, the recorded sounds and messages, the capture file and
 * the stored touch lock. Since that lock refuses touches for a while after a capture, most waits
 * are measured against it.
 */
#include "frame/PhotoCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/ScreenCapture.h"
#include "frame/ActivityScene.h"
#include "frame/ActivityTable.h"
#include "screens/SceneMaker.h"
#include "tests/app/GameTest.h"
#include "tests/engine/FileSizeLimit.h"
#include "tests/render/RenderFixture.h"

namespace game::test {
namespace {

using engine::test::Pixel;

// Enough for "snap" to move the popup in.
constexpr int framesForSlide = 12;

// Both texts are compared with the recorded messages as whole strings, so a change of spacing or
// key order in what is sent fails the tests.
constexpr const char* savePhotoText = R"({"calling_method_name":"savePhoto"})";
constexpr const char* showAdText = R"({"calling_method_name":"showAd"})";

// A panel of the scene with a button: the panel comes back as soon as the capture is over, its
// button only with the popup's buttons; "testGrid" never comes back. The names are the test's own,
// so that the nodes of the layout the scene borrows are not found in their place.
const PhotoValues stayingPhoto{
    .captureSounds = {"sounds/camera.mp3", "sounds/while-capture.mp3"},
    .hiddenForPicture = {.home = true, .capture = true, .next = true,
                         .sceneNodes = {"testPanel", "testPanel/button", "testGrid"}},
    .shownAfterCapture = {.sceneNodes = {"testPanel"}},
    .shownByPopup = {.home = true, .capture = true, .next = true, .sceneNodes = {"testPanel/button"}},
    .saveSounds = {"save.mp3", "sounds/save.mp3"},
    .leaveAfterPopup = std::nullopt,
    .popupNext = std::nullopt,
};

// Save and cross lead to the hub and the popup's own next to treatment. The empty saveSounds is
// why pressing save in this scene is expected to play the selection sound alone, while the staying
// scene plays its two save sounds.
const PhotoValues leavingPhoto{
    .captureSounds = {"sounds/camera.mp3"},
    .hiddenForPicture = {.home = true, .capture = true, .next = true},
    .shownAfterCapture = {},
    .shownByPopup = {.home = true, .capture = true},
    .saveSounds = {},
    .leaveAfterPopup = Destination::hub,
    .popupNext = Destination::treatment,
};

/// The make-up's frame values with other photo values.
template <const PhotoValues& Photo>
const ActivitySceneValues& valuesWith() {
    // Each template instance has its own static, built on the first call, so the returned
    // reference stays valid for the whole run. The make-up values are copied first, which leaves
    // the shared ones untouched, and the copy points at Photo, a namespace constant that outlives
    // each scene.
    static const ActivitySceneValues values = [] {
        ActivitySceneValues copy = activityValues(Destination::makeUp);
        copy.photo = &Photo;
        return copy;
    }();
    return values;
}

/// An activity that offers a photo: a white subject in the middle whose tint the tests change, a
/// panel with a button and a grid, and a count of the times its touch effects were stopped.
template <const PhotoValues& Photo>
class PhotoScene : public ActivityScene {
public:
    PhotoScene() : ActivityScene(valuesWith<Photo>()) {}
    static engine::Scene* createScene() { return makeScreenScene<PhotoScene>(); }
    std::string_view className() const override { return "PhotoScene"; }
    // This override and the next only count calls, so that a test can tell one call from two and
    // can reset the count between steps.
    void stopTouchEffects() override { ++touchEffectStops; }
    void photoTaken() override { ++photosTaken; }

    // These pointers are null until buildScene runs, so a test reads them only after the scene has
    // been entered.
    engine::Sprite* subject = nullptr;
    engine::Node* panel = nullptr;
    engine::Sprite* panelButton = nullptr;
    engine::Sprite* grid = nullptr;
    int touchEffectStops = 0;
    int photosTaken = 0;

protected:
    void buildScene() override {
        subject = engine::Sprite::make("photo_frame.png");
        // The centre of the 960 by 640 design area. The tests on the captured file sample pixel
        // (480, 320) and expect the subject's colour there, so moving the subject means moving
        // those samples too.
        subject->setPosition(480, 320);
        addChild(subject, 1);
        panel = engine::Node::make();
        // The names must match the paths in stayingPhoto: the panel is "testPanel", and its child
        // "button" is reached as "testPanel/button". A name changed on one side only would leave
        // the node out of the hiding and showing.
        panel->setName("testPanel");
        addChild(panel, 1);
        panelButton = engine::Sprite::make("home.png");
        panelButton->setName("button");
        panelButton->setPosition(60, 300);
        panel->addChild(panelButton);
        grid = engine::Sprite::make("home.png");
        grid->setName("testGrid");
        // The grid is added to the scene and not to the panel, so the panel's return after a
        // capture does not bring it back.
        grid->setPosition(60, 200);
        addChild(grid, 1);
    }
};

using StayingScene = PhotoScene<stayingPhoto>;
using LeavingScene = PhotoScene<leavingPhoto>;

/// The game over a headless canvas that completes screen captures after every frame, with a
/// banner height known so that scenes are squeezed.
class PhotoCaptureTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Requests for captures are kept outside the fixture, so one left by an earlier test would
        // otherwise be completed by this test's first drawn frame.
        engine::takePendingCaptures();
        // Written before a test enters its scene. Together the two values give the squeezed
        // height, a scaleY below 1, that the capture has to lift and restore.
        store().setBool("scaleY", true);
        store().setInt("adData", 100);
    }
    void TearDown() override {
        // Drops what a test left waiting before the base fixture is torn down, so that no request
        // outlives the game it was made in.
        engine::takePendingCaptures();
        GameTest::TearDown();
    }

    void runFramesDrawing(int count) {
        // The order matters: a capture requested by a touch or during the step is completed in the
        // same round, so one round is enough for a picture. The base fixture's runFrames steps
        // without completing captures, which the last test uses to keep one waiting.
        for (int index = 0; index < count; ++index) {
            director().stepFrame();
            canvas.completeCaptures();
        }
    }
    // Counts 30 frames to the second. Adding 0.5 before the cast rounds to the nearest frame: 3.6
    // s gives 108.5, cut to 108, and a product just under a whole number does not lose a frame.
    void runSecondsDrawing(double seconds) { runFramesDrawing(static_cast<int>(seconds * 30 + 0.5)); }
    /// A tap, with the frames between its two events drawn.
    void tapDrawing(engine::Vec2 point) {
        // Capture starts on the press, so its picture is finished by the frame drawn here, before
        // the release. Once this returns, a test can read the capture file at once.
        director().handleTouch(engine::TouchPhase::began, 1, point);
        runFramesDrawing(1);
        director().handleTouch(engine::TouchPhase::ended, 1, point);
    }

    template <typename Screen>
    Screen* enterScene() {
        auto* scene = runScreen<Screen>();
        runFramesDrawing(3);
        return scene;
    }
    /// The scene with a photo taken and its popup up, the touch lock open again.
    template <typename Screen>
    Screen* popupUp() {
        // The 3.6 s outlast the 3.5 s for which a successful capture holds the lock, so the
        // popup's buttons answer the next tap.
        auto* scene = enterScene<Screen>();
        tapDrawing(centreOf(scene->captureButton));
        runSecondsDrawing(3.6);
        return scene;
    }

    /// Makes the next capture fail: the file cannot replace a folder that holds something.
    static void blockCaptureFile() {
        // The folder takes the very path of the capture file, and "kept" inside it makes it
        // non-empty. It has to be made before the capture button is pressed.
        std::filesystem::path blocked(engine::fileUtils().writablePath() + PhotoCapture::captureFileName);
        std::filesystem::create_directories(blocked / "kept");
    }
    static std::string captureFilePath() { return engine::fileUtils().writablePath() + PhotoCapture::captureFileName; }
    // A missing key counts as open, so the lock is closed only when false has been stored.
    static bool touchLockOpen() { return store().getBool("touchState", true); }

    /// The colour the canvas shows at a design point now.
    Pixel pixelAt(engine::Vec2 point) {
        // Draws afresh, saves the canvas as a PNG and reads it back. Design y runs up from the
        // bottom while picture rows run down from the top, hence 640 - y: a point at y 200 is read
        // from row 440. A y of 0 would give row 640, one past the last, so points must lie above
        // the bottom edge. If the file cannot be loaded, a default pixel is returned.
        canvas.draw();
        std::string path = folder_.file("screen.png");
        EXPECT_TRUE(canvas.savePng(path));
        engine::test::SurfacePointer picture(IMG_Load(path.c_str()));
        if (!picture) return {};
        return engine::test::pixelOf(picture.get(), static_cast<int>(point.x), static_cast<int>(640 - point.y));
    }

    // At this size one pixel is one design unit, which is what lets pixelAt use design points as
    // pixel positions without scaling.
    engine::HeadlessCanvas canvas{960, 640};
};

std::vector<const engine::Node*> frameButtons(const ActivityScene* scene) {
    return {scene->homeButton, scene->captureButton, scene->nextButton};
}

struct CaptureCase {
    // Becomes the suffix of the test's name, so it must be unique in its suite and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    bool fails;
    // Counted from the frame that finishes the capture until touches are answered again: 3.5 after
    // a success, 0.2 after a failure.
    float lockSeconds;
    // A write limit (bytes) while the frame is captured, as a full disk; 0 blocks the file instead.
    rlim_t fileSizeLimit = 0;
};

class CaptureOutcomeTest : public PhotoCaptureTest, public testing::WithParamInterface<CaptureCase> {};

TEST_P(CaptureOutcomeTest, CaptureHidesTheButtonsThenShowsThePictureOrBringsThemBackAndOpensTheLockLater) {
    const CaptureCase& outcome = GetParam();
    // Only one way of failing is used per case: a zero limit on a failing case puts a folder in
    // the file's place, while 4096 leaves the path free and lets the write itself run out.
    if (outcome.fails && outcome.fileSizeLimit == 0) blockCaptureFile();
    auto* scene = enterScene<StayingScene>();
    // If the scene were not squeezed at the start, finding a scale of 1 during the capture would
    // prove nothing.
    ASSERT_LT(scene->scaleY(), 1.0f);
    sounds_.clear();
    sent_.clear();

    // Only the press is sent, so the state between the request and the drawn frame can be checked:
    // everything that must be absent from the picture is already hidden and the squeeze is lifted
    // before a frame is drawn.
    director().handleTouch(engine::TouchPhase::began, 1, centreOf(scene->captureButton));
    EXPECT_FALSE(touchLockOpen());
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"sounds/camera.mp3", "sounds/while-capture.mp3"}));
    EXPECT_EQ(scene->touchEffectStops, 1);
    EXPECT_EQ(scene->photosTaken, 0);
    EXPECT_FLOAT_EQ(scene->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(scene->scaleY(), 1.0f);
    for (const engine::Node* node : frameButtons(scene)) EXPECT_FALSE(node->isVisible()) << node->name();
    EXPECT_FALSE(scene->panel->isVisible());
    EXPECT_FALSE(scene->soundMenu->isVisible());
    EXPECT_FALSE(scene->soundMenu->isEnabled());

    {
        // The limit lives only inside these braces, around the one frame in which the picture is
        // written, so files written later in the test are not cut short by it.
        std::optional<engine::test::FileSizeLimit> limit;
        if (outcome.fileSizeLimit > 0) limit.emplace(outcome.fileSizeLimit);
        runFramesDrawing(1);  // the frame is drawn and captured
    }
    director().handleTouch(engine::TouchPhase::ended, 1, centreOf(scene->captureButton));
    EXPECT_LT(scene->scaleY(), 1.0f);
    // The scene is told once in both outcomes, so photoTaken also follows a capture that failed.
    EXPECT_EQ(scene->photosTaken, 1);
    EXPECT_TRUE(scene->panel->isVisible());
    // A failed capture leaves everything as it was before it, the grid included.
    EXPECT_EQ(scene->grid->isVisible(), outcome.fails);
    // After a success the frame buttons wait for the popup's save or cross; after a failure no
    // popup comes, so they must return at once or the player would be stuck.
    for (const engine::Node* node : frameButtons(scene)) EXPECT_EQ(node->isVisible(), outcome.fails) << node->name();
    EXPECT_EQ(scene->panelButton->isVisible(), outcome.fails);
    EXPECT_EQ(scene->soundMenu->isVisible(), outcome.fails);
    EXPECT_EQ(scene->photo.timeline->currentAnimation(), outcome.fails ? "" : "snap");
    EXPECT_EQ(scene->photo.picture->file(), outcome.fails ? "photo_empty.png" : captureFilePath());
    // Squeezed for the banner again; nothing goes to the gallery.
    EXPECT_EQ(sent_, std::vector<std::string>{showAdText});

    // Touches are refused until the lock opens, then answered.
    runSecondsDrawing(outcome.lockSeconds - GameTest::frame);
    EXPECT_FALSE(touchLockOpen());
    // One frame before the lock opens. After a failure the home button is visible again, so the
    // lock alone keeps this tap from leaving the scene.
    director().handleTouch(engine::TouchPhase::began, 2, centreOf(scene->homeButton));
    director().handleTouch(engine::TouchPhase::ended, 2, centreOf(scene->homeButton));
    EXPECT_EQ(targetScreen(), "PhotoScene");
    runFramesDrawing(1);
    EXPECT_TRUE(touchLockOpen());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, CaptureOutcomeTest,
                         testing::Values(CaptureCase{"succeeds", false, 3.5f}, CaptureCase{"fails", true, 0.2f},
                                         CaptureCase{"failsOnAFullDisk", true, 0.2f, 4096}),
                         [](const testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

TEST_F(PhotoCaptureTest, AFailedCaptureLeavesANodeHiddenBeforeItHidden) {
    blockCaptureFile();
    auto* scene = enterScene<StayingScene>();
    // These two are hidden by the test and not by the capture. A failed capture has to restore
    // what it found and not simply show every node on its list; home and the grid, visible
    // beforehand, are the counterpart.
    scene->nextButton->setVisible(false);
    scene->panelButton->setVisible(false);
    tapDrawing(centreOf(scene->captureButton));
    runSecondsDrawing(0.3);
    EXPECT_FALSE(scene->nextButton->isVisible());
    EXPECT_FALSE(scene->panelButton->isVisible());
    EXPECT_TRUE(scene->homeButton->isVisible());
    EXPECT_TRUE(scene->grid->isVisible());
    EXPECT_TRUE(touchLockOpen());
}

TEST_F(PhotoCaptureTest, ACapturedFileHoldsTheWholeScreenWithoutTheButtons) {
    auto* scene = enterScene<StayingScene>();
    tapDrawing(centreOf(scene->captureButton));
    engine::test::SurfacePointer picture(IMG_Load(captureFilePath().c_str()));
    ASSERT_TRUE(picture);
    // The full 640 rows, although the scene is squeezed before and after, show that the picture
    // was taken at scale 1.
    EXPECT_EQ(picture->w, 960);
    EXPECT_EQ(picture->h, 640);
    // The subject fills the middle; where the home button was, the scene's background shows.
    EXPECT_TRUE(engine::test::isNear(engine::test::pixelOf(picture.get(), 480, 320), engine::test::white));
    // The background is sampled just outside the button's box, towards the nearer edge of the screen.
    engine::Vec2 home = scene->homeButton->position();
    // Picture rows grow downwards, so -60 moves up. For a button at y 560 the centre is row 80 and
    // the background is read at row 20; for one in the lower half the sample moves down instead.
    const int besideHome = home.y > 320 ? -60 : 60;
    Pixel background =
        engine::test::pixelOf(picture.get(), static_cast<int>(home.x), static_cast<int>(640 - home.y) + besideHome);
    Pixel underHome = engine::test::pixelOf(picture.get(), static_cast<int>(home.x), static_cast<int>(640 - home.y));
    EXPECT_TRUE(engine::test::isNear(underHome, background)) << underHome << " beside it " << background;
    EXPECT_FALSE(scene->homeButton->isVisible());
}

TEST_F(PhotoCaptureTest, ASecondCaptureShowsTheSecondPicture) {
    auto* scene = enterScene<StayingScene>();
    // Both pictures go to the same file name, so a texture kept from the first would show again
    // under the same path. Red, then blue, tells the two apart.
    scene->subject->setColour({255, 0, 0});
    tapDrawing(centreOf(scene->captureButton));
    runFramesDrawing(framesForSlide);
    Pixel first = pixelAt(centreOf(scene->photo.picture));
    EXPECT_TRUE(engine::test::isNear(first, engine::test::red, 8)) << first;

    // Waits out the lock, without which the cross would not answer, and then half a second more
    // lets the popup slide away before the second photo.
    runSecondsDrawing(3.5);
    tapDrawing(centreOf(scene->photo.crossButton));
    runSecondsDrawing(0.5);
    scene->subject->setColour({0, 0, 255});
    tapDrawing(centreOf(scene->captureButton));
    runFramesDrawing(framesForSlide);
    Pixel second = pixelAt(centreOf(scene->photo.picture));
    EXPECT_TRUE(engine::test::isNear(second, engine::test::blue, 8)) << second;
}

// The buttons are back as soon as save or cross is pressed, while the popup still slides out.
TEST_F(PhotoCaptureTest, APhotoTakenWhileTheLastPopupSlidesOutHoldsNoPopup) {
    auto* scene = enterScene<StayingScene>();
    scene->subject->setColour({255, 0, 0});
    tapDrawing(centreOf(scene->captureButton));
    runSecondsDrawing(3.6);
    tapDrawing(centreOf(scene->photo.crossButton));
    // These two checks make sure that the second photo really is taken during the slide; with the
    // popup already gone the test would pass without testing anything.
    ASSERT_EQ(scene->photo.timeline->currentAnimation(), "snapOut");
    ASSERT_TRUE(scene->photo.timeline->isPlaying());

    scene->subject->setColour({0, 0, 255});
    tapDrawing(centreOf(scene->captureButton));
    engine::test::SurfacePointer picture(IMG_Load(captureFilePath().c_str()));
    ASSERT_TRUE(picture);
    // The last popup, still in the middle of the screen, would cover the blue subject.
    Pixel middle = engine::test::pixelOf(picture.get(), 480, 320);
    EXPECT_TRUE(engine::test::isNear(middle, engine::test::blue, 8)) << middle;
    // The popup is back for the new photo and slides in afresh.
    EXPECT_TRUE(scene->photo.popup->isVisible());
    EXPECT_EQ(scene->photo.timeline->currentAnimation(), "snap");
}

TEST_F(PhotoCaptureTest, ThePictureKeepsItsPlaceInThePopupOnALargerScreen) {
    director().setFrameSizeInPixels({1920, 1280});
    // The fixture's own canvas stays at 960 by 640, so captures are completed on this one by hand
    // and not through tapDrawing, which would use the small canvas.
    engine::HeadlessCanvas large(1920, 1280);
    auto* scene = enterScene<StayingScene>();
    // Taken while the picture still shows its placeholder. The captured texture is twice the
    // design size each way, so the sprite must be scaled down for its box to remain equal to this
    // one.
    engine::Rect layoutBox = scene->photo.picture->boundingBox();
    director().handleTouch(engine::TouchPhase::began, 1, centreOf(scene->captureButton));
    director().stepFrame();
    large.completeCaptures();
    EXPECT_EQ(scene->photo.picture->texture()->size, engine::Size(1920, 1280));
    EXPECT_EQ(scene->photo.picture->boundingBox(), layoutBox);
}

// Once the 3.5 s are over the popup is still up: the buttons hidden for the photo must not take a
// second photo with the popup in it or leave the scene.
TEST_F(PhotoCaptureTest, ButtonsHiddenForThePhotoAnswerNoTouchWhileThePopupIsUp) {
    auto* scene = popupUp<StayingScene>();
    ASSERT_TRUE(touchLockOpen());
    clearRecords();
    // Hidden buttons keep their positions, so the taps land where a visible button would have
    // answered, with the lock already open.
    for (const engine::Node* button : frameButtons(scene)) tapDrawing(centreOf(button));
    EXPECT_EQ(targetScreen(), "PhotoScene");
    EXPECT_TRUE(writes_.empty());
    EXPECT_FALSE(engine::hasPendingCaptures());
    EXPECT_TRUE(scene->photo.keepsHidden(scene->homeButton));

    tapDrawing(centreOf(scene->photo.saveButton));
    EXPECT_FALSE(scene->photo.keepsHidden(scene->homeButton));
    // The same kind of tap now leaves the scene, which shows that the earlier ones were refused
    // because of the popup and did not merely miss.
    tapDrawing(centreOf(scene->homeButton));
    EXPECT_EQ(targetScreen(), "GamePlaySceneSelection");
}

struct PopupButtonCase {
    const char* name;
    // A pointer to member, because the cases are built before any scene exists; each test applies
    // it to the photo of its own scene.
    engine::Node* PhotoCapture::*button;
    std::vector<std::string> sent;
    std::vector<std::string> sounds;
    int touchEffectStops;
};

class PopupButtonTest : public PhotoCaptureTest, public testing::WithParamInterface<PopupButtonCase> {};

TEST_P(PopupButtonTest, SaveAndCrossBringTheButtonsBackAndSlideThePopupOut) {
    const PopupButtonCase& press = GetParam();
    auto* scene = popupUp<StayingScene>();
    clearRecords();
    sounds_.clear();
    // Taking the photo has already stopped the touch effects once, so the count starts again to
    // measure the popup button alone: one more for save, none for cross.
    scene->touchEffectStops = 0;

    tapDrawing(centreOf(scene->photo.*press.button));
    EXPECT_EQ(scene->photo.timeline->currentAnimation(), "snapOut");
    for (const engine::Node* node : frameButtons(scene)) EXPECT_TRUE(node->isVisible()) << node->name();
    EXPECT_TRUE(scene->panelButton->isVisible());
    EXPECT_TRUE(scene->soundMenu->isVisible());
    EXPECT_TRUE(scene->soundMenu->isEnabled());
    // The grid is listed as hidden for the picture and in neither list of nodes to show, so it
    // stays hidden after a successful photo.
    EXPECT_FALSE(scene->grid->isVisible());
    EXPECT_EQ(sent_, press.sent);
    EXPECT_EQ(effectsPlayed(), press.sounds);
    EXPECT_EQ(scene->touchEffectStops, press.touchEffectStops);
    runSecondsDrawing(2);
    // With no destination in leaveAfterPopup the scene must still be there two seconds later, well
    // after the slide.
    EXPECT_EQ(targetScreen(), "PhotoScene");
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PopupButtonTest,
    testing::Values(PopupButtonCase{"save", &PhotoCapture::saveButton, {savePhotoText},
                                    {"save.mp3", "sounds/save.mp3"}, 1},
                    PopupButtonCase{"cross", &PhotoCapture::crossButton, {}, {}, 0}),
    [](const testing::TestParamInfo<PopupButtonCase>& info) { return std::string(info.param.name); });

TEST_F(PhotoCaptureTest, CrossGrowsAndFlashesGreyOverFourTenthsOfASecond) {
    auto* scene = popupUp<StayingScene>();
    engine::Node* cross = scene->photo.crossButton;
    // A start away from 1 makes the first half visible: 0.5 grows to 1.0 in six frames, 0.2 s,
    // while the cross turns grey, then to 1.2 in six more while it returns to white.
    cross->setScale(0.5f);
    director().handleTouch(engine::TouchPhase::began, 1, centreOf(cross));
    runFramesDrawing(6);
    EXPECT_NEAR(cross->scaleX(), 1.0f, 1e-4);
    EXPECT_EQ(cross->colour(), (engine::Colour3{190, 190, 190}));
    runFramesDrawing(6);
    EXPECT_NEAR(cross->scaleX(), 1.2f, 1e-4);
    EXPECT_EQ(cross->colour(), (engine::Colour3{255, 255, 255}));
}

TEST_F(PhotoCaptureTest, SavePulsesFromTheBuild) {
    auto* scene = enterScene<StayingScene>();
    engine::Node* save = scene->photo.saveButton;
    // The peak may fall between two frames, so the largest scale seen in 36 frames, 1.2 s, is
    // compared loosely, while the resting scale at the end is compared closely.
    float largest = 0;
    for (int frame = 0; frame < 36; ++frame) {
        runFramesDrawing(1);
        largest = std::max(largest, save->scaleX());
    }
    EXPECT_NEAR(largest, 1.1f, 0.02f);
    EXPECT_NEAR(save->scaleX(), 1.0f, 1e-4);
}

TEST_F(PhotoCaptureTest, APopupNextThatLeadsNowhereIsNotOfferedAndTouchesBelowItGoOn) {
    auto* scene = popupUp<StayingScene>();
    EXPECT_FALSE(scene->photo.nextButton->isVisible());
    clearRecords();
    tapDrawing(centreOf(scene->photo.nextButton));
    // Still "snap" and not "snapOut": the tap on the unoffered button has not closed the popup.
    EXPECT_EQ(scene->photo.timeline->currentAnimation(), "snap");
    EXPECT_EQ(targetScreen(), "PhotoScene");
}

struct LeaveCase {
    const char* name;
    engine::Node* PhotoCapture::*button;
    // Counted from the press. Zero means that the scene leaves during the tap itself, so the
    // checks on the waiting time are skipped.
    float secondsToLeave;
    const char* destination;
    std::vector<std::string> sounds;
};

class PopupLeaveTest : public PhotoCaptureTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(PopupLeaveTest, PopupButtonsOfALeavingSceneLeaveAsTheirValuesSay) {
    const LeaveCase& leave = GetParam();
    auto* scene = popupUp<LeavingScene>();
    sounds_.clear();
    tapDrawing(centreOf(scene->photo.*leave.button));
    EXPECT_EQ(effectsPlayed(), leave.sounds);
    if (leave.secondsToLeave > 0) {
        // Once a leaving button is pressed nothing listens for touches any more, so a second tap
        // during the wait cannot start another departure.
        EXPECT_EQ(director().eventDispatcher().listenerCount(), 0u);
        EXPECT_EQ(targetScreen(), "PhotoScene");
        // The tap itself took a frame.
        runSecondsDrawing(leave.secondsToLeave - 2 * GameTest::frame);
        // Still here one frame before the time is up. With frames of a thirtieth of a second, 1.0
        // s is 30 frames: one in the tap, 28 in the wait and the last one below.
        EXPECT_EQ(targetScreen(), "PhotoScene");
        runFramesDrawing(1);
    }
    EXPECT_EQ(targetScreen(), leave.destination);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PopupLeaveTest,
    testing::Values(LeaveCase{"save", &PhotoCapture::saveButton, 1.0f, "GamePlaySceneSelection",
                              {"sounds/selection.mp3"}},
                    LeaveCase{"cross", &PhotoCapture::crossButton, 1.0f, "GamePlaySceneSelection",
                              {"sounds/selection.mp3"}},
                    LeaveCase{"next", &PhotoCapture::nextButton, 0.0f, "GamePlaySceneTreatment",
                              {"sounds/selection.mp3", "save.mp3"}}),
    [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST_F(PhotoCaptureTest, ACaptureFinishingAfterTheSceneHasGoneChangesNothing) {
    auto* scene = enterScene<StayingScene>();
    director().handleTouch(engine::TouchPhase::began, 1, centreOf(scene->captureButton));
    // The scene is replaced while its capture still waits, and from here on the pointer to it must
    // not be used. The frames that follow are stepped without completing captures, so the request
    // outlives the scene.
    director().replaceScene(engine::Node::make<engine::Scene>(), 0);
    runFrames(2);
    sent_.clear();
    canvas.completeCaptures();
    // The press closed the lock, and the late capture must not act for a scene that has gone: it
    // neither opens the lock nor asks for the banner.
    EXPECT_FALSE(touchLockOpen());
    EXPECT_TRUE(sent_.empty());
}

}  // namespace
}  // namespace game::test
