#include "web/WebGame.h"

#include <emscripten.h>

#include <cstdlib>

#include "app/GameApplication.h"
#include "bridge/HostMessages.h"
#include "bridge/NDKHelper.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/EngineReset.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Director.h"
#include "engine/sound/SoundEngine.h"
#include "engine/storage/SettingsAccess.h"
#include "platform/MixerSoundBackend.h"
#include "platform/ScreenSize.h"
#include "platform/UrlRules.h"
#include "script/StartScreen.h"

namespace web {
namespace {

WebGame* currentGame = nullptr;

engine::Director& director() { return engine::Director::instance(); }

// The page's host object receives each message; it is defined on the page before the game starts.
EM_JS(void, sendToPageHost, (const char* text), { Module.kestrovaPage.sendToHost(UTF8ToString(text)); });

// Every write is copied to the browser's storage, so that a reload or a closed tab keeps it.
EM_JS(void, keepWritableFolder, (), { Module.kestrovaPage.keepWritableFolder(); });

// The bars beside the canvas take the colours down the frame's edges.
EM_JS(void, showEdgeColours, (const std::uint8_t* bands, int count), {
    Module.kestrovaPage.edgeColours(Array.from(HEAPU8.subarray(bands, bands + count)));
});

// A new tab that cannot reach back into the game's page.
EM_JS(void, openInNewTab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });

// Web addresses open in a new tab; the platform's rules log store addresses and refuse the rest.
void openUrlInBrowser(const std::string& url) {
    platform::openByUrlRules(url, {"in a new tab", "in this browser", [](const std::string& web) { openInNewTab(web.c_str()); }});
}

// The page's host answers as the simulated host does, so a replay lets the simulator answer.
std::unique_ptr<PageRecording> recordingFor(const WebGame::LaunchOptions& options, engine::Size screen) {
    if (!options.recordingSeed) return nullptr;
    platform::SavedSettingsAdvice advice{"the settings this browser has saved", "record with ?fresh"};
    return std::make_unique<PageRecording>(platform::recordingSetupFor(*options.recordingSeed, screen, script::HostMode::simulated,
                                                                       options.startScreen, advice));
}

}  // namespace

WebGame* WebGame::current() { return currentGame; }

WebGame::WebGame(PageCanvas& canvas, const std::string& assetsFolder, const std::string& writableFolder,
                 const LaunchOptions& options)
    : canvas_(canvas), startScreen_(options.startScreen), drawingContextLost_(canvas.isLost()) {
    if (options.recordingSeed) std::srand(*options.recordingSeed);
    engine::fileUtils().setRoot(assetsFolder);
    engine::fileUtils().setWritablePath(writableFolder);
    // Before the store is first opened, which makes its file.
    engine::Size screen = platform::outputPixelsOf(canvas_.renderer());
    recording_ = recordingFor(options, screen);
    session_.emplace(recording_ ? &recording_->recorder() : nullptr, screen);
    engine::soundEngine().setBackend(std::make_unique<platform::MixerSoundBackend>());
    engine::settingsStore().setWriteObserver([](const std::string&, const engine::StoredValue&) { keepWritableFolder(); });
    hostRuntime_.registerMethod(host_messages::hostClassName, host_messages::receiveMethodName,
                                [](const std::string& text) { sendToPageHost(text.c_str()); });
    engine::setHostRuntime(&hostRuntime_);
    engine::setUrlOpener(openUrlInBrowser);
    sceneRenderer_.emplace(canvas_.renderer());
    followCanvasSize();
    application_ = makeGameApplication();
    currentGame = this;
}

WebGame::~WebGame() {
    close();
    if (currentGame == this) currentGame = nullptr;
}

bool WebGame::launch() {
    if (!application_->applicationDidFinishLaunching()) return false;
    if (startScreen_ && !script::runStartScreen("kestrova", *startScreen_)) return false;
    clock_.emplace(static_cast<std::uint64_t>(emscripten_get_now()), platform::gameFramesPerSecond(), maximumFramesPerTurn);
    // Launched while the canvas has no drawing context: the game waits for it.
    followWaiting(static_cast<std::uint64_t>(emscripten_get_now()));
    return true;
}

void WebGame::turn(std::uint64_t nowMilliseconds) {
    if (closed_) return;
    SDL_Event event;
    while (!director().hasEnded() && SDL_PollEvent(&event)) {
        // While held the game sees no input; the page covers it with its wait screen.
        if (!held_ || event.type == SDL_WINDOWEVENT) handleEvent(event);
    }
    if (held_ && touchesToCancel_) {
        touchesToCancel_ = false;
        cancelTouches();
    }
    if (closeIfEnded() || session_->inBackground() || held_ || !clock_) return;
    int due = clock_->framesDue(nowMilliseconds);
    for (int frame = 0; frame < due && !held_ && !director().hasEnded(); ++frame) {
        steppingFrame_ = true;
        director().stepFrame();
        steppingFrame_ = false;
        sceneRenderer_->completePendingCaptures();
        // The frames the game ran: a replay runs exactly these.
        session_->frameRan();
    }
    if (closeIfEnded() || due == 0) return;
    // An unchanged frame is not drawn again: the canvas keeps showing the last one.
    if (session_->frameWanted()) drawFrame();
}

void WebGame::drawFrame() {
    sceneRenderer_->draw();
    if (std::optional<EdgeColours::Bands> bands = edgeColours_.changedAfterDraw(canvas_.renderer())) {
        showEdgeColours(bands->data(), static_cast<int>(bands->size()));
    }
    SDL_RenderPresent(canvas_.renderer());
}

void WebGame::deliverHostText(const std::string& text) { NDKHelper::receiveHostText(text); }

void WebGame::pressBack() {
    session_->key(engine::KeyCode::back, true);
    session_->key(engine::KeyCode::back, false);
}

void WebGame::setHidden(bool hidden, std::uint64_t nowMilliseconds) {
    hidden_ = hidden;
    followWaiting(nowMilliseconds);
}

// While the screen is lost nothing the game does can be seen: it waits as in the background rather
// than play on unseen (a show, a timed scene) and take taps on buttons no one sees.
void WebGame::loseDrawingContext() {
    if (drawingContextLost_) return;
    drawingContextLost_ = true;
    followWaiting(0);
    if (sceneRenderer_) sceneRenderer_->releaseRenderer();
}

void WebGame::restoreDrawingContext(std::uint64_t nowMilliseconds) {
    if (!drawingContextLost_ || canvas_.isLost()) return;
    drawingContextLost_ = false;
    if (sceneRenderer_) {
        sceneRenderer_->useRenderer(canvas_.renderer());
        followCanvasSize();
        // The new canvas shows nothing yet, and a hidden page may wait long for its next frame.
        session_->frameWanted();
        drawFrame();
    }
    followWaiting(nowMilliseconds);
}

void WebGame::followWaiting(std::uint64_t nowMilliseconds) {
    bool waiting = hidden_ || drawingContextLost_;
    if (closed_ || !session_->followBackground(waiting, *application_, [this] { cancelTouches(); })) return;
    // The time away is not owed: the game goes on where it stopped.
    if (!waiting && clock_) clock_->restart(nowMilliseconds);
}

void WebGame::holdFrames() {
    if (held_) return;
    held_ = true;
    // Not now: the hold may come from inside a touch's dispatch or a frame.
    touchesToCancel_ = true;
}

void WebGame::releaseFrames(std::uint64_t nowMilliseconds) {
    if (!held_) return;
    held_ = false;
    if (clock_) clock_->restart(nowMilliseconds);
}

void WebGame::cancelTouches() {
    if (std::optional<platform::GameInput> cancel = session_->input().cancelHeldTouch()) handleMouse(*cancel);
    std::map<SDL_FingerID, HeldFinger> held;
    held.swap(fingers_);
    for (auto& [id, finger] : held) {
        fingersHeld_.reset(finger.finger);
        session_->touch(engine::TouchPhase::cancelled, finger.finger, finger.location);
    }
}

void WebGame::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !canvas_.isLost()) followCanvasSize();
            return;
        case SDL_FINGERDOWN:
            handleFinger(event.tfinger, engine::TouchPhase::began);
            return;
        case SDL_FINGERMOTION:
            handleFinger(event.tfinger, engine::TouchPhase::moved);
            return;
        case SDL_FINGERUP:
            handleFinger(event.tfinger, engine::TouchPhase::ended);
            return;
        default:
            break;
    }
    std::optional<platform::GameInput> input = session_->input().translate(event);
    if (!input) return;
    if (input->kind == platform::GameInput::Kind::key) {
        session_->key(input->key, input->pressed);
        return;
    }
    handleMouse(*input);
}

void WebGame::handleFinger(const SDL_TouchFingerEvent& finger, engine::TouchPhase phase) {
    if (canvas_.isLost()) return;
    engine::Size output = platform::outputPixelsOf(canvas_.renderer());
    engine::Vec2 location = director().convertWindowToDesign({finger.x * output.width, finger.y * output.height});
    auto held = fingers_.find(finger.fingerId);
    if (phase == engine::TouchPhase::began) {
        if (held != fingers_.end()) return;
        // A finger beyond the tenth has no number a script could name: the game does not see it.
        std::optional<int> number = takeFreeFinger();
        if (!number) return;
        held = fingers_.emplace(finger.fingerId, HeldFinger{*number, location}).first;
    } else if (held == fingers_.end()) {
        return;
    }
    int number = held->second.finger;
    held->second.location = location;
    if (phase == engine::TouchPhase::ended || phase == engine::TouchPhase::cancelled) {
        fingers_.erase(held);
        fingersHeld_.reset(number);
    }
    session_->touch(phase, number, location);
}

void WebGame::handleMouse(const platform::GameInput& input) {
    if (input.phase == engine::TouchPhase::began) {
        if (mouseFinger_) return;
        mouseFinger_ = takeFreeFinger();
    }
    if (!mouseFinger_) return;
    int number = *mouseFinger_;
    if (input.phase == engine::TouchPhase::ended || input.phase == engine::TouchPhase::cancelled) {
        mouseFinger_.reset();
        fingersHeld_.reset(number);
    }
    session_->touch(input.phase, number, input.location);
}

// The lowest number free, as a replay's `down` lines take them: the touch ids then match.
std::optional<int> WebGame::takeFreeFinger() {
    for (int number = 1; number <= script::fingerCount; ++number) {
        if (fingersHeld_.test(number)) continue;
        fingersHeld_.set(number);
        return number;
    }
    return std::nullopt;
}

void WebGame::followCanvasSize() {
    if (canvas_.isLost()) return;
    session_->followScreen(platform::windowUnitsOf(canvas_.window()), platform::outputPixelsOf(canvas_.renderer()));
}

// The game ended itself (the exit dialog's yes) while input or a frame ran.
bool WebGame::closeIfEnded() {
    if (!director().hasEnded()) return false;
    close();
    return true;
}

// Back to the engine of a new page, as the desktop's and the simulator's runs leave it: no scene,
// no sound (closing SDL's audio device closes the browser's audio context, so nothing plays on),
// no pictures, the settings store closed (a new launch opens it again), the canvas black.
void WebGame::close() {
    if (closed_) return;
    closed_ = true;
    application_.reset();
    director().reset();
    sceneRenderer_.reset();
    engine::resetEngine();
    engine::setHostRuntime(nullptr);
    engine::setUrlOpener(nullptr);
    if (canvas_.isLost()) return;
    SDL_SetRenderDrawColor(canvas_.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(canvas_.renderer());
    SDL_RenderPresent(canvas_.renderer());
}

}  // namespace web
