/*
 * Holds one constant record of settings for each activity scene and hands it out by destination
 * through activityValues. The `next` fields chain the scenes: treatment, gym, hair salon, make-up,
 * dress-up, then the stage, which leads to itself. `home` leads back to the hub, and from the hub
 * to the main menu. Scenes that take photos also point to a PhotoValues record, which has to be
 * defined above the scene that uses it. Designated initialisers must follow the order in which the
 * struct declares its fields, so moving a field there means moving it in every record here.
 */
#include "frame/ActivityTable.h"

#include "engine/base/Log.h"
#include "frame/PhotoValues.h"

namespace {

using engine::Vec2;

// Off screen and hidden: the scenes without photos keep their photo button here.
constexpr Vec2 noPhotoPosition{-60, -480};

// The only record whose home is the main menu and the only one without a start sound. Its capture
// position has a value although `photo` is null, so the frame builds the photo button and popup
// but takes no picture from a press.
const ActivitySceneValues hub{
    .layoutFile = "selection.csb",
    .startSound = nullptr,
    .homePosition = {60, 60},
    .soundButtonPosition = Vec2{140, 60},
    .capturePosition = noPhotoPosition,
    .captureStart = ButtonStart::hidden,
    .photo = nullptr,
    .nextPosition = {340, 540},
    .nextStart = ButtonStart::hidden,
    .next = Destination::hub,
    .interstitialOnNext = false,
    .home = Destination::mainMenu,
    .band = BandPlacement::topEdge,
    .squeezeWhenEntered = false,
    .hasVideoLock = true,
    .oneTouchAtATime = false,
    .particles = {{"particles/click.plist"}, {"particles/littleExp.plist"}, {"particles/moveParticle.plist"},
                  {"particles/endScene.plist"}, {"particles/scenEndMini.plist"}, {"particles/steamBlower.plist"}},
};

// The next button starts at scale 0 and needs revealNextButton, or the scene's own code, to grow
// it. Pressing it by the frame's default requests an interstitial before leaving for the gym.
const ActivitySceneValues treatment{
    .layoutFile = "treatment.csb",
    .startSound = "start_0.mp3",
    .homePosition = {60, 560},
    .soundButtonPosition = Vec2{140, 560},
    .capturePosition = noPhotoPosition,
    .captureStart = ButtonStart::hidden,
    .photo = nullptr,
    .nextPosition = {900, 560},
    .nextStart = ButtonStart::scaleZero,
    .next = Destination::gym,
    .interstitialOnNext = true,
    .home = Destination::hub,
    .band = BandPlacement::topEdge,
    .squeezeWhenEntered = true,
    .hasVideoLock = true,
    .oneTouchAtATime = false,
    .particles = {{"particles/click.plist"}, {"particles/littleExp.plist"}, {"particles/moveParticle.plist"},
                  {"particles/endScene.plist"}, {"particles/scenEndMini.plist"}, {"particles/confetti_0.plist"},
                  {"particles/confetti_1.plist"}},
};

// The only scene with no capture position: no photo button is made, the photo popup is not built,
// and captureStart is never read. The z-orders are written out to put the explosion, at 5, beneath
// the tiny one, at 6.
const ActivitySceneValues gym{
    .layoutFile = "gym.csb",
    .startSound = "start_1.mp3",
    .homePosition = {60, 560},
    .soundButtonPosition = Vec2{140, 560},
    .capturePosition = std::nullopt,
    .captureStart = ButtonStart::hidden,
    .photo = nullptr,
    .nextPosition = {900, 560},
    .nextStart = ButtonStart::scaleZero,
    .next = Destination::hairSalon,
    .interstitialOnNext = false,
    .home = Destination::hub,
    .band = BandPlacement::none,
    .squeezeWhenEntered = true,
    .hasVideoLock = false,
    .oneTouchAtATime = false,
    .particles = {{"particles/explosion.plist", 5}, {"particles/tinyExp.plist", 6}},
};

// Shares one-touch handling with make-up: a second finger is refused until the held touch ends.
// The order of the particle list is also the index order of the scene's `particles` vector, so an
// entry put in front shifts the others.
const ActivitySceneValues hairSalon{
    .layoutFile = "hairSalon.csb",
    .startSound = "start_2.mp3",
    .homePosition = {60, 560},
    .soundButtonPosition = Vec2{140, 560},
    .capturePosition = noPhotoPosition,
    .captureStart = ButtonStart::hidden,
    .photo = nullptr,
    .nextPosition = {900, 560},
    .nextStart = ButtonStart::scaleZero,
    .next = Destination::makeUp,
    .interstitialOnNext = true,
    .home = Destination::hub,
    .band = BandPlacement::none,
    .squeezeWhenEntered = true,
    .hasVideoLock = false,
    .oneTouchAtATime = true,
    .particles = {{"particles/explosion.plist"}, {"particles/tinyExp.plist"}, {"particles/moveParticle.plist"}},
};

// The grid buttons are in the shownAfterCapture list, while home, capture and next wait for
// shownByPopup. "grid" is named only among the hidden nodes, so neither of the later lists brings
// it back.
const PhotoValues makeUpPhoto{
    .captureSounds = {"sounds/camera.mp3", "sounds/while-capture.mp3"},
    .hiddenForPicture = {.home = true, .capture = true, .next = true,
                         .sceneNodes = {"buttonGrid", "grid", "btn0", "btn1", "btn2", "btn3", "btn4"}},
    .shownAfterCapture = {.sceneNodes = {"buttonGrid", "btn0", "btn1", "btn2", "btn3", "btn4"}},
    .shownByPopup = {.home = true, .capture = true, .next = true},
    .saveSounds = {"save.mp3"},
    .leaveAfterPopup = std::nullopt,
    .popupNext = std::nullopt,
};

// All the frame's buttons are shown from the start, in a row 80 apart: home at 655, sound at 735,
// capture at 815 and next at 895. Next can therefore be pressed at once, without a reveal.
const ActivitySceneValues makeUp{
    .layoutFile = "makeUp.csb",
    .startSound = "start_3.mp3",
    .homePosition = {655, 550},
    .soundButtonPosition = Vec2{735, 550},
    .capturePosition = Vec2{815, 550},
    .captureStart = ButtonStart::shown,
    .photo = &makeUpPhoto,
    .nextPosition = {895, 550},
    .nextStart = ButtonStart::shown,
    .next = Destination::dressUp,
    .interstitialOnNext = true,
    .home = Destination::hub,
    .band = BandPlacement::raised,
    .squeezeWhenEntered = true,
    .hasVideoLock = false,
    .oneTouchAtATime = true,
    .particles = {{"particles/tinyExp2.plist"}, {"particles/moveParticle.plist"}},
};

// Differs from the make-up photo in timing: shownAfterCapture is empty, and the grid buttons
// return through shownByPopup together with the frame's three buttons.
const PhotoValues dressUpPhoto{
    .captureSounds = {"sounds/camera.mp3", "sounds/while-capture.mp3"},
    .hiddenForPicture = {.home = true, .capture = true, .next = true,
                         .sceneNodes = {"grid", "buttonGrid", "btn0", "btn1", "btn2", "btn3", "btn4"}},
    .shownAfterCapture = {},
    .shownByPopup = {.home = true, .capture = true, .next = true,
                     .sceneNodes = {"buttonGrid", "btn0", "btn1", "btn2", "btn3", "btn4"}},
    .saveSounds = {"save.mp3", "sounds/save.mp3"},
    .leaveAfterPopup = std::nullopt,
    .popupNext = std::nullopt,
};

// The video lock makes init load the unlock flags. The frame's default pressNext does not test
// them, so a way to the stage that must respect the lock goes through leaveForStageOrAskForVideo.
const ActivitySceneValues dressUp{
    .layoutFile = "dressUp.csb",
    .startSound = "start_4.mp3",
    .homePosition = {520, 560},
    .soundButtonPosition = Vec2{600, 560},
    .capturePosition = Vec2{680, 560},
    .captureStart = ButtonStart::shown,
    .photo = &dressUpPhoto,
    .nextPosition = {760, 560},
    .nextStart = ButtonStart::shown,
    .next = Destination::stage,
    .interstitialOnNext = false,
    .home = Destination::hub,
    .band = BandPlacement::topEdge,
    .squeezeWhenEntered = true,
    .hasVideoLock = true,
    .oneTouchAtATime = false,
    .particles = {{"particles/moveParticle.plist"}, {"particles/click.plist"}},
};

// Unlike the other two photo records, this one names destinations: the hub in leaveAfterPopup and
// the stage in popupNext. The next button is hidden for the picture and left out of shownByPopup,
// and there is no save sound.
const PhotoValues stagePhoto{
    .captureSounds = {"sounds/camera.mp3", "sounds/completion.mp3", "sounds/while-capture.mp3"},
    // After the level end the photo button lies on the level-up popup, which is hidden with it.
    .hiddenForPicture = {.home = true, .capture = true, .next = true,
                         .sceneNodes = {"danceBtn/replay", "stageBtn", "levelUp"}},
    .shownAfterCapture = {},
    .shownByPopup = {.home = true, .capture = true, .next = false, .sceneNodes = {"stageBtn", "danceBtn/replay"}},
    .saveSounds = {},
    .leaveAfterPopup = Destination::hub,
    .popupNext = Destination::stage,
};

// `next` is the stage itself, so the frame's next button starts the scene afresh. Capture and next
// both start at scale 0 and have to be grown before a player can see them, and no sound button is
// added.
const ActivitySceneValues stage{
    .layoutFile = "dance.csb",
    .startSound = "start_5.mp3",
    .homePosition = {906, 526},
    .soundButtonPosition = std::nullopt,
    .capturePosition = Vec2{913, 439},
    .captureStart = ButtonStart::scaleZero,
    .photo = &stagePhoto,
    .nextPosition = {150, 400},
    .nextStart = ButtonStart::scaleZero,
    .next = Destination::stage,
    .interstitialOnNext = false,
    .home = Destination::hub,
    .band = BandPlacement::topEdge,
    .squeezeWhenEntered = false,
    .hasVideoLock = false,
    .oneTouchAtATime = false,
    .particles = {{"particles/click.plist"}, {"particles/moveParticle.plist"}, {"particles/stagePar.plist"},
                  {"particles/magic.plist"}, {"particles/heartEx.plist"}},
};

}  // namespace

// The returned record lives as long as the program, as ActivityScene needs, since it keeps a
// reference. The records hold vectors filled at start-up, so code that runs during another file's
// static initialisation must not rely on them.
const ActivitySceneValues& activityValues(Destination scene) {
    // There is no default case, so a compiler that checks enum switches can point out a
    // destination added without a record.
    switch (scene) {
        case Destination::hub: return hub;
        case Destination::treatment: return treatment;
        case Destination::gym: return gym;
        case Destination::hairSalon: return hairSalon;
        case Destination::makeUp: return makeUp;
        case Destination::dressUp: return dressUp;
        case Destination::stage: return stage;
        // The main menu is not an activity and has no record, so it falls through to the warning
        // and gets the hub's values, as would a value outside the enum.
        case Destination::mainMenu: break;
    }
    engine::logWarning("no activity values for this screen; using the hub's");
    return hub;
}
