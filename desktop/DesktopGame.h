#pragma once

#include <cstdio>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>

#include "desktop/DesktopOptions.h"
#include "desktop/HostCards.h"
#include "engine/platform/Application.h"
#include "engine/render/RendererTextures.h"
#include "platform/GameSession.h"
#include "script/HostConnection.h"
#include "script/ScriptPlayer.h"
#include "script/ScriptRecorder.h"
#include "script/TraceRecorder.h"
#include "script/TraceWriter.h"

union SDL_Event;

namespace desktop {

class GameWindow;

/// One run of the game in a window: the engine set up for the desktop, the trace, the host, the
/// application and a script, driven by the real clock at the game's frame rate.
class DesktopGame {
public:
    /// Sets the engine up and wires everything to `window` (which must outlive this object).
    /// `traceOutput` (kept open by the caller) receives the trace, null for none; `script` (not
    /// owned) is played over the game, null for none; a script needs a trace for its answers.
    /// `recording` (not owned, must outlive this object) receives what the player does as a
    /// script, null for none; a recording needs `options.seed`.
    DesktopGame(GameWindow& window, const DesktopOptions& options, std::FILE* traceOutput, std::istream* script,
                std::ostream* recording);
    /// Ends the game and puts the engine back as a new process has it, the settings store closed.
    ~DesktopGame();
    /// Not copyable: observers are bound to this object.
    DesktopGame(const DesktopGame&) = delete;
    /// Not copyable: observers are bound to this object.
    DesktopGame& operator=(const DesktopGame&) = delete;

    /// Launches the game and runs frames until the window is closed, `stopRequested` answers
    /// true (a signal), the script has ended or the game ends the program. Returns the exit
    /// status: the game's own, 1 when the launch failed, a script line could not be carried out or
    /// the trace or the recording could not be written whole, else 0.
    int run(const std::function<bool()>& stopRequested);

    /// Frames stepped at most in one turn of the loop, so that a stall does not make the game race.
    static constexpr int maximumFramesPerTurn = 4;

private:
    /// The engine set up for the desktop while it lives; afterwards as a new process has it.
    struct EngineSetup {
        EngineSetup(const DesktopOptions& options, engine::Size outputPixels);
        ~EngineSetup();
        EngineSetup(const EngineSetup&) = delete;
        EngineSetup& operator=(const EngineSetup&) = delete;
    };

    bool launch();
    /// One frame: the script's lines for it, the host's time, the game's frame. False when no
    /// further frame is wanted (the script or the game has ended).
    bool stepFrame();
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_Event& event);
    void handleMousePress(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void dispatch(const platform::GameInput& input);
    void followWindowSize();
    void followVisibility();
    void cancelHeldTouch();
    void refreshCards();
    void checkWrites();
    /// Whether the cards would look different from the frame shown last.
    bool cardsLookNew();
    script::ScriptServices scriptServices();
    int exitStatus() const;

    GameWindow& window_;
    EngineSetup engineSetup_;
    /// Decodes each scene's pictures on a worker thread while the scene change fades.
    engine::BackgroundPictureDecoding pictureDecoding_;
    // Made before the trace, whose recorder opens the settings store: it looks for saved settings.
    std::unique_ptr<script::ScriptRecorder> recorder_;
    std::unique_ptr<script::TraceWriter> trace_;
    std::unique_ptr<script::TraceRecorder> traceRecorder_;
    script::HostConnection host_;
    HostCards cards_;
    platform::GameSession session_;
    std::unique_ptr<engine::Application> application_;
    std::unique_ptr<script::ScriptPlayer> script_;
    bool closed_ = false;
    bool writesFailed_ = false;
    HostCards::Look shownCards_;
};

}  // namespace desktop
