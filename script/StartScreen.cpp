/*
 * Builds a screen by class name and hands it to the director; when none can be built, the director
 * is left as it was.
 */
#include "script/StartScreen.h"

#include <cstdio>

#include "engine/scene/Director.h"
#include "screens/ScreenDirectory.h"

namespace script {

bool runStartScreen(const char* program, const std::string& className) {
    engine::Scene* scene = screenDirectory().makeScreen(className);
    if (!scene) {
        std::fprintf(stderr, "%s: the screen %s cannot be built\n", program, className.c_str());
        return false;
    }
    engine::Director& director = engine::Director::instance();
    // Works both over a scene already running and as the very first scene.
    if (director.runningScene()) {
        director.replaceScene(scene, 0);
    } else {
        director.runWithScene(scene);
    }
    return true;
}

}  // namespace script
