#include "frame/ActivityTable.h"

#include "engine/base/Log.h"

namespace {

using engine::Vec2;

// Off screen and hidden: the scenes without photos keep their photo button here.
constexpr Vec2 noPhotoPosition{-60, -480};

const ActivitySceneValues hub{
    .layoutFile = "selection.csb",
    .startSound = nullptr,
    .homePosition = {60, 60},
    .soundButtonPosition = Vec2{140, 60},
    .capturePosition = noPhotoPosition,
    .captureStart = ButtonStart::hidden,
    .offersPhoto = false,
    .nextPosition = {340, 540},
    .nextStart = ButtonStart::hidden,
    .next = Destination::hub,
    .interstitialOnNext = false,
    .home = Destination::mainMenu,
    .band = BandPlacement::topEdge,
    .squeezeWhenEntered = false,
    .hasVideoLock = true,
    .particles = {{"particles/click.plist"}, {"particles/littleExp.plist"}, {"particles/moveParticle.plist"},
                  {"particles/endScene.plist"}, {"particles/scenEndMini.plist"}, {"particles/steamBlower.plist"}},
};

const ActivitySceneValues treatment{
    .layoutFile = "treatment.csb",
    .startSound = "start_0.mp3",
    .homePosition = {60, 560},
    .soundButtonPosition = Vec2{140, 560},
    .capturePosition = noPhotoPosition,
    .captureStart = ButtonStart::hidden,
    .offersPhoto = false,
    .nextPosition = {900, 560},
    .nextStart = ButtonStart::scaleZero,
    .next = Destination::gym,
    .interstitialOnNext = true,
    .home = Destination::hub,
    .band = BandPlacement::topEdge,
    .squeezeWhenEntered = true,
    .hasVideoLock = true,
    .particles = {{"particles/click.plist"}, {"particles/littleExp.plist"}, {"particles/moveParticle.plist"},
                  {"particles/endScene.plist"}, {"particles/scenEndMini.plist"}, {"particles/confetti_0.plist"},
                  {"particles/confetti_1.plist"}},
};

const ActivitySceneValues gym{
    .layoutFile = "gym.csb",
    .startSound = "start_1.mp3",
    .homePosition = {60, 560},
    .soundButtonPosition = Vec2{140, 560},
    .capturePosition = std::nullopt,
    .captureStart = ButtonStart::hidden,
    .offersPhoto = false,
    .nextPosition = {900, 560},
    .nextStart = ButtonStart::scaleZero,
    .next = Destination::hairSalon,
    .interstitialOnNext = false,
    .home = Destination::hub,
    .band = BandPlacement::none,
    .squeezeWhenEntered = true,
    .hasVideoLock = false,
    .particles = {{"particles/explosion.plist", 5}, {"particles/tinyExp.plist", 6}},
};

const ActivitySceneValues hairSalon{
    .layoutFile = "hairSalon.csb",
    .startSound = "start_2.mp3",
    .homePosition = {60, 560},
    .soundButtonPosition = Vec2{140, 560},
    .capturePosition = noPhotoPosition,
    .captureStart = ButtonStart::hidden,
    .offersPhoto = false,
    .nextPosition = {900, 560},
    .nextStart = ButtonStart::scaleZero,
    .next = Destination::makeUp,
    .interstitialOnNext = true,
    .home = Destination::hub,
    .band = BandPlacement::none,
    .squeezeWhenEntered = true,
    .hasVideoLock = false,
    .particles = {},
};

const ActivitySceneValues makeUp{
    .layoutFile = "makeUp.csb",
    .startSound = "start_3.mp3",
    .homePosition = {655, 550},
    .soundButtonPosition = Vec2{735, 550},
    .capturePosition = Vec2{815, 550},
    .captureStart = ButtonStart::shown,
    .offersPhoto = true,
    .nextPosition = {895, 550},
    .nextStart = ButtonStart::shown,
    .next = Destination::dressUp,
    .interstitialOnNext = true,
    .home = Destination::hub,
    .band = BandPlacement::raised,
    .squeezeWhenEntered = true,
    .hasVideoLock = false,
    .particles = {},
};

const ActivitySceneValues dressUp{
    .layoutFile = "dressUp.csb",
    .startSound = "start_4.mp3",
    .homePosition = {520, 560},
    .soundButtonPosition = Vec2{600, 560},
    .capturePosition = Vec2{680, 560},
    .captureStart = ButtonStart::shown,
    .offersPhoto = true,
    .nextPosition = {760, 560},
    .nextStart = ButtonStart::shown,
    .next = Destination::stage,
    .interstitialOnNext = false,
    .home = Destination::hub,
    .band = BandPlacement::topEdge,
    .squeezeWhenEntered = true,
    .hasVideoLock = true,
    .particles = {},
};

const ActivitySceneValues stage{
    .layoutFile = "dance.csb",
    .startSound = "start_5.mp3",
    .homePosition = {906, 526},
    .soundButtonPosition = std::nullopt,
    .capturePosition = Vec2{913, 439},
    .captureStart = ButtonStart::scaleZero,
    .offersPhoto = true,
    .nextPosition = {150, 400},
    .nextStart = ButtonStart::scaleZero,
    .next = Destination::stage,
    .interstitialOnNext = false,
    .home = Destination::hub,
    .band = BandPlacement::topEdge,
    .squeezeWhenEntered = false,
    .hasVideoLock = false,
    .particles = {},
};

}  // namespace

const ActivitySceneValues& activityValues(Destination scene) {
    switch (scene) {
        case Destination::hub: return hub;
        case Destination::treatment: return treatment;
        case Destination::gym: return gym;
        case Destination::hairSalon: return hairSalon;
        case Destination::makeUp: return makeUp;
        case Destination::dressUp: return dressUp;
        case Destination::stage: return stage;
        case Destination::mainMenu: break;
    }
    engine::log("no activity values for this screen; using the hub's");
    return hub;
}
