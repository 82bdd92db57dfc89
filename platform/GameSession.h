#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/input/EventListeners.h"
#include "engine/platform/Application.h"
#include "engine/scene/DrawnState.h"
#include "platform/InputTranslator.h"
#include "script/ScriptRecorder.h"

namespace platform {

/// What a front end says when a recording starts over settings an earlier run saved.
struct SavedSettingsAdvice {
    /// Which settings ("the saved settings in DIR").
    std::string settings;
    /// How to record without them ("record with a new --writable folder").
    std::string freshStart;
};

/// The setup of a recording that starts now, on a device of `screen` pixels. When the settings
/// store already holds settings, standard error says that a replay may differ, as `advice` puts it.
script::RecordingSetup recordingSetupFor(unsigned seed, engine::Size screen, script::HostMode host,
                                      const std::optional<std::string>& startScreen, const SavedSettingsAdvice& advice);

/// The game as an SDL front end drives it: the player's input, recorded when the session is
/// recorded; the screen's size, which the game and the input follow; the app's background; and
/// whether a frame would show anything new, so that an idle game draws nothing.
class GameSession {
public:
    /// `recorder` (not owned, null for none) receives what the player does; `recordedScreen` is
    /// the screen size its setup named.
    GameSession(script::ScriptRecorder* recorder, engine::Size recordedScreen);

    /// The mouse and keys translated for the game.
    InputTranslator& input() { return input_; }
    /// Whether the app is in the background.
    bool inBackground() const { return inBackground_; }

    /// The window is `windowUnits` large and draws `outputPixels`: the game and the mouse follow,
    /// a recording writes the new size, and the next frame is drawn.
    void followScreen(engine::Size windowUnits, engine::Size outputPixels);
    /// Hands one translated input to the game.
    void dispatch(const GameInput& input);
    /// A touch of `finger` (1 to 10; finger N is the game's touch N - 1, as in scripts).
    void touch(engine::TouchPhase phase, int finger, engine::Vec2 location);
    /// A key pressed or released; the game listens to the back key's release only, which is what
    /// `key back` plays and a recording writes.
    void key(engine::KeyCode key, bool pressed);
    /// The game ran one frame (a replay runs exactly the frames that ran).
    void frameRan();
    /// The app goes to the background (true) or comes back: `cancelTouches` ends the touches held
    /// first, so that input made meanwhile is not replayed later. False when nothing changed.
    bool followBackground(bool background, engine::Application& application,
                          const std::function<void()>& cancelTouches);

    /// The next frame is drawn whatever it shows (the window was exposed, resized or shown again).
    void wantRedraw() { redrawWanted_ = true; }
    /// Whether a frame should be drawn and presented now: the scene looks different from the frame
    /// shown last, `othersChanged` (what the front end draws over it), or a redraw is wanted.
    bool frameWanted(bool othersChanged = false);

private:
    script::ScriptRecorder* recorder_;
    engine::Size recordedScreen_;
    InputTranslator input_;
    bool inBackground_ = false;
    bool redrawWanted_ = true;
    /// An unchanged frame is not drawn and presented again: an idle game sleeps between frames.
    engine::DrawnState drawnState_;
};

}  // namespace platform
