/*
 * Passes sounds to the shared sound engine and runs the button that switches background music.
 * Switching changes the volume between 0 and 1 and does not stop or start the music. The setting
 * is read from the store at construction; after that `toggleSound` updates the member, the store,
 * the volume and the button's picture together.
 */
#include "screens/Music.h"

#include "bridge/SettingsKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseAction.h"
#include "engine/actions/IntervalActions.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/sound/SoundEngine.h"
#include "engine/storage/SettingsAccess.h"

namespace {

constexpr const char* soundOnPicture = "soundOn.png";
constexpr const char* soundOffPicture = "soundOff.png";
constexpr int soundMenuZOrder = 2;
constexpr float pulseSeconds = 0.2f;
constexpr float pulseScale = 0.8f;

float musicVolumeFor(bool soundOn) { return soundOn ? 1.0f : 0.0f; }

}  // namespace

Music::Music() : store(&engine::settingsStore()) {
    soundOn = store->getBool(settings_keys::soundState, false);
    effectsOn = store->getBool(settings_keys::effectState, false);
    engine::soundEngine().setBackgroundMusicVolume(musicVolumeFor(soundOn));
}

void Music::playEffect(const std::string& file, bool loop) { engine::soundEngine().playEffect(file, loop, 1.0f, 0.0f, 1.0f); }

void Music::stopAllEffect() { engine::soundEngine().stopAllEffects(); }

void Music::playbackGroundMusic(const std::string& file) {
    // With the setting off the file is not started at all, and a later `toggleSound` raises only
    // the volume.
    if (!soundOn) return;
    engine::soundEngine().playBackgroundMusic(file, true);
}

void Music::addSoundButton(float x, float y, engine::Layer* layer) { addSoundButton(engine::Vec2(x, y), layer); }

void Music::addSoundButton(engine::Vec2 point, engine::Layer* layer) {
    const char* picture = soundOn ? soundOnPicture : soundOffPicture;
    // The call-back holds `this`, so this object must still exist whenever the button can be
    // pressed.
    soundButton = engine::MenuItemImage::make(picture, picture, [this](engine::Node* sender) { menuSoundCallback(sender); });
    soundButton->setPosition(point);
    soundButton->setName("sound");
    soundMenu = engine::Menu::make({soundButton});
    // With the menu at the origin, the button's position reads as a point of the layer.
    soundMenu->setPosition(0, 0);
    layer->addChild(soundMenu, soundMenuZOrder);
}

void Music::menuSoundCallback(engine::Node* sender) {
    if (sender != soundButton) return;
    toggleSound();
}

void Music::toggleSound() {
    bool touchOpen = store->getBool(settings_keys::touchState, true);
    // Runs before the lock is tested, so a press under a closed lock still pulses: 0.2 s down to
    // 0.8 and 0.2 s back to 1.
    soundButton->runAction(engine::Sequence::make(engine::easeCubicInOut(engine::ScaleTo::make(pulseSeconds, pulseScale)),
                                                  engine::easeCubicInOut(engine::ScaleTo::make(pulseSeconds, 1.0f))));
    if (!touchOpen) return;
    soundOn = !soundOn;
    store->setBool(settings_keys::soundState, soundOn);
    engine::soundEngine().setBackgroundMusicVolume(musicVolumeFor(soundOn));
    const char* picture = soundOn ? soundOnPicture : soundOffPicture;
    // Both images change, or the button would show the old state while held down.
    soundButton->setNormalImage(engine::Sprite::make(picture));
    soundButton->setSelectedImage(engine::Sprite::make(picture));
}

void Music::showSoundBtn() {
    // The menu is null until `addSoundButton` has run; before that, showing and hiding do nothing.
    if (!soundMenu) return;
    soundMenu->setVisible(true);
    soundMenu->setEnabled(true);
}

void Music::hideSoundBtn() {
    if (!soundMenu) return;
    soundMenu->setVisible(false);
    // Disabled as well as hidden, so that the unseen button takes no press.
    soundMenu->setEnabled(false);
}
