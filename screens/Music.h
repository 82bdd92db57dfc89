#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class Layer;
class Menu;
class MenuItemImage;
class Node;
class SettingsStore;
}  // namespace engine

/// Sound services of a screen: effects, background music by volume, and the on-screen sound
/// button that switches the music setting.
class Music {
public:
    /// Takes the stored sound settings and applies the music setting to the music volume.
    Music();
    virtual ~Music() = default;

    /// Plays an effect at pitch 1, pan 0, gain 1; effects play whatever the settings say.
    void playEffect(const std::string& file, bool loop);
    void stopAllEffect();
    /// Starts looping background music, only while the music setting is on.
    void playbackGroundMusic(const std::string& file);

    /// Adds the sound button at (x, y) of `layer` (design points).
    void addSoundButton(float x, float y, engine::Layer* layer);
    void addSoundButton(engine::Vec2 point, engine::Layer* layer);
    /// The sound button's press call-back; presses of any other item are ignored.
    void menuSoundCallback(engine::Node* sender);
    /// Pulses the button and, while the touch lock is open, switches the music setting.
    void toggleSound();
    void showSoundBtn();
    void hideSoundBtn();

    /// Copy of "soundState" taken at construction, kept in step by `toggleSound`.
    bool soundOn = false;
    /// Copy of "effectState" taken at construction; nothing depends on it.
    bool effectsOn = false;
    /// The sound button, null until `addSoundButton`; owned by the node tree.
    engine::MenuItemImage* soundButton = nullptr;
    /// The one-item menu holding the button; owned by the node tree.
    engine::Menu* soundMenu = nullptr;
    engine::SettingsStore* store = nullptr;
};
