/*
 * The tests put the sound button on an otherwise empty screen and press it by touch or call its
 * callback directly. A press passes the touch lock, then changes the stored soundState, the
 * button's picture and the music volume together, and the tests check that these agree. Effects do
 * not depend on that setting.
 */
#include "screens/Music.h"

#include <gtest/gtest.h>

#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "screens/SceneMaker.h"
#include "screens/loadAd.h"
#include "tests/app/GameTest.h"

namespace game::test {
namespace {

/// A screen with nothing but the sound button at (60, 580).
class SoundScreen : public loadAd {
public:
    static engine::Scene* createScene() { return makeScreenScene<SoundScreen>(); }
    // The button is added first, so that it is already there when the entering code of the base
    // class runs.
    void onEnter() override {
        addSoundButton(60, 580, this);
        loadAd::onEnter();
    }
};

class SoundButtonTest : public GameTest {
protected:
    // The setting must be stored before the screen is built, because the button takes its first
    // picture from it. Sounds recorded while building are dropped, so musicVolumes() starts with
    // the first press.
    SoundScreen* start(bool soundOn) {
        store().setBool("soundState", soundOn);
        SoundScreen* screen = runScreen<SoundScreen>();
        sounds_.clear();
        return screen;
    }
    std::vector<float> musicVolumes() const {
        std::vector<float> volumes;
        for (const auto& event : sounds_) {
            if (event.kind == engine::SoundEvent::Kind::musicVolume) volumes.push_back(event.volume);
        }
        return volumes;
    }
    // Must stay the same point as the one SoundScreen passes to addSoundButton, or the taps miss.
    static engine::Vec2 buttonPoint() { return {60, 580}; }
};

TEST_F(SoundButtonTest, PressSwitchesTheMusicSettingAndPicture) {
    SoundScreen* screen = start(true);
    tap(buttonPoint());
    EXPECT_FALSE(store().getBool("soundState"));
    EXPECT_FALSE(screen->soundOn);
    // Music is switched off by setting its volume to 0, not by stopping it, so the next press only
    // has to set 1.
    EXPECT_EQ(musicVolumes(), std::vector<float>{0.0f});
    EXPECT_EQ(screen->soundButton->normalImage()->file(), "soundOff.png");
    // The selected picture changes too, otherwise a held button would show the old state.
    EXPECT_EQ(screen->soundButton->selectedImage()->file(), "soundOff.png");
    tap(buttonPoint());
    EXPECT_TRUE(store().getBool("soundState"));
    EXPECT_EQ(musicVolumes(), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(screen->soundButton->normalImage()->file(), "soundOn.png");
}

TEST_F(SoundButtonTest, PressWithTheTouchLockClosedOnlyPulses) {
    SoundScreen* screen = start(true);
    screen->disableSceneTouch();
    tap(buttonPoint());
    EXPECT_TRUE(store().getBool("soundState"));
    EXPECT_TRUE(musicVolumes().empty());
    // A running action shows that the press did reach the button, and that only its effect was
    // held back by the lock.
    EXPECT_GT(screen->soundButton->numberOfRunningActions(), 0);
    // After 0.4 s the pulse must have returned the button to its full size.
    runFrames(12);
    EXPECT_FLOAT_EQ(screen->soundButton->scaleX(), 1.0f);
}

TEST_F(SoundButtonTest, PressReportedByAnotherItemTogglesNothing) {
    SoundScreen* screen = start(true);
    engine::MenuItemImage* other = engine::MenuItemImage::make("home.png", "home.png", nullptr);
    // The callback has to compare the sender with its own button, since any menu item can be
    // passed in.
    screen->menuSoundCallback(other);
    EXPECT_TRUE(store().getBool("soundState"));
    EXPECT_EQ(screen->soundButton->numberOfRunningActions(), 0);
}

TEST_F(SoundButtonTest, ScreenBuiltWithTheMusicOffShowsItAndSilencesTheMusic) {
    store().setBool("soundState", false);
    SoundScreen* screen = runScreen<SoundScreen>();
    EXPECT_EQ(screen->soundButton->normalImage()->file(), "soundOff.png");
    // The volume is set while building, not just on a press, or a track already playing would
    // sound on under the off picture.
    EXPECT_FLOAT_EQ(engine::soundEngine().backgroundMusicVolume(), 0.0f);
}

TEST_F(SoundButtonTest, WithTheMusicOffMusicDoesNotStartButEffectsPlay) {
    SoundScreen* screen = start(false);
    // A request made while the music is off is dropped, not kept for later, so switching on again
    // starts no track.
    screen->playbackGroundMusic("bg.mp3");
    screen->playEffect("sounds/selection.mp3", false);
    tap(buttonPoint());  // music on again: only the volume rises
    EXPECT_EQ(engine::soundEngine().backgroundMusic(), "");
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sounds/selection.mp3"});
    EXPECT_EQ(musicVolumes(), std::vector<float>{1.0f});
}

TEST_F(SoundButtonTest, HidingAndShowingBeforeTheButtonExistsDoesNothing) {
    // The screen is made but never entered, so onEnter has not added the button and soundMenu is
    // still null.
    SoundScreen* screen = engine::Node::make<SoundScreen>();
    screen->hideSoundBtn();
    screen->showSoundBtn();
    EXPECT_EQ(screen->soundMenu, nullptr);
}

}  // namespace
}  // namespace game::test
