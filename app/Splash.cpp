/*
 * Clears the promotion state, then drives a progress bar that follows a timer and not any real
 * loading work. init builds the layout and takes the first step at once; each later step is queued
 * by the one before it through a delayed action. The touch lock closed by showLoading stays closed
 * until finishLoading, which runs once, when the bar is full.
 */
#include "app/Splash.h"

#include "bridge/SettingsKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/files/TextureCache.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/LoadingBar.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsAccess.h"
#include "screens/Destinations.h"
#include "screens/SceneMaker.h"

namespace {

constexpr const char* loadingLayout = "loadingSc.csb";
constexpr const char* progressBarName = "LoadingBar_0";
constexpr const char* titleSparkleFile = "Adloading/title.plist";
constexpr engine::Vec2 titleSparklePosition{480, 426};
constexpr int loadingZOrder = 20;
constexpr int titleSparkleZOrder = 2;
// From an empty bar, step 66 reaches 99 and step 67 fills it. The first step has no delay, so this
// takes about 66 * 0.1 = 6.6 seconds.
constexpr float stepPercent = 1.5f;
constexpr float stepSeconds = 0.1f;
constexpr float fullPercent = 100;
// Marks an empty promotion cache.
constexpr const char* emptyCache = "NULL";

// Promotion state written in this order on every launch.
void resetPromotionCache() {
    engine::SettingsStore& store = engine::settingsStore();
    // mainAd compares these texts with its own copy of the marker, so both constants must keep the
    // same spelling.
    store.setString(settings_keys::rulesMetaResponce, emptyCache);
    store.setString(settings_keys::rulesExitMetaResponce, emptyCache);
    store.setString(settings_keys::exitImagePath, emptyCache);
    store.setString(settings_keys::adImagePath, emptyCache);
    store.setString(settings_keys::newImagePath, emptyCache);
    store.setBool(settings_keys::laodingImages, true);
    // mainAd::init reads these three flags once to decide which pictures it may show, so they must
    // be reset before the main menu is built.
    store.setBool(settings_keys::downloadAdImageComplete, false);
    store.setBool(settings_keys::downloadExitImageComplete, false);
    store.setBool(settings_keys::downloadThumbImageComplete, false);
}

}  // namespace

engine::Scene* Splash::createScene() { return makeScreenScene<Splash>(); }

bool Splash::init() {
    if (!loadAd::init()) return false;
    engine::textureCache().removeAllTextures();
    resetPromotionCache();
    showLoading();
    return true;
}

void Splash::showLoading() {
    disableSceneTouch();
    setSceneScale(this);
    loadingRoot = engine::loadLayout(loadingLayout);
    loadingTimeline = engine::Timeline::make(loadingLayout);
    loadingTimeline->runOn(loadingRoot);
    addChild(loadingRoot, loadingZOrder);
    // The bar has to be found before makeLoad runs at the end of this method, since makeLoad uses
    // it without a check.
    progressBar = loadingRoot->childByName<engine::LoadingBar>(progressBarName);
    titleSparkle = engine::ParticleSystem::make(titleSparkleFile);
    titleSparkle->setPosition(titleSparklePosition);
    loadingRoot->addChild(titleSparkle, titleSparkleZOrder);
    titleSparkle->resetSystem();
    makeLoad();
}

void Splash::makeLoad() {
    progressBar->setPercent(progressBar->percent() + stepPercent);
    // At or past full: a bar that starts off the step grid still ends.
    if (progressBar->percent() < fullPercent) {
        // Queues just one further step, so there is never more than one pending and the chain ends
        // by itself when the bar is full.
        runAction(engine::Sequence::make(engine::DelayTime::make(stepSeconds), engine::CallFunc::make([this] { makeLoad(); })));
        return;
    }
    // A bar that is full at the build waits until the splash is on screen, so that the splash's own
    // arrival does not replace the main menu.
    if (!isRunning()) {
        // The action is queued on a scene that is not yet running, which puts finishLoading off
        // until actions of this scene are processed.
        runAction(engine::CallFunc::make([this] { finishLoading(); }));
        return;
    }
    finishLoading();
}

void Splash::finishLoading() {
    enableSceneTouch();
    // Listeners go before the next scene is made, because the main menu's own listeners may be
    // registered while it is built and would be removed as well.
    engine::Director::instance().eventDispatcher().removeAllListeners();
    runScene(makeDestinationScene(Destination::mainMenu));
}
