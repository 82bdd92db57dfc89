/*
 * Passes the player's input, screen changes and background changes on to the game, writing each to
 * the recorder first when there is one, so that a recording keeps the order in which the game met
 * them. Screen changes and a return from the background also set a redraw flag, which the frame
 * check combines with the scene's own changes and then clears. The director is a shared singleton;
 * the recorder may be null.
 */
#include "platform/GameSession.h"

#include <cstdio>

#include "engine/scene/Director.h"
#include "engine/storage/SettingsAccess.h"
#include "script/ScriptPlayer.h"

namespace platform {
namespace {

engine::Director& director() { return engine::Director::instance(); }

}  // namespace

script::RecordingSetup recordingSetupFor(unsigned seed, engine::Size screen, script::HostMode host,
                                      const std::optional<std::string>& startScreen, const SavedSettingsAdvice& advice) {
    script::RecordingSetup setup;
    setup.seed = seed;
    setup.screenWidth = static_cast<int>(screen.width);
    setup.screenHeight = static_cast<int>(screen.height);
    setup.host = host;
    // Asked at the moment of the call, so the setup has to be made before this run saves settings
    // of its own.
    setup.startedOverSavedSettings = engine::hasSavedSettings();
    setup.startScreen = startScreen;
    if (setup.startedOverSavedSettings) {
        std::fprintf(stderr, "kestrova: recording over %s; a replay starts without them and may differ (%s for an exact replay)\n",
                     advice.settings.c_str(), advice.freshStart.c_str());
    }
    return setup;
}

GameSession::GameSession(script::ScriptRecorder* recorder, engine::Size recordedScreen)
    : recorder_(recorder), recordedScreen_(recordedScreen) {}

void GameSession::followScreen(engine::Size windowUnits, engine::Size outputPixels) {
    // The first comparison is with the size the setup named, so a first call with that same size
    // records nothing.
    if (recorder_ && outputPixels != recordedScreen_) {
        recorder_->screen(static_cast<int>(outputPixels.width), static_cast<int>(outputPixels.height));
        recordedScreen_ = outputPixels;
    }
    // Both sizes change together: the input scales a mouse position to output pixels, and the
    // director turns those pixels into design points.
    director().setFrameSizeInPixels(outputPixels);
    input_.setSizes(windowUnits, outputPixels);
    redrawWanted_ = true;
}

void GameSession::dispatch(const GameInput& input) {
    if (input.kind == GameInput::Kind::key) {
        key(input.key, input.pressed);
        return;
    }
    touch(input.phase, input.finger, input.location);
}

void GameSession::touch(engine::TouchPhase phase, int finger, engine::Vec2 location) {
    if (recorder_) recorder_->touch(phase, finger, location);
    director().handleTouch(phase, script::ScriptPlayer::touchIdOf(finger), location);
}

void GameSession::key(engine::KeyCode key, bool pressed) {
    // The recorder's call names no key, which fits as long as back is the one key the translator
    // yields.
    if (recorder_ && !pressed) recorder_->backKey();
    director().handleKey(key, pressed);
}

void GameSession::frameRan() {
    if (recorder_) recorder_->frameRan();
}

bool GameSession::followBackground(bool background, engine::Application& application,
                                   const std::function<void()>& cancelTouches) {
    // A state reported twice stops here, so background and foreground calls alternate in the
    // recording and in the application.
    if (background == inBackground_) return false;
    inBackground_ = background;
    if (background) {
        cancelTouches();
        if (recorder_) recorder_->background();
        application.applicationDidEnterBackground();
        return true;
    }
    if (recorder_) recorder_->foreground();
    application.applicationWillEnterForeground();
    redrawWanted_ = true;
    return true;
}

bool GameSession::frameWanted(bool othersChanged) {
    bool sceneChanged = drawnState_.changedSinceLastCheck();
    bool wanted = sceneChanged || othersChanged || redrawWanted_;
    // Cleared whatever the answer, so one request gives one true result and the caller has to draw
    // on it.
    redrawWanted_ = false;
    return wanted;
}

}  // namespace platform
