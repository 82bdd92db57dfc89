// kestrova-web: the game on a page. The page (web/page) mounts the writable folder from the
// browser's storage before this runs, shows the host, and calls the entries below.
#include <SDL.h>
#include <emscripten.h>
#include <jansson.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/GameScreens.h"
#include "engine/base/Log.h"
#include "engine/network/WebClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/storage/SettingsAccess.h"
#include "screens/ScreenDirectory.h"
#include "script/NodePath.h"
#include "script/StoredValueJson.h"
#include "web/PageCanvas.h"
#include "web/ScreenPackGate.h"
#include "web/WebGame.h"

namespace {

// Where the page puts the data pack and mounts the browser's storage.
constexpr const char* assetsFolder = "/assets/";
constexpr const char* writableFolder = "/kestrova-data/";

std::unique_ptr<web::WebGame> game;
std::unique_ptr<web::ScreenPackGate> packGate;

EM_JS(int, pageWidth, (), { return Module.kestrovaPage.width(); });
// The seed of a recorded session (0 to 4294967295), or -1 when the page does not record.
EM_JS(double, pageRecordingSeed, (), { return Module.kestrovaPage.recordingSeed(); });
// The screen class the address asks to start on (?start=CLASS) into `buffer`; its length in
// bytes, 0 for none.
EM_JS(int, pageStartScreen, (char* buffer, int size), {
    const name = Module.kestrovaPage.startScreen();
    stringToUTF8(name, buffer, size);
    return lengthBytesUTF8(name);
});
EM_JS(int, pageHeight, (), { return Module.kestrovaPage.height(); });
EM_JS(void, reportStarted, (), { Module.kestrovaPage.started(); });
EM_JS(void, reportFailure, (const char* text), { Module.kestrovaPage.failed(UTF8ToString(text)); });
EM_JS(void, reportEnded, (), { Module.kestrovaPage.ended(); });
EM_JS(void, answerRequest, (int id, int status, const char* body), {
    Module.kestrovaPage.answerRequest(id, status, body ? UTF8ToString(body) : null);
});

// The page's data packs (web/page/packs.js): whether a screen's packs are in the file system, the
// wait for them, and its end.
EM_JS(int, pageScreenReady, (const char* name), {
    return Module.kestrovaPacks.screenReady(UTF8ToString(name)) ? 1 : 0;
});
EM_JS(void, pageWaitFor, (const char* name), { Module.kestrovaPacks.waitFor(UTF8ToString(name)); });
EM_JS(void, pageEndWait, (), { Module.kestrovaPacks.endWait(); });

web::WebGame::LaunchOptions launchOptionsOfPage() {
    web::WebGame::LaunchOptions options;
    double seed = pageRecordingSeed();
    if (seed >= 0) options.recordingSeed = static_cast<unsigned>(seed);
    char name[256];
    int length = pageStartScreen(name, sizeof name);
    if (length <= 0) return options;
    if (length < static_cast<int>(sizeof name) && screenDirectory().hasScreen(name)) {
        options.startScreen = name;
    } else {
        std::fprintf(stderr, "no screen %s to start on\n", name);
    }
    return options;
}

// The canvas's window and renderer, made once for the page (and again after a lost drawing
// context): each game on it draws there.
std::unique_ptr<web::PageCanvas> canvas;

/// Makes the game and launches it; false, told to the page, when the launch failed.
bool startGame() {
    game = std::make_unique<web::WebGame>(*canvas, assetsFolder, writableFolder, launchOptionsOfPage());
    if (game->launch()) return true;
    reportFailure("the game's launch failed");
    return false;
}

/// The page's entries that act on the game do nothing once it has ended.
bool gameRuns() { return game && !game->hasEnded(); }

void turn() {
    game->turn(static_cast<std::uint64_t>(emscripten_get_now()));
    if (!game->hasEnded()) return;
    // No frame runs until the page's Play again.
    emscripten_cancel_main_loop();
    reportEnded();
}

// Plain listeners: emscripten drops its own handlers on the canvas with the GL context they came with.
EM_JS(void, followDrawingContext, (), {
    Module.canvas.addEventListener('webglcontextlost', (event) => {
        // Else the browser never gives the context back.
        event.preventDefault();
        Module._kestrova_drawing_context_lost();
    });
    Module.canvas.addEventListener('webglcontextrestored', () => Module._kestrova_drawing_context_restored());
});

/// A JSON text the page parses; returned from a static buffer that the next call replaces.
const char* keptText(json_t* value) {
    static std::string text;
    char* dumped = value ? json_dumps(value, JSON_ENCODE_ANY | JSON_COMPACT) : nullptr;
    text = dumped ? dumped : "null";
    std::free(dumped);
    json_decref(value);
    return text.c_str();
}

}  // namespace

extern "C" {

/// A text from the page's host to the game's native entry.
EMSCRIPTEN_KEEPALIVE void kestrova_deliver(const char* text) {
    if (gameRuns() && text) game->deliverHostText(text);
}

/// The host writes a bool straight into the settings store ("isUnityPlaying" after a video).
EMSCRIPTEN_KEEPALIVE void kestrova_store_bool(const char* key, int value) {
    if (key) engine::settingsStore().setBool(key, value != 0);
}

/// The stored value at `key` as JSON (null when never written), for the page and its tests.
EMSCRIPTEN_KEEPALIVE const char* kestrova_stored_value(const char* key) {
    if (!key) return keptText(nullptr);
    std::optional<engine::StoredValue> value = engine::settingsStore().value(key);
    return keptText(value ? script::storedValueJson(*value) : nullptr);
}

/// The world box [x, y, width, height] (design points), visibility and opacity of the node at
/// `name` ("a/b" for b below a) in the newest scene, as JSON; null when there is none. For the
/// page's tests.
EMSCRIPTEN_KEEPALIVE const char* kestrova_node(const char* name) {
    engine::Scene* scene = engine::Director::instance().targetScene();
    engine::Node* node = name && scene ? script::findNodeByPath(*scene, name) : nullptr;
    if (!node) return keptText(nullptr);
    engine::Size size = node->contentSize();
    engine::Rect box = node->nodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
    return keptText(json_pack("{s:[f,f,f,f],s:b,s:i}", "world", double(box.origin.x), double(box.origin.y),
                              double(box.size.width), double(box.size.height), "visible", node->isVisible(),
                              "opacity", int(node->opacity())));
}

/// The screen class of the newest scene ("" before the first), for the page's tests.
EMSCRIPTEN_KEEPALIVE const char* kestrova_scene() {
    static std::string name;
    engine::Scene* scene = engine::Director::instance().targetScene();
    name.clear();
    if (scene) name = scene->children().empty() ? scene->className() : scene->children().front()->className();
    return name.c_str();
}

/// Game frames run since launch, for the page's figures.
EMSCRIPTEN_KEEPALIVE double kestrova_frames() {
    return static_cast<double>(engine::Director::instance().frameCount());
}

/// Makes the screen class `className` the running scene, as the simulator's --start does (the
/// page's ?start=CLASS); false for a class the game does not know.
EMSCRIPTEN_KEEPALIVE int kestrova_start_screen(const char* className) {
    if (!gameRuns() || !className || !screenDirectory().hasScreen(className) || !packGate) return 0;
    packGate->changeTo(className, 0);
    return 1;
}

/// The page put a data pack into the file system.
EMSCRIPTEN_KEEPALIVE void kestrova_packs_arrived() {
    if (packGate && gameRuns()) packGate->packsArrived();
}

/// The session recorded so far as a script for `kestrova-sim`; "" when the page does not record.
EMSCRIPTEN_KEEPALIVE const char* kestrova_recording() {
    static std::string text;
    web::PageRecording* recording = game ? game->recording() : nullptr;
    text = recording ? recording->script() : "";
    return text.c_str();
}

/// The recorded session's trace lines of scene changes, sounds and timelines, as the simulator
/// writes them; "" when the page does not record.
EMSCRIPTEN_KEEPALIVE const char* kestrova_recorded_trace() {
    static std::string text;
    web::PageRecording* recording = game ? game->recording() : nullptr;
    text = recording ? std::string(recording->trace()) : "";
    return text.c_str();
}

/// The browser's back gesture.
EMSCRIPTEN_KEEPALIVE void kestrova_back() {
    if (gameRuns()) game->pressBack();
}

/// The page was hidden (1) or shown (0).
EMSCRIPTEN_KEEPALIVE void kestrova_set_hidden(int hidden) {
    if (gameRuns()) game->setHidden(hidden != 0, static_cast<std::uint64_t>(emscripten_get_now()));
}

/// The browser takes the canvas's WebGL context away: the game's pictures, then the canvas's
/// renderer and window are freed.
EMSCRIPTEN_KEEPALIVE void kestrova_drawing_context_lost() {
    if (gameRuns()) game->loseDrawingContext();
    canvas->release();
}

/// The browser gave the canvas's WebGL context back: the canvas is made again, and the game on it.
EMSCRIPTEN_KEEPALIVE void kestrova_drawing_context_restored() {
    if (!canvas->remake()) {
        std::fprintf(stderr, "kestrova: the screen cannot be made again (%s): reload the page\n", SDL_GetError());
        return;
    }
    if (gameRuns()) game->restoreDrawingContext(static_cast<std::uint64_t>(emscripten_get_now()));
}

/// A card of the host opened over the game: the touches held end.
EMSCRIPTEN_KEEPALIVE void kestrova_cancel_touches() {
    if (gameRuns()) game->cancelTouches();
}

/// Sends a request through the game's web client; the page is answered with `id`, the status and
/// the body, or status 0 and no body when no reply came (at once once the game has ended: no
/// frame would hand the reply over).
EMSCRIPTEN_KEEPALIVE void kestrova_request(int id, const char* url, float connectTimeoutSeconds) {
    if (!gameRuns()) {
        answerRequest(id, 0, nullptr);
        return;
    }
    engine::webClient().send({url ? url : "", "page", connectTimeoutSeconds},
                             [id](const engine::WebRequest&, const engine::WebReply* reply) {
                                 if (!reply) {
                                     answerRequest(id, 0, nullptr);
                                     return;
                                 }
                                 answerRequest(id, static_cast<int>(reply->status), reply->body.c_str());
                             });
}

/// The page's Play again once the game has ended: a new launch on the same canvas, which reads the
/// settings store as a new page would; 1 when the game runs again.
EMSCRIPTEN_KEEPALIVE int kestrova_play_again() {
    if (!game || !game->hasEnded()) return 0;
    game.reset();
    // What was tapped or pressed while the game was over is not the new game's input.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (!startGame()) return 0;
    emscripten_set_main_loop(turn, 0, false);
    return 1;
}

}  // extern "C"

int main() {
    // The game's lines go to the console's log level; errors are the browser's own.
    engine::setLogSink([](const std::string& line) {
        if (packGate && packGate->isHeldChangeNote(line)) return;
        std::printf("%s\n", line.c_str());
    });
    // A finger is a touch, not also a mouse; the mouse is one touch of its own.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        reportFailure(SDL_GetError());
        return 1;
    }
    // The page sizes the canvas in CSS pixels; SDL keeps its backing store at the device's pixels
    // (three to each CSS pixel on many phones), so the game is drawn sharp.
    SDL_Window* window = SDL_CreateWindow("Kestrova", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, pageWidth(),
                                          pageHeight(), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? web::PageCanvas::makeRenderer(window) : nullptr;
    if (!renderer) {
        reportFailure(SDL_GetError());
        return 1;
    }
    registerGameScreens(screenDirectory());
    packGate = std::make_unique<web::ScreenPackGate>(
        web::ScreenPackGate::Page{
            .screenReady = [](const std::string& name) { return pageScreenReady(name.c_str()) != 0; },
            .waitFor = [](const std::string& name) { pageWaitFor(name.c_str()); },
            .endWait = [] { pageEndWait(); },
        },
        web::ScreenPackGate::FrameLoop{
            .hold = [] { game->holdFrames(); },
            .release = [] { game->releaseFrames(static_cast<std::uint64_t>(emscripten_get_now())); },
            .insideFrame = [] { return game->insideFrame(); },
            .frameSeconds = [] { return engine::Director::instance().animationInterval(); },
        });
    packGate->guard(screenDirectory());
    canvas = std::make_unique<web::PageCanvas>(window, renderer);
    followDrawingContext();
    if (!startGame()) return 1;
    reportStarted();
    // The browser's animation frames; the game's clock decides how many game frames each one runs.
    emscripten_set_main_loop(turn, 0, false);
    return 0;
}
