/*
 * Clears the engine's shared services in turn, starting with the director and ending with the
 * settings store.
 */
#include "engine/platform/EngineReset.h"

#include "engine/files/FileUtils.h"
#include "engine/files/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/sound/SoundEngine.h"
#include "engine/storage/SettingsAccess.h"

namespace engine {

void resetEngine() {
    Director::instance().reset();
    soundEngine().reset();
    // Comes after the reset, which therefore still runs with the old backend installed.
    soundEngine().setBackend(nullptr);
    textureCache().removeAllTextures();
    fileUtils().clearSearchPaths();
    closeSettingsStore();
}

}  // namespace engine
