/*
 * Prepares a launch in two stages. While the scene is built, init drops the cached textures and
 * overwrites the launch settings with fixed values, so what an earlier run stored under those keys
 * is lost. Once the arrival transition has ended, a short delay runs and the screen directory is
 * asked for the next scene by name.
 */
#include "app/Policy.h"

#include "bridge/SettingsKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/files/TextureCache.h"
#include "engine/storage/SettingsAccess.h"
#include "screens/SceneMaker.h"
#include "screens/ScreenDirectory.h"

namespace {

constexpr float splashDelaySeconds = 0.4f;

// Launch values written in this order on every launch.
void resetLaunchSettings() {
    engine::SettingsStore& store = engine::settingsStore();
    store.setBool(settings_keys::scaleY, false);
    store.setInt(settings_keys::adData, 0);
    store.setBool(settings_keys::soundState, true);
    store.setBool(settings_keys::effectState, true);
    store.setBool(settings_keys::firstStart, true);
    store.setBool(settings_keys::touchState, true);
    store.setBool(settings_keys::bannerAllowed, false);
    // These three are starting values only: mainAd::onRulesReply overwrites each one for which the
    // stored promotion rules have a field.
    store.setInt(settings_keys::useCase, 2);
    store.setInt(settings_keys::load, 5);
    store.setInt(settings_keys::show, 1);
}

}  // namespace

engine::Scene* Policy::createScene() { return makeScreenScene<Policy>(); }

bool Policy::init() {
    if (!loadAd::init()) return false;
    engine::textureCache().removeAllTextures();
    resetLaunchSettings();
    return true;
}

void Policy::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    // The delay starts after this scene's own transition, so the two scene changes do not overlap.
    runAction(engine::Sequence::make(engine::DelayTime::make(splashDelaySeconds),
                                     engine::CallFunc::make([this] { runScene(screenDirectory().makeScreen("Splash")); })));
}
