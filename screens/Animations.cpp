/*
 * Keeps the touch lock in the shared settings store instead of a member, so that screen objects
 * see the same lock, and sends both scene-change methods through one director call.
 */
#include "screens/Animations.h"

#include "bridge/SettingsKeys.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsAccess.h"

namespace {

constexpr float sceneFadeSeconds = 0.5f;

}  // namespace

Animations::Animations() { enableSceneTouch(); }

void Animations::enableSceneTouch() { engine::settingsStore().setBool(settings_keys::touchState, true); }

void Animations::disableSceneTouch() { engine::settingsStore().setBool(settings_keys::touchState, false); }

// A store without the flag counts as open.
bool Animations::isSceneTouchEnable() const { return engine::settingsStore().getBool(settings_keys::touchState, true); }

void Animations::runScene(engine::Scene* scene) { engine::Director::instance().replaceScene(scene, sceneFadeSeconds); }

void Animations::runWithInterScene(engine::Scene* scene) { runScene(scene); }
