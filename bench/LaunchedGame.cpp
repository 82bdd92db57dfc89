/*
 * Prepares the process-wide engine singletons, launches the game on them and plays screens by
 * stepping frames directly, without a loop. Construction registers the screens that show later
 * makes by name, so a launched game must exist first.
 */
#include "bench/LaunchedGame.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "app/GameApplication.h"
#include "app/GameScreens.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/sound/SoundEngine.h"
#include "engine/storage/SettingsAccess.h"
#include "screens/ScreenDirectory.h"

namespace bench {

LaunchedGame::LaunchedGame() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrova-bench-XXXXXX").string();
    // mkdtemp fills in the X's in place; if it fails, launched_ stays false and writableFolder_
    // empty, so the destructor deletes nothing.
    if (!mkdtemp(pattern.data())) return;
    writableFolder_ = pattern;
    engine::setLogSink([](const std::string&) {});
    engine::fileUtils().setRoot(KESTROVA_ASSETS_DIR);
    engine::fileUtils().setWritablePath(writableFolder_);
    engine::Director::instance().setFrameSizeInPixels({screenWidth, screenHeight});
    engine::soundEngine().setBackend(nullptr);
    registerGameScreens(screenDirectory());
    application_ = makeGameApplication();
    launched_ = application_->applicationDidFinishLaunching();
}

LaunchedGame::~LaunchedGame() {
    engine::Director::instance().reset();
    engine::closeSettingsStore();
    engine::setLogSink({});
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ignored;
    if (!writableFolder_.empty()) std::filesystem::remove_all(writableFolder_, ignored);
}

bool LaunchedGame::show(const std::string& screenClass, double seconds) {
    engine::Scene* scene = screenDirectory().makeScreen(screenClass);
    if (!scene) return false;
    engine::Director& director = engine::Director::instance();
    director.replaceScene(scene, 0);
    // Rounds to the nearest frame: at 1/30 s, 1.5 s gives 45, and the inclusive loop runs 46
    // steps; zero seconds still runs one.
    int frames = static_cast<int>(seconds / director.animationInterval() + 0.5);
    for (int frame = 0; frame <= frames; ++frame) director.stepFrame();
    return true;
}

}  // namespace bench
