#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "desktop/FrameClock.h"
#include "desktop/InputTranslator.h"
#include "engine/host/HostRuntime.h"
#include "engine/platform/Application.h"
#include "engine/render/SceneRenderer.h"

namespace web {

/// The game on the page: the engine set up for the browser, the canvas, the host on the page and
/// the application, stepped by the browser's animation frames at the game's frame rate. Touches
/// are the game's touches (one id a finger), the mouse is one more finger, Escape and the
/// browser's back are the back key. One object per page.
class WebGame {
public:
    /// Sets the engine up on the canvas's `window` and `renderer` (which must outlive this object),
    /// the writable folder at `writableFolder` (ending in '/'), the data pack at `assetsFolder`.
    WebGame(SDL_Window* window, SDL_Renderer* renderer, const std::string& assetsFolder,
            const std::string& writableFolder);
    /// Not copyable: the host runtime and the page's call-backs are bound to this object.
    WebGame(const WebGame&) = delete;
    /// Not copyable.
    WebGame& operator=(const WebGame&) = delete;

    /// Launches the game; false when the launch failed.
    bool launch();
    /// One turn of the browser's loop: input, the frames due by the clock (milliseconds), drawing.
    void turn(std::uint64_t nowMilliseconds);

    /// A text from the page's host to the game's native entry.
    void deliverHostText(const std::string& text);
    /// The browser's back gesture: the back key pressed and released.
    void pressBack();
    /// The page hid (true) or showed (false) the game.
    void setHidden(bool hidden, std::uint64_t nowMilliseconds);
    /// Ends every touch held (a card of the host opened over the game).
    void cancelTouches();

    /// The game on this page; null before it is made.
    static WebGame* current();

    /// Frames stepped at most in one turn, so that a stalled tab does not make the game race.
    static constexpr int maximumFramesPerTurn = 4;

private:
    void handleEvent(const SDL_Event& event);
    void handleFinger(const SDL_TouchFingerEvent& finger, engine::TouchPhase phase);
    void followCanvasSize();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    engine::InProcessHostRuntime hostRuntime_;
    std::unique_ptr<engine::Application> application_;
    std::optional<engine::SceneRenderer> sceneRenderer_;
    desktop::InputTranslator mouse_;
    std::optional<desktop::FrameClock> clock_;
    /// A finger on the screen: its touch id in the game and where it was last (design points).
    struct HeldFinger {
        int touchId;
        engine::Vec2 location;
    };
    /// The fingers on the screen, by the browser's finger id.
    std::map<SDL_FingerID, HeldFinger> fingers_;
    /// The mouse's touch id: finger N is touch N - 1, as the desktop and the scripts number them.
    static constexpr int mouseTouchId = desktop::InputTranslator::mouseFinger - 1;
    int nextFingerTouchId_ = mouseTouchId + 1;
    bool hidden_ = false;
};

}  // namespace web
