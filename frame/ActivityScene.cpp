/*
 * Runs what the activity scenes have in common, driven by one ActivitySceneValues record and by
 * virtual hooks. init makes the nodes, onEnter adds them to the scene and
 * onEnterTransitionDidFinish starts the sound and the intro; each step relies on the one before.
 * Touches go to the frame's buttons first and to the scene's own tests last, and leaving goes
 * through leaveFor. A rewarded video is followed through the settings store: bgPause mutes the
 * sound and sets a flag, a poll watches that flag, and endVideoPause restores the sound and
 * reloads the unlock flags.
 */
#include "frame/ActivityScene.h"

#include <cstdlib>
#include <string>

#include "bridge/HostMessages.h"
#include "bridge/NDKHelper.h"
#include "bridge/SettingsKeys.h"
#include "effects/NodeEffects.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseAction.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/files/TextureCache.h"
#include "engine/input/EventDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/sound/SoundEngine.h"
#include "engine/storage/SettingsAccess.h"

namespace {

constexpr const char* selectionSound = "sounds/selection.mp3";
constexpr const char* bandPicture = "black.png";
constexpr engine::Vec2 bandScale{9.8f, 10.0f};
// The band is anchored at its lower left corner, so these are positions of that corner: raised, it
// lies 320 higher than at the top edge.
constexpr engine::Vec2 bandAtTopEdge{0, 640};
constexpr engine::Vec2 bandRaised{0, 960};
// Stacking order: the layout is at 0, the buttons at 1, particles at 6 unless their entry says
// otherwise, and the band lies above all of these.
constexpr int bandZOrder = 20;
constexpr int buttonZOrder = 1;
constexpr engine::Vec2 particleHome{480, 320};

constexpr const char* loopedAnimation = "ani";

constexpr float nextGrowSeconds = 0.4f;
constexpr float pulseSeconds = 0.3f;
constexpr float pulseLargeScale = 1.1f;
constexpr float pulseRestScale = 1.0f;

constexpr const char* videoPollKey = "bgResumeKey";
constexpr float videoPollSeconds = 0.3f;
// Full volume as the scenes ask for it; the sound engine limits it to 1.
constexpr float fullVolumeRequest = 10.0f;

// These are moduli for std::rand, so each must match a set of files numbered from 0: a count of 6
// picks ex_0.mp3 to ex_5.mp3.
constexpr int praiseVoiceCount = 6;
constexpr int praiseChimeCount = 3;
constexpr int praiseMusicCount = 8;

}  // namespace

// Keeps a reference, not a copy: the values must outlive the scene, so a temporary must not be
// passed.
ActivityScene::ActivityScene(const ActivitySceneValues& sceneValues) : values(sceneValues) {}

// Build --------------------------------------------------------------------------------------------

bool ActivityScene::init() {
    if (!loadAd::init()) return false;
    engine::textureCache().removeAllTextures();

    touchListener = listenToTouches(true);
    // Must follow listenToTouches, since it replaces three callbacks of the listener made there;
    // the move callback stays as it was.
    if (values.oneTouchAtATime) takeOneTouchAtATime();

    if (values.band != BandPlacement::none) {
        engine::Sprite* band = engine::Sprite::make(bandPicture);
        band->setAnchorPoint({0, 0});
        band->setScale(bandScale.x, bandScale.y);
        band->setPosition(values.band == BandPlacement::raised ? bandRaised : bandAtTopEdge);
        addChild(band, bandZOrder);
    }

    // Reset before buildScene runs below, so that what that hook sets up is not wiped again.
    resetState();
    // Made in the order of values.particles, because onEnter pairs the two vectors by index to
    // find each z-order.
    for (const SceneParticles& system : values.particles) particles.push_back(engine::ParticleSystem::make(system.file));

    layoutRoot = engine::loadLayout(values.layoutFile);
    layoutTimeline = engine::Timeline::make(values.layoutFile);
    if (layoutTimeline->hasAnimation(loopedAnimation)) layoutTimeline->play(loopedAnimation, true);

    // The buttons, the layout and its timeline all exist before buildScene, so a scene's hook can
    // use them.
    buildButtons();
    // Only the scenes with a photo button have the photo popup.
    if (values.capturePosition) photo.build();
    buildScene();
    if (values.hasVideoLock) collectData();
    return true;
}

// Until the claimed touch lifts, another finger reaches none of the hooks. A new touch with the held
// touch's id means that one has gone without a lift the scene heard, so it is taken afresh.
void ActivityScene::takeOneTouchAtATime() {
    touchListener->onTouchBegan = [this](engine::Touch& touch) {
        if (heldTouch_.isHeld() && !heldTouch_.isHeldBy(touch)) return false;
        heldTouch_.release();
        bool claimed = onTouchBegan(touch);
        // Presses on the frame's buttons and the popup return false from onTouchBegan, so they
        // leave nothing held; only a touch that sceneTouchBegan accepts is kept.
        if (claimed) heldTouch_.take(touch);
        return claimed;
    };
    touchListener->onTouchEnded = [this](engine::Touch& touch) {
        heldTouch_.releaseBy(touch);
        onTouchEnded(touch);
    };
    touchListener->onTouchCancelled = [this](engine::Touch& touch) {
        heldTouch_.releaseBy(touch);
        onTouchCancelled(touch);
    };
}

// Named so that scripts and tools can find them.
void ActivityScene::buildButtons() {
    homeButton = engine::Sprite::make("home.png");
    homeButton->setName("home");
    nextButton = engine::Sprite::make("next_btn.png");
    nextButton->setName("next");
    // Without a position captureButton stays null, which is why later uses test the pointer first.
    if (!values.capturePosition) return;
    captureButton = engine::Sprite::make("capture.png");
    captureButton->setName("capture");
}

// Entered ------------------------------------------------------------------------------------------

void ActivityScene::placeButton(engine::Sprite* button, engine::Vec2 position, ButtonStart start) {
    button->setPosition(position);
    if (start == ButtonStart::hidden) button->setVisible(false);
    if (start == ButtonStart::scaleZero) button->setScale(0);
    addChild(button, buttonZOrder);
}

// Needs a successful init, which made the nodes added here. They are all in place before
// loadAd::onEnter runs.
void ActivityScene::onEnter() {
    if (values.squeezeWhenEntered) setSceneScale(this);
    placeButton(homeButton, values.homePosition, ButtonStart::shown);
    // captureButton is made only when capturePosition has a value, so testing the pointer also
    // covers the dereference.
    if (captureButton) placeButton(captureButton, *values.capturePosition, values.captureStart);
    if (values.soundButtonPosition) addSoundButton(*values.soundButtonPosition, this);
    placeButton(nextButton, values.nextPosition, values.nextStart);
    for (std::size_t index = 0; index < particles.size(); ++index) {
        particles[index]->setPosition(particleHome);
        addChild(particles[index], values.particles[index].zOrder);
        // The systems wait in the scene stopped, until a scene's own code starts one.
        particles[index]->stopSystem();
    }
    addChild(layoutRoot, 0);
    layoutTimeline->runOn(layoutRoot);
    loadAd::onEnter();
}

void ActivityScene::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    if (values.startSound) playEffect(values.startSound, false);
    setSceneScale(this);
    runIntro();
}

// Touches ------------------------------------------------------------------------------------------

bool ActivityScene::onTouchBegan(engine::Touch& touch) {
    if (!isSceneTouchEnable() || isBusy()) return false;
    engine::Vec2 point = convertTouchToNodeSpace(touch);
    // The first hit ends the search, so the order decides between overlapping targets. A handled
    // press still returns false: the touch is not claimed, and no move or end follows it.
    if (answersTouch(homeButton, point)) {
        leaveFor(values.home, false);
        return false;
    }
    if (answersTouch(nextButton, point)) {
        pressNext();
        return false;
    }
    // Where values.photo is null the button exists but takes no picture, and the touch goes on to
    // the tests below.
    if (values.photo && captureButton && answersTouch(captureButton, point)) {
        pressCapture();
        return false;
    }
    if (photo.popupTouchBegan(touch.location())) return false;
    return sceneTouchBegan(touch, point);
}

// Hidden nodes can be hit: a button hidden for the photo answers no touch until it is back.
bool ActivityScene::answersTouch(const engine::Sprite* button, engine::Vec2 point) const {
    return !photo.keepsHidden(button) && button->boundingBox().containsPoint(point);
}

void ActivityScene::pressCapture() { photo.capture(); }

bool ActivityScene::sceneTouchBegan(engine::Touch&, engine::Vec2) { return false; }

void ActivityScene::onTouchMoved(engine::Touch&) {}

void ActivityScene::onTouchEnded(engine::Touch&) {}

// A cancelled touch ends like a lifted one unless a scene overrides this, so ending code need not
// be written twice.
void ActivityScene::onTouchCancelled(engine::Touch& touch) { onTouchEnded(touch); }

void ActivityScene::pressNext() { leaveFor(values.next, values.interstitialOnNext); }

// Leaving ------------------------------------------------------------------------------------------

void ActivityScene::leaveFor(Destination destination, bool requestInterstitial, float delaySeconds) {
    // Listeners go first, so no further touch can start a second departure while a delayed one is
    // waiting.
    engine::Director::instance().eventDispatcher().removeAllListeners();
    stopAllActions();
    // Comes before stopAllEffect, because ending the pause resumes the paused effects, which must
    // then be stopped. It also lifts the effects volume from 0, without which the selection sound
    // would be silent.
    endVideoPause();
    stopAllEffect();
    playEffect(selectionSound, false);
    if (requestInterstitial) loadInterAd(this, nullptr);
    if (delaySeconds <= 0) {
        runScene(makeDestinationScene(destination));
        return;
    }
    // The wait is an action of this scene, so it has to start after stopAllActions above, and
    // stopping the scene's actions later would cancel the departure.
    runAction(engine::Sequence::make(engine::DelayTime::make(delaySeconds), engine::CallFunc::make([this, destination] {
                                         runScene(makeDestinationScene(destination));
                                     })));
}

// Praise and the next button -----------------------------------------------------------------------

void ActivityScene::playPraise() {
    playEffect("ex_" + std::to_string(std::rand() % praiseVoiceCount) + ".mp3", false);
    playEffect("success_" + std::to_string(std::rand() % praiseChimeCount) + ".mp3", false);
    // The 7 is part of the file name, not of the draw: a remainder of 3 plays mu_73.mp3, and the
    // range is mu_70.mp3 to mu_77.mp3.
    playEffect("mu_7" + std::to_string(std::rand() % praiseMusicCount) + ".mp3", false);
}

void ActivityScene::revealNextButton() {
    // Serves both ways a button can start out of sight: a hidden one is made visible, and one at
    // scale 0 grows to full size.
    nextButton->setVisible(true);
    nextButton->runAction(engine::easeCubicIn(engine::ScaleTo::make(nextGrowSeconds, 1.0f)));
    pulseNextButton();
}

void ActivityScene::pulseNextButton() { effects::scaleUpDown(nextButton, pulseSeconds, pulseLargeScale, pulseRestScale); }

// Pause for a rewarded video -----------------------------------------------------------------------

void ActivityScene::bgPause() {
    if (!adLoaded) return;
    engine::SoundEngine& sound = engine::soundEngine();
    sound.pauseBackgroundMusic();
    sound.pauseAllEffects();
    sound.setEffectsVolume(0);
    sound.setBackgroundMusicVolume(0);
    // Written before the poll starts; otherwise the first poll could read false and end the pause
    // at once.
    engine::settingsStore().setBool(settings_keys::isUnityPlaying, true);
    schedule([this](float elapsed) { bgResume(elapsed); }, videoPollSeconds, videoPollKey);
}

void ActivityScene::bgResume(float) {
    // A missing flag reads as false and so counts as a closed video.
    if (engine::settingsStore().getBool(settings_keys::isUnityPlaying, false)) return;
    endVideoPause();
}

// The poll runs exactly while the scene is paused. The host alone writes that the video has
// closed: a scene that leaves during the pause ends it without writing "isUnityPlaying".
void ActivityScene::endVideoPause() {
    // The scheduled poll is itself the record that a pause is on, so a second call finds nothing
    // scheduled and changes nothing.
    if (!isScheduled(videoPollKey)) return;
    unschedule(videoPollKey);
    collectData();
    engine::SoundEngine& sound = engine::soundEngine();
    sound.resumeAllEffects();
    sound.resumeBackgroundMusic();
    // Effects play whatever the sound setting says; the setting switches only the music.
    sound.setEffectsVolume(fullVolumeRequest);
    // With the music switched off, or the setting never written, the music resumes but its volume
    // stays at the 0 that bgPause set.
    if (!engine::settingsStore().getBool(settings_keys::soundState, false)) return;
    sound.setBackgroundMusicVolume(fullVolumeRequest);
}

// The flags are read afresh: a video that has loaded, or has been watched, since the scene last
// read them counts at once (a stale "no video ready" would skip the pause and its poll, and so the
// unlock of a video watched after all).
bool ActivityScene::leaveForStageOrAskForVideo() {
    collectData();
    if (stageUnlocked) {
        leaveFor(Destination::stage, false);
        return true;
    }
    // Does nothing when no video is loaded, yet the host is asked either way; the sound is then
    // left playing and no poll runs.
    bgPause();
    NDKHelper::SendMessageWithParams(host_messages::callUnityAd10, nullptr);
    return false;
}

void ActivityScene::collectData() {
    engine::SettingsStore& store = engine::settingsStore();
    adLoaded = store.getBool(settings_keys::unityAdLoaded, false);
    stageUnlocked = store.getBool(settings_keys::videoViewed(host_messages::stageVideoCode), false);
    for (int group = settings_keys::firstVideoGroup; group <= settings_keys::lastVideoGroup; ++group) {
        for (int item = settings_keys::firstVideoItem; item <= settings_keys::lastVideoItem; ++item) {
            // The code doubles as the array index: group 2, item 1 gives 21. The array has 34
            // places, so 33 is the highest code that fits, and wider group or item ranges need a
            // larger array.
            int code = 10 * group + item;
            videoViewed[static_cast<std::size_t>(code)] = store.getBool(settings_keys::videoViewed(code), false);
        }
    }
}
