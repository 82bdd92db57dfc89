/*
 * Builds a small two-picture screen and turns its input into engine and host calls. createScene()
 * wraps a fresh screen in a scene; the directory entry and the "next" picture both go through it.
 * init() places the sprites and wires the listeners, whose touches end in tapped(). Entering takes
 * two steps: the banner request goes out in onEnter(), while the "ready" timer starts only once
 * the transition has finished.
 */
#include "tests/sim/TestScreen.h"

#include "bridge/NDKHelper.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/input/EventListeners.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/sound/SoundEngine.h"
#include "engine/storage/SettingsAccess.h"
#include "screens/ScreenDirectory.h"

namespace sim {
namespace {

constexpr engine::Vec2 homePosition{60, 560};
constexpr engine::Vec2 nextPosition{900, 560};
constexpr const char* homeSound = "sounds/selection.mp3";

engine::Director& director() { return engine::Director::instance(); }

}  // namespace

engine::Scene* TestScreen::createScene() {
    TestScreen* screen = engine::Node::make<TestScreen>();
    // No screen means no scene: the null goes to the caller, and tapped() checks for it before
    // replacing anything.
    if (!screen) return nullptr;
    engine::Scene* scene = engine::Node::make<engine::Scene>();
    scene->addChild(screen);
    return scene;
}

bool TestScreen::init() {
    if (!engine::Layer::init()) return false;
    home_ = engine::Sprite::make("home.png");
    home_->setPosition(homePosition);
    addChild(home_, 0, "home");
    next_ = engine::Sprite::make("next_btn.png");
    next_->setPosition(nextPosition);
    addChild(next_, 0, "next");

    touchListener_ = engine::TouchListener::make();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [](engine::Touch&) { return true; };
    // Converts the touch into this layer's space, where the sprites were positioned, so that
    // tapped() can compare it with their boxes.
    touchListener_->onTouchEnded = [this](engine::Touch& touch) { tapped(convertTouchToNodeSpace(touch)); };
    director().eventDispatcher().addListener(touchListener_, this);

    keyListener_ = engine::KeyListener::make();
    keyListener_->onKeyReleased = [](engine::KeyCode code) {
        if (code == engine::KeyCode::back) director().end(0);
    };
    director().eventDispatcher().addListener(keyListener_, this);
    return true;
}

void TestScreen::onEnter() {
    engine::Layer::onEnter();
    NDKHelper::SendMessageWithParams("loadAdMobBanner", nullptr);
}

void TestScreen::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    runAction(engine::Sequence::make(engine::DelayTime::make(readyDelaySeconds),
                                     engine::CallFunc::make([] { engine::log("ready"); })));
}

void TestScreen::tapped(engine::Vec2 location) {
    // "home" is tested first and returns, so a point inside both boxes would count for "home"
    // alone.
    if (home_->boundingBox().containsPoint(location)) {
        engine::soundEngine().playEffect(homeSound);
        engine::settingsStore().setBool("touchState", false);
        NDKHelper::SendMessageWithParams("showAd", nullptr);
        return;
    }
    if (next_->boundingBox().containsPoint(location)) {
        if (engine::Scene* scene = createScene()) director().replaceScene(scene, nextFadeSeconds);
    }
}

void registerTestScreen(ScreenDirectory& registry) { registry.registerScreen("TestScreen", &TestScreen::createScene); }

}  // namespace sim
