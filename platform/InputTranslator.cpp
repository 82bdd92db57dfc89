/*
 * Turns SDL mouse and key events into game input and yields nothing for the rest. A left press
 * sets the held flag; moves and the release count only while it is set, and a release or a cancel
 * clears it, so a touch ends at most once. The director's frame size and the sizes kept here must
 * be current before a mouse event is translated.
 */
#include "platform/InputTranslator.h"

#include <SDL.h>

#include "engine/scene/Director.h"

namespace platform {
namespace {

std::optional<engine::KeyCode> gameKey(SDL_Keycode key) {
    if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) return engine::KeyCode::back;
    return std::nullopt;
}

std::optional<GameInput> keyInput(const SDL_KeyboardEvent& event) {
    // SDL sends further key-down events while a key is held; dropping them leaves one press for
    // each hold.
    if (event.repeat) return std::nullopt;
    std::optional<engine::KeyCode> key = gameKey(event.keysym.sym);
    if (!key) return std::nullopt;
    GameInput input;
    input.kind = GameInput::Kind::key;
    input.key = *key;
    input.pressed = event.type == SDL_KEYDOWN;
    return input;
}

}  // namespace

void InputTranslator::setSizes(engine::Size windowUnits, engine::Size outputPixels) {
    windowUnits_ = windowUnits;
    outputPixels_ = outputPixels;
}

engine::Vec2 InputTranslator::pixelsAt(int windowX, int windowY) const {
    // A window 960 units wide that draws 1920 pixels gives a scale of 2, so x 100 becomes 200. A
    // width of zero gives 1 instead of a division by zero.
    float scaleX = windowUnits_.width > 0 ? outputPixels_.width / windowUnits_.width : 1;
    float scaleY = windowUnits_.height > 0 ? outputPixels_.height / windowUnits_.height : 1;
    return {windowX * scaleX, windowY * scaleY};
}

std::optional<GameInput> InputTranslator::translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT || touchHeld_) return std::nullopt;
            touchHeld_ = true;
            return touch(engine::TouchPhase::began, event.button.x, event.button.y);
        case SDL_MOUSEMOTION:
            if (!touchHeld_) return std::nullopt;
            return touch(engine::TouchPhase::moved, event.motion.x, event.motion.y);
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !touchHeld_) return std::nullopt;
            touchHeld_ = false;
            return touch(engine::TouchPhase::ended, event.button.x, event.button.y);
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return keyInput(event.key);
        default:
            return std::nullopt;
    }
}

std::optional<GameInput> InputTranslator::cancelHeldTouch() {
    if (!touchHeld_) return std::nullopt;
    touchHeld_ = false;
    GameInput input;
    input.phase = engine::TouchPhase::cancelled;
    // Already in design points, so it is not converted again.
    input.location = lastLocation_;
    input.finger = mouseFinger;
    return input;
}

std::optional<GameInput> InputTranslator::touch(engine::TouchPhase phase, int windowX, int windowY) {
    GameInput input;
    input.phase = phase;
    input.finger = mouseFinger;
    input.location = engine::Director::instance().convertWindowToDesign(pixelsAt(windowX, windowY));
    // Kept for a later cancel, which has no event to take a position from.
    lastLocation_ = input.location;
    return input;
}

}  // namespace platform
