#include "web/WebGame.h"

#include <emscripten.h>

#include <cmath>

#include "app/GameApplication.h"
#include "bridge/HostMessages.h"
#include "bridge/NDKHelper.h"
#include "desktop/DesktopUrlOpener.h"
#include "desktop/MixerSoundBackend.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Director.h"
#include "engine/sound/SoundEngine.h"
#include "engine/storage/SettingsAccess.h"

namespace web {
namespace {

WebGame* currentGame = nullptr;

engine::Director& director() { return engine::Director::instance(); }

// The page's host object receives each message; it is defined on the page before the game starts.
EM_JS(void, sendToPageHost, (const char* text), { Module.kestrovaPage.sendToHost(UTF8ToString(text)); });

// Every write is copied to the browser's storage, so that a reload or a closed tab keeps it.
EM_JS(void, keepWritableFolder, (), { Module.kestrovaPage.keepWritableFolder(); });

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

}  // namespace

WebGame* WebGame::current() { return currentGame; }

WebGame::WebGame(SDL_Window* window, SDL_Renderer* renderer, const std::string& assetsFolder,
                 const std::string& writableFolder)
    : window_(window), renderer_(renderer) {
    engine::fileUtils().setRoot(assetsFolder);
    engine::fileUtils().setWritablePath(writableFolder);
    engine::soundEngine().setBackend(std::make_unique<desktop::MixerSoundBackend>());
    engine::settingsStore().setWriteObserver([](const std::string&, const engine::StoredValue&) { keepWritableFolder(); });
    hostRuntime_.registerMethod(host_messages::hostClassName, host_messages::receiveMethodName,
                                [](const std::string& text) { sendToPageHost(text.c_str()); });
    engine::setHostRuntime(&hostRuntime_);
    engine::setUrlOpener(openUrlInBrowser);
    sceneRenderer_.emplace(renderer_);
    followCanvasSize();
    application_ = makeGameApplication();
    currentGame = this;
}

bool WebGame::launch() {
    if (!application_->applicationDidFinishLaunching()) return false;
    clock_.emplace(static_cast<std::uint64_t>(emscripten_get_now()), framesPerSecond(), maximumFramesPerTurn);
    return true;
}

void WebGame::turn(std::uint64_t nowMilliseconds) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    if (hidden_ || !clock_ || director().hasEnded()) return;
    int due = clock_->framesDue(nowMilliseconds);
    for (int frame = 0; frame < due; ++frame) {
        director().stepFrame();
        sceneRenderer_->completePendingCaptures();
    }
    if (due == 0) return;
    sceneRenderer_->draw();
    SDL_RenderPresent(renderer_);
}

void WebGame::deliverHostText(const std::string& text) { NDKHelper::receiveHostText(text); }

void WebGame::pressBack() {
    director().handleKey(engine::KeyCode::back, true);
    director().handleKey(engine::KeyCode::back, false);
}

void WebGame::setHidden(bool hidden, std::uint64_t nowMilliseconds) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden) {
        cancelTouches();
        application_->applicationDidEnterBackground();
        return;
    }
    application_->applicationWillEnterForeground();
    // The time away is not owed: the game goes on where it stopped.
    if (clock_) clock_->restart(nowMilliseconds);
}

void WebGame::cancelTouches() {
    if (std::optional<desktop::GameInput> cancel = mouse_.cancelHeldTouch()) {
        director().handleTouch(cancel->phase, mouseTouchId, cancel->location);
    }
    for (auto& [finger, held] : fingers_) {
        director().handleTouch(engine::TouchPhase::cancelled, held.touchId, held.location);
    }
    fingers_.clear();
}

void WebGame::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) followCanvasSize();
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
        director().handleKey(input->key, input->pressed);
        return;
    }
    director().handleTouch(input->phase, mouseTouchId, input->location);
}

void WebGame::handleFinger(const SDL_TouchFingerEvent& finger, engine::TouchPhase phase) {
    engine::Size output = outputOf(renderer_);
    engine::Vec2 location = director().convertWindowToDesign({finger.x * output.width, finger.y * output.height});
    auto held = fingers_.find(finger.fingerId);
    if (phase == engine::TouchPhase::began) {
        if (held != fingers_.end()) return;
        held = fingers_.emplace(finger.fingerId, HeldFinger{nextFingerTouchId_++, location}).first;
    } else if (held == fingers_.end()) {
        return;
    }
    int touchId = held->second.touchId;
    held->second.location = location;
    if (phase == engine::TouchPhase::ended) fingers_.erase(held);
    // Ids start again once every finger is up, so that they stay small.
    if (fingers_.empty()) nextFingerTouchId_ = mouseTouchId + 1;
    director().handleTouch(phase, touchId, location);
}

void WebGame::followCanvasSize() {
    engine::Size output = outputOf(renderer_);
    director().setFrameSizeInPixels(output);
    mouse_.setSizes(sizeOf(window_), output);
}

}  // namespace web
