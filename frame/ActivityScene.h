#pragma once

#include <array>
#include <memory>

#include "engine/input/TouchHolder.h"
#include "frame/ActivitySceneValues.h"
#include "frame/PhotoCapture.h"
#include "screens/loadAd.h"

namespace engine {
class Node;
class ParticleSystem;
class Scene;
class Sprite;
class Timeline;
class Touch;
class TouchListener;
}  // namespace engine

/// What every activity scene (the hub and the six activities) does: build, enter, intro, the home,
/// next and photo buttons, leaving through a fade, praise sounds, and the pause for a rewarded
/// video. Each scene gives its values and fills in its own steps.
class ActivityScene : public loadAd {
public:
    explicit ActivityScene(const ActivitySceneValues& values);

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    bool onTouchBegan(engine::Touch& touch) override;
    void onTouchMoved(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;
    void onTouchCancelled(engine::Touch& touch) override;

    /// Leaves for `destination`: removes every listener of the engine, stops this scene's actions
    /// and sound effects, plays the selection sound, requests an interstitial if asked, and fades,
    /// at once or `delaySeconds` later.
    void leaveFor(Destination destination, bool requestInterstitial, float delaySeconds = 0);
    /// Plays three random praise sounds at once.
    void playPraise();
    /// Shows the next button growing in, then pulsing.
    void revealNextButton();
    /// Sets the next button pulsing for ever: to 1.1 and back to 1.0, 0.3 s a step.
    void pulseNextButton();
    /// Pauses the sounds for a rewarded video (only while one is loaded) and polls for its end.
    void bgPause();
    /// The poll: once the host says the video has closed, refreshes the flags and restores sound.
    void bgResume(float elapsedSeconds);
    /// Ends a pause for a rewarded video that is still on, as the poll does when the video has
    /// closed: the poll stops, the flags are read afresh and the sound comes back. Called when the
    /// scene leaves, since the poll goes with it. Nothing while no pause is on.
    void endVideoPause();
    /// Copies the rewarded-video flags from the store.
    virtual void collectData();
    /// The way to the Stage behind its rewarded-video lock: leaves for it while the lock is open
    /// (true); otherwise pauses for the video that opens it and asks the host to play it (false).
    bool leaveForStageOrAskForVideo();
    /// Stops the scene's touch particle effects (before a photo and when it is saved).
    virtual void stopTouchEffects() {}
    /// The screen capture of a photo has finished, whatever its result.
    virtual void photoTaken() {}

    const ActivitySceneValues& values;
    std::shared_ptr<engine::TouchListener> touchListener;
    engine::Node* layoutRoot = nullptr;
    std::shared_ptr<engine::Timeline> layoutTimeline;
    engine::Sprite* homeButton = nullptr;
    engine::Sprite* nextButton = nullptr;
    engine::Sprite* captureButton = nullptr;
    /// The photo capture and the photo popup (built where there is a photo button; used where values.photo is set).
    PhotoCapture photo{*this};
    std::vector<engine::ParticleSystem*> particles;

    bool adLoaded = false;
    bool stageUnlocked = false;
    /// The other eleven rewarded-video flags, by code (10 x group + item); nothing depends on them.
    std::array<bool, 34> videoViewed{};

protected:
    /// Zeroes the scene's own flags and counters (build).
    virtual void resetState() {}
    /// Looks up the scene's own nodes and starts their timelines (build).
    virtual void buildScene() {}
    /// The scene's intro, once the entering transition has finished.
    virtual void runIntro() {}
    /// Whether the scene is busy and ignores touches.
    virtual bool isBusy() const { return false; }
    /// The next button was pressed.
    virtual void pressNext();
    /// The photo button was pressed: takes the photo.
    virtual void pressCapture();
    /// The scene's own touch tests, after the frame's buttons; `point` is in the layer's space.
    virtual bool sceneTouchBegan(engine::Touch& touch, engine::Vec2 point);
    /// Whether a button takes a touch at `point` (the layer's space): inside its box, and not
    /// hidden for a photo.
    bool answersTouch(const engine::Sprite* button, engine::Vec2 point) const;

private:
    void takeOneTouchAtATime();
    void buildButtons();
    void placeButton(engine::Sprite* button, engine::Vec2 position, ButtonStart start);

    /// The touch the scene holds, where it takes one at a time.
    engine::TouchHolder heldTouch_;
};
