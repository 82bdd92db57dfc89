#pragma once

#include <SDL.h>

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/host/HostRuntime.h"
#include "engine/platform/Application.h"
#include "engine/render/SceneRenderer.h"
#include "platform/FrameClock.h"
#include "platform/GameSession.h"
#include "script/ScriptLine.h"
#include "web/EdgeColours.h"
#include "web/PageCanvas.h"
#include "web/PageRecording.h"

namespace web {

/// The game on the page: the engine set up for the browser, the canvas, the host on the page and
/// the application, stepped by the browser's animation frames at the game's frame rate. Each
/// finger on the page and the mouse take the lowest finger number free (1 to 10), as a script
/// numbers its fingers, and finger N is the game's touch N - 1, as in the simulator; Escape and the
/// browser's back are the back key. It can record the session as a script. One object per page.
class WebGame {
public:
    /// How the page starts the game.
    struct LaunchOptions {
        /// The screen class run after the launch, as the simulator's --start; none for the launch's own.
        std::optional<std::string> startScreen;
        /// When set, the session is recorded from the launch and this seed goes to `srand`.
        std::optional<unsigned> recordingSeed;
    };

    /// Sets the engine up on the page's `canvas` (which must outlive this object), the writable
    /// folder at `writableFolder` (ending in '/'), the data pack at `assetsFolder`.
    WebGame(PageCanvas& canvas, const std::string& assetsFolder, const std::string& writableFolder,
            const LaunchOptions& options);
    /// Not copyable: the host runtime and the page's call-backs are bound to this object.
    WebGame(const WebGame&) = delete;
    /// Not copyable.
    WebGame& operator=(const WebGame&) = delete;
    /// Leaves the engine as a new page has it.
    ~WebGame();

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
    /// No frames run and no input reaches the game until `releaseFrames` (the page's wait for data);
    /// a turn that is stepping frames stops after the frame running.
    void holdFrames();
    /// Frames run again; the time held is not owed.
    void releaseFrames(std::uint64_t nowMilliseconds);
    /// Whether a game frame is being stepped.
    bool insideFrame() const { return steppingFrame_; }
    /// The browser is taking the canvas's WebGL context away: the game waits, as in the background,
    /// and frees its pictures on the canvas's renderer, which goes next.
    void loseDrawingContext();
    /// The canvas has been made again with the context given back: every picture is made again on
    /// it, the current scene is drawn and the game goes on (unless the page is hidden).
    void restoreDrawingContext(std::uint64_t nowMilliseconds);
    /// The session's recording; null when the page does not record.
    PageRecording* recording() { return recording_.get(); }
    /// Whether the game has ended (the exit dialog's yes): it runs no frame and plays no sound any
    /// more, and the engine is back as a new page has it. The recording stays readable.
    bool hasEnded() const { return closed_; }

    /// The game on this page; null before it is made.
    static WebGame* current();

    /// Frames stepped at most in one turn, so that a stalled tab does not make the game race.
    static constexpr int maximumFramesPerTurn = 4;

private:
    void handleEvent(const SDL_Event& event);
    void handleFinger(const SDL_TouchFingerEvent& finger, engine::TouchPhase phase);
    void handleMouse(const platform::GameInput& input);
    std::optional<int> takeFreeFinger();
    void followCanvasSize();
    void followWaiting(std::uint64_t nowMilliseconds);
    void drawFrame();
    bool closeIfEnded();
    void close();

    PageCanvas& canvas_;
    engine::InProcessHostRuntime hostRuntime_;
    std::unique_ptr<engine::Application> application_;
    std::optional<engine::SceneRenderer> sceneRenderer_;
    std::optional<platform::FrameClock> clock_;
    std::optional<std::string> startScreen_;
    std::unique_ptr<PageRecording> recording_;
    /// The page's input and its recording, the canvas's size, the page hidden as the background.
    std::optional<platform::GameSession> session_;
    EdgeColours edgeColours_;
    /// A finger on the screen: its number and where it was last (design points).
    struct HeldFinger {
        int finger;
        engine::Vec2 location;
    };
    /// The fingers on the screen, by the browser's finger id.
    std::map<SDL_FingerID, HeldFinger> fingers_;
    /// The mouse's finger number while its button is down.
    std::optional<int> mouseFinger_;
    /// The finger numbers held, by the mouse or a touch (index 0 unused).
    std::bitset<script::fingerCount + 1> fingersHeld_;
    bool hidden_ = false;
    bool held_ = false;
    bool touchesToCancel_ = false;
    bool steppingFrame_ = false;
    /// The canvas has no drawing context: nothing can be drawn until it comes back.
    bool drawingContextLost_ = false;
    bool closed_ = false;
};

}  // namespace web
