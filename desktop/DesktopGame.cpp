#include "desktop/DesktopGame.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/GameApplication.h"
#include "desktop/GameWindow.h"
#include "desktop/XdgOpen.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/EngineReset.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Director.h"
#include "engine/sound/SoundEngine.h"
#include "host/HostSimulator.h"
#include "platform/FrameClock.h"
#include "platform/MixerSoundBackend.h"
#include "script/ExitStatus.h"
#include "script/RunArguments.h"

namespace desktop {
namespace {

engine::Director& director() { return engine::Director::instance(); }

std::unique_ptr<script::ScriptRecorder> recorderOnto(std::ostream* output, const DesktopOptions& options,
                                                 engine::Size screen) {
    if (!output) return nullptr;
    platform::SavedSettingsAdvice advice{"the saved settings in " + options.writableFolder,
                                         "record with a new --writable folder"};
    return std::make_unique<script::ScriptRecorder>(
        *output, platform::recordingSetupFor(options.seed.value_or(0), screen, options.host, std::nullopt, advice));
}

std::unique_ptr<script::TraceWriter> traceOnto(std::FILE* output) {
    if (!output) return nullptr;
    return std::make_unique<script::TraceWriter>(output, [] { return director().gameTime(); });
}

}  // namespace

DesktopGame::EngineSetup::EngineSetup(const DesktopOptions& options, engine::Size outputPixels) {
    if (options.seed) std::srand(*options.seed);
    engine::fileUtils().setRoot(options.assetsFolder);
    engine::fileUtils().setWritablePath(options.writableFolder);
    director().setFrameSizeInPixels(outputPixels);
    engine::soundEngine().setBackend(std::make_unique<platform::MixerSoundBackend>());
    // The game's diagnostics go to the trace; a player sees only what went wrong.
    engine::setStandardErrorLevel(options.verbose ? engine::LogLevel::debug : engine::LogLevel::warning);
}

DesktopGame::EngineSetup::~EngineSetup() {
    engine::resetEngine();
    engine::setStandardErrorLevel(std::nullopt);
}

DesktopGame::DesktopGame(GameWindow& window, const DesktopOptions& options, std::FILE* traceOutput,
                         std::istream* script, std::ostream* recording)
    : window_(window), engineSetup_(options, window.outputPixels()),
      recorder_(recorderOnto(recording, options, window.outputPixels())),
      trace_(traceOnto(traceOutput)), traceRecorder_(trace_ ? std::make_unique<script::TraceRecorder>(*trace_) : nullptr),
      host_(trace_.get(), options.host, engine::fileUtils().writablePath()),
      session_(recorder_.get(), window.outputPixels()), application_(makeGameApplication()) {
    // Installed after the trace recorder, whose own opener only traces.
    engine::setUrlOpener([trace = trace_.get()](const std::string& url) {
        if (trace) trace->write("url", json_pack("{s:o}", "url", script::TraceWriter::text(url)));
        openUrlOnDesktop(url);
    });
    if (script && trace_) script_ = std::make_unique<script::ScriptPlayer>(*script, scriptServices());
    followWindowSize();
}

DesktopGame::~DesktopGame() {
    engine::setUrlOpener(nullptr);
    // The scenes go before the host and the trace they may still talk to.
    application_.reset();
    director().reset();
}

script::ScriptServices DesktopGame::scriptServices() {
    script::ScriptServices services;
    services.trace = trace_.get();
    services.deliverHostText = [this](const std::string& text) { host_.deliver(text); };
    services.saveScreenshot = [this](const std::string& path) { return window_.saveScreenshot(path, cards_); };
    // As in the simulator: the script's lines go to the application as they stand.
    services.enterBackground = [this] { application_->applicationDidEnterBackground(); };
    services.enterForeground = [this] { application_->applicationWillEnterForeground(); };
    // The window is asked for the size; the game follows when the window reports it.
    services.resizeScreen = [this](int width, int height) { window_.resize(width, height); };
    return services;
}

bool DesktopGame::launch() {
    if (!application_->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "kestrova: the game's launch failed\n");
        return false;
    }
    host_.start();
    return true;
}

int DesktopGame::run(const std::function<bool()>& stopRequested) {
    if (!launch()) return script::exitScriptErrors;
    platform::FrameClock clock(SDL_GetTicks64(), platform::gameFramesPerSecond(), maximumFramesPerTurn);
    while (!closed_ && !stopRequested()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handleEvent(event);
        if (closed_) break;
        int due = clock.framesDue(SDL_GetTicks64());
        bool wantMore = true;
        for (int frame = 0; frame < due && wantMore; ++frame) wantMore = stepFrame();
        if (session_.frameWanted(cardsLookNew())) window_.present(cards_);
        if (!wantMore || director().hasEnded()) break;
        // Sleeps until the next frame is due, or until an event arrives (left in the queue).
        SDL_WaitEventTimeout(nullptr, static_cast<int>(clock.millisecondsUntilNextFrame(SDL_GetTicks64())));
    }
    if (recorder_) recorder_->finish();
    checkWrites();
    return exitStatus();
}

int DesktopGame::exitStatus() const {
    if (writesFailed_) return script::exitOutputLost;
    if (director().hasEnded()) return director().exitStatus();
    if (script_ && script_->errorCount() > 0) return script::exitScriptErrors;
    return script::exitCompleted;
}

bool DesktopGame::stepFrame() {
    if (script_ && !script_->playUntilNextFrame()) return false;
    host_.advance(director().animationInterval());
    director().stepFrame();
    window_.completeCaptures();
    // The frames the game ran, not those the clock asked for: a replay runs exactly these.
    session_.frameRan();
    refreshCards();
    checkWrites();
    return !director().hasEnded();
}

// The first lost line of the trace or the recording is told at once, on standard error and over
// the game; the run goes on and ends with a failure status.
void DesktopGame::checkWrites() {
    if (writesFailed_) return;
    std::optional<std::string> failure;
    std::string what;
    if (trace_ && (failure = trace_->failure())) {
        what = "trace";
    } else if (recorder_ && (failure = recorder_->failure())) {
        what = "recording";
    }
    if (!failure) return;
    writesFailed_ = true;
    std::fprintf(stderr, "kestrova: the %s cannot be written (%s); it is incomplete\n", what.c_str(), failure->c_str());
    cards_.reportWriteProblem("The " + what + " is not being saved: " + *failure);
    session_.wantRedraw();
}

bool DesktopGame::cardsLookNew() {
    HostCards::Look cards = cards_.look();
    bool cardsChanged = cards != shownCards_;
    shownCards_ = std::move(cards);
    return cardsChanged;
}

void DesktopGame::refreshCards() {
    if (const host::HostSimulator* simulator = host_.simulator()) cards_.update(viewOf(*simulator), director().gameTime());
    // A card opened over a finger that is down: the game must not wait for its release.
    if (cards_.blocksGame()) cancelHeldTouch();
}

void DesktopGame::handleEvent(const SDL_Event& event) {
    // In the background only the window's own events count: input made then is not replayed later.
    if (session_.inBackground() && event.type != SDL_QUIT && event.type != SDL_WINDOWEVENT) return;
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            return;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event);
            return;
        case SDL_MOUSEBUTTONDOWN:
            handleMousePress(event);
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(event);
            return;
        default:
            if (std::optional<platform::GameInput> input = session_.input().translate(event)) dispatch(*input);
            return;
    }
}

void DesktopGame::handleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            followWindowSize();
            return;
        case SDL_WINDOWEVENT_EXPOSED:
            session_.wantRedraw();
            return;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            followVisibility();
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The game stays in view and runs on; only a press whose release may go elsewhere ends.
            cancelHeldTouch();
            return;
        default:
            return;
    }
}

// The app's background is what a person sees: a hidden or minimised window, not the keyboard focus.
// The window's state now counts, not the event's: SDL reports a new window hidden and shown again
// before it is ever drawn.
void DesktopGame::followVisibility() {
    // A script decides on its own when the app leaves the foreground.
    if (script_) return;
    session_.followBackground(!window_.isShown(), *application_, [this] { cancelHeldTouch(); });
}

void DesktopGame::cancelHeldTouch() {
    if (std::optional<platform::GameInput> cancel = session_.input().cancelHeldTouch()) dispatch(*cancel);
}

void DesktopGame::handleMousePress(const SDL_Event& event) {
    engine::Vec2 pixels = session_.input().pixelsAt(event.button.x, event.button.y);
    engine::Size output = window_.outputPixels();
    if (event.button.button == SDL_BUTTON_LEFT &&
        cards_.press(static_cast<int>(pixels.x), static_cast<int>(pixels.y), static_cast<int>(output.width),
                     static_cast<int>(output.height))) {
        session_.wantRedraw();
        return;
    }
    if (std::optional<platform::GameInput> input = session_.input().translate(event)) dispatch(*input);
}

void DesktopGame::handleKey(const SDL_Event& event) {
    std::optional<platform::GameInput> input = session_.input().translate(event);
    if (!input) return;
    if (cards_.blocksGame()) {
        if (!input->pressed) cards_.back();
        session_.wantRedraw();
        return;
    }
    dispatch(*input);
}

void DesktopGame::dispatch(const platform::GameInput& input) { session_.dispatch(input); }

// A replay takes screens of at most `maximumScreenSide` pixels a side: a larger window is made
// smaller before the game and the recording follow it.
void DesktopGame::followWindowSize() {
    if (window_.shrinkWithin(script::maximumScreenSide)) return;
    session_.followScreen(window_.windowUnits(), window_.outputPixels());
}

}  // namespace desktop
