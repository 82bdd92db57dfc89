#pragma once

#include <optional>

#include "engine/base/Geometry.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListeners.h"

union SDL_Event;

namespace platform {

/// One input for the game, in the director's terms.
struct GameInput {
    /// A touch of the mouse's finger or a key.
    enum class Kind { touch, key };
    /// Which of the two.
    Kind kind = Kind::touch;
    /// For touches.
    engine::TouchPhase phase = engine::TouchPhase::began;
    /// For touches: design points.
    engine::Vec2 location;
    /// For touches: the finger, numbered from 1 as scripts number them.
    int finger = 1;
    /// For keys.
    engine::KeyCode key = engine::KeyCode::back;
    /// For keys: pressed (true) or released.
    bool pressed = false;
};

/// Translates SDL's mouse and key events into the game's input: the left mouse button is one
/// finger (press, drag, release), Escape and Backspace are the back key. Window positions are
/// turned into the renderer's pixels (which differ from window units on high-density screens) and
/// then into design points by the director, whose frame size must be the renderer's output size.
class InputTranslator {
public:
    /// The mouse's finger: the first, the one a script line names without a number.
    static constexpr int mouseFinger = 1;

    /// The window's size in window units and its renderer's output size in pixels; call after
    /// every resize.
    void setSizes(engine::Size windowUnits, engine::Size outputPixels);

    /// The game's input for `event`, or nothing when the event is not for the game (other buttons,
    /// other keys, moves while no button is held, key repeats).
    std::optional<GameInput> translate(const SDL_Event& event);
    /// Ends a touch that is held (focus lost, a card opened over the game): a `cancelled` touch,
    /// or nothing when no touch is held.
    std::optional<GameInput> cancelHeldTouch();
    /// Whether the mouse's finger is down.
    bool isTouchHeld() const { return touchHeld_; }

    /// A window position (window units, from the top-left) in renderer pixels.
    engine::Vec2 pixelsAt(int windowX, int windowY) const;

private:
    std::optional<GameInput> touch(engine::TouchPhase phase, int windowX, int windowY);

    engine::Size windowUnits_{960, 640};
    engine::Size outputPixels_{960, 640};
    bool touchHeld_ = false;
    engine::Vec2 lastLocation_;
};

}  // namespace platform
