#include "app/AppDelegate.h"

#include "app/Policy.h"
#include "bridge/HostMessages.h"
#include "bridge/NDKHelper.h"
#include "bridge/SettingsKeys.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/sound/SoundEngine.h"
#include "engine/storage/SettingsAccess.h"

namespace {

constexpr const char* viewName = "thisGame";
constexpr float frameInterval = 1.0f / 30;
constexpr engine::Size designResolution{960, 640};
// Appended after the pack's root, searched in this order.
constexpr const char* searchPaths[] = {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"};

}  // namespace

SurfaceAttributes AppDelegate::surfaceAttributes() {
    return {.redBits = 8, .greenBits = 8, .blueBits = 8, .alphaBits = 8, .depthBits = 24, .stencilBits = 8,
            .multisamplingSamples = 0};
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    if (!director.hasView()) director.setView(viewName);
    director.setDisplayStats(false);
    director.setAnimationInterval(frameInterval);
    director.setDesignResolution(designResolution);
    for (const char* folder : searchPaths) engine::fileUtils().addSearchPath(folder);

    // Made only after the search folders are added, so that files looked up by bare name while it
    // is built can be found.
    engine::Scene* firstScene = Policy::createScene();
    engine::SettingsStore& store = engine::settingsStore();
    // Cleared before the banner request goes out, so that a true left in the store does not count
    // for this launch.
    store.setBool(settings_keys::isAdLoaded, false);
    store.setBool(settings_keys::unityAdLoaded, false);
    NDKHelper::SendMessageWithParams(host_messages::loadAdMobBanner, nullptr);
    director.runWithScene(firstScene);
    return true;
}

// Effects pause too: a looped one (drops, a heartbeat) would never end on its own. The process may
// be ended in the background without a word: settings kept in memory get one more try first.
void AppDelegate::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
    engine::SoundEngine& sound = engine::soundEngine();
    sound.pauseBackgroundMusic();
    sound.pauseAllEffects();
    engine::settingsStore().saveUnsavedValues();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::instance().startAnimation();
    engine::SoundEngine& sound = engine::soundEngine();
    sound.resumeBackgroundMusic();
    sound.resumeAllEffects();
}
