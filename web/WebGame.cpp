#include "web/WebGame.h"

#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/GameApplication.h"
#include "bridge/HostMessages.h"
#include "bridge/NDKHelper.h"
#include "platform/UrlRules.h"
#include "platform/MixerSoundBackend.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/TextureCache.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Director.h"
#include "engine/sound/SoundEngine.h"
#include "engine/storage/SettingsAccess.h"
#include "screens/ScreenDirectory.h"
#include "script/ScriptPlayer.h"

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

// The desktop's rules for which addresses are opened: web addresses only, never a script.
void openUrlInBrowser(const std::string& url) {
    switch (desktop::urlHandlingFor(url)) {
        case desktop::UrlHandling::open:
            engine::log("opening %s in a new tab", url.c_str());
            openInNewTab(url.c_str());
            return;
        case desktop::UrlHandling::logOnly:
            engine::log("no store in this browser: %s not opened", url.c_str());
            return;
        case desktop::UrlHandling::refuse:
            engine::log("address not opened (only http, https and market addresses are): %s", url.c_str());
            return;
    }
}

int framesPerSecond() {
    float interval = director().animationInterval();
    return interval > 0 ? static_cast<int>(std::lround(1 / interval)) : 30;
}

engine::Size sizeOf(SDL_Window* window) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

engine::Size outputOf(SDL_Renderer* renderer) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

// The page's host answers as the simulated host does, so a replay lets the simulator answer.
std::unique_ptr<PageRecording> recordingFor(const WebGame::LaunchOptions& options, engine::Size screen) {
    if (!options.recordingSeed) return nullptr;
    sim::RecordingSetup setup;
    setup.seed = *options.recordingSeed;
    setup.screenWidth = static_cast<int>(screen.width);
    setup.screenHeight = static_cast<int>(screen.height);
    setup.host = sim::HostMode::simulated;
    setup.startedOverSavedSettings = engine::hasSavedSettings();
    setup.startScreen = options.startScreen;
    if (setup.startedOverSavedSettings) {
        std::fprintf(stderr,
                     "kestrova: recording over the settings this browser has saved; a replay starts without them and "
                     "may differ (record with ?fresh for an exact replay)\n");
    }
    return std::make_unique<PageRecording>(setup);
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
    recordedScreen_ = outputOf(canvas_.renderer());
    recording_ = recordingFor(options, recordedScreen_);
    engine::soundEngine().setBackend(std::make_unique<desktop::MixerSoundBackend>());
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
    // As the simulator's --start: after the launch, before the host is attached.
    if (engine::Scene* scene = startScreen_ ? screenDirectory().makeScreen(*startScreen_) : nullptr) {
        if (director().runningScene()) {
            director().replaceScene(scene, 0);
        } else {
            director().runWithScene(scene);
        }
    }
    clock_.emplace(static_cast<std::uint64_t>(emscripten_get_now()), framesPerSecond(), maximumFramesPerTurn);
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
    if (closeIfEnded() || waiting_ || held_ || !clock_) return;
    int due = clock_->framesDue(nowMilliseconds);
    for (int frame = 0; frame < due && !held_ && !director().hasEnded(); ++frame) {
        steppingFrame_ = true;
        director().stepFrame();
        steppingFrame_ = false;
        sceneRenderer_->completePendingCaptures();
        // The frames the game ran: a replay runs exactly these.
        if (recording_) recording_->recorder().frameRan();
    }
    if (closeIfEnded() || due == 0) return;
    drawFrame();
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
    handleKey(engine::KeyCode::back, true);
    handleKey(engine::KeyCode::back, false);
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
        drawFrame();
    }
    followWaiting(nowMilliseconds);
}

void WebGame::followWaiting(std::uint64_t nowMilliseconds) {
    bool waiting = hidden_ || drawingContextLost_;
    if (waiting == waiting_ || closed_) return;
    waiting_ = waiting;
    if (waiting) {
        cancelTouches();
        if (recording_) recording_->recorder().background();
        application_->applicationDidEnterBackground();
        return;
    }
    if (recording_) recording_->recorder().foreground();
    application_->applicationWillEnterForeground();
    // The time away is not owed: the game goes on where it stopped.
    if (clock_) clock_->restart(nowMilliseconds);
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
    if (std::optional<desktop::GameInput> cancel = mouse_.cancelHeldTouch()) handleMouse(*cancel);
    std::map<SDL_FingerID, HeldFinger> held;
    held.swap(fingers_);
    for (auto& [id, finger] : held) {
        fingersHeld_.reset(finger.finger);
        touchGame(engine::TouchPhase::cancelled, finger.finger, finger.location);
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
    std::optional<desktop::GameInput> input = mouse_.translate(event);
    if (!input) return;
    if (input->kind == desktop::GameInput::Kind::key) {
        handleKey(input->key, input->pressed);
        return;
    }
    handleMouse(*input);
}

void WebGame::handleFinger(const SDL_TouchFingerEvent& finger, engine::TouchPhase phase) {
    if (canvas_.isLost()) return;
    engine::Size output = outputOf(canvas_.renderer());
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
    touchGame(phase, number, location);
}

void WebGame::handleMouse(const desktop::GameInput& input) {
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
    touchGame(input.phase, number, input.location);
}

// The game listens to the back key's release only, which is what `key back` plays.
void WebGame::handleKey(engine::KeyCode key, bool pressed) {
    if (recording_ && !pressed) recording_->recorder().backKey();
    director().handleKey(key, pressed);
}

void WebGame::touchGame(engine::TouchPhase phase, int finger, engine::Vec2 location) {
    if (recording_) recording_->recorder().touch(phase, finger, location);
    director().handleTouch(phase, sim::ScriptPlayer::touchIdOf(finger), location);
}

// The lowest number free, as a replay's `down` lines take them: the touch ids then match.
std::optional<int> WebGame::takeFreeFinger() {
    for (int number = 1; number <= sim::fingerCount; ++number) {
        if (fingersHeld_.test(number)) continue;
        fingersHeld_.set(number);
        return number;
    }
    return std::nullopt;
}

void WebGame::followCanvasSize() {
    if (canvas_.isLost()) return;
    engine::Size output = outputOf(canvas_.renderer());
    if (recording_ && output != recordedScreen_) {
        recording_->recorder().screen(static_cast<int>(output.width), static_cast<int>(output.height));
        recordedScreen_ = output;
    }
    director().setFrameSizeInPixels(output);
    mouse_.setSizes(sizeOf(canvas_.window()), output);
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
    engine::soundEngine().reset();
    engine::soundEngine().setBackend(nullptr);
    engine::textureCache().removeAllTextures();
    engine::fileUtils().clearSearchPaths();
    engine::closeSettingsStore();
    engine::setHostRuntime(nullptr);
    engine::setUrlOpener(nullptr);
    if (canvas_.isLost()) return;
    SDL_SetRenderDrawColor(canvas_.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(canvas_.renderer());
    SDL_RenderPresent(canvas_.renderer());
}

}  // namespace web
