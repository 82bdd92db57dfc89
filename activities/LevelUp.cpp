#include "activities/LevelUp.h"

#include <cstdlib>

#include "bridge/HostMessages.h"
#include "bridge/NDKHelper.h"
#include "bridge/SettingsKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsAccess.h"
#include "screens/Destinations.h"

namespace {

constexpr const char* popupLayout = "sceneEnd_0.csb";
constexpr const char* selectionSound = "sounds/selection.mp3";
constexpr const char* rewardSound = "congratulation.mp3";

// The show: the panel comes in, the wheel turns, the reward pops up with its sound, then the
// buttons answer (9.96 s in all).
constexpr float wheelDelaySeconds = 0.5f;
constexpr float wheelTurnSeconds = 7.16f;
constexpr float rewardSoundDelaySeconds = 0.3f;
constexpr float buttonsDelaySeconds = 2.0f;

}  // namespace

LevelUp* LevelUp::createLevelUp(engine::Menu* menu, engine::Layer* layer, int number) {
    return create(menu, layer, number);
}

LevelUp* LevelUp::create(engine::Menu* menu, engine::Layer* layer, int number) {
    auto popup = std::make_unique<LevelUp>();
    if (!popup->init(menu, layer, number)) return nullptr;
    return static_cast<LevelUp*>(engine::autoreleasePool().adopt(std::move(popup)));
}

engine::Scene* LevelUp::createScene() {
    LevelUp* popup = create(nullptr, nullptr, stageNumber);
    if (!popup) return nullptr;
    engine::Scene* scene = engine::Node::make<engine::Scene>();
    scene->addChild(popup);
    popup->showGameEnd();
    return scene;
}

std::string LevelUp::smallRewardPath(int reward) { return "scenes/reward/Item_" + std::to_string(reward) + ".png"; }

std::string LevelUp::largeRewardPath(int reward) { return "scenes/reward/bItem_" + std::to_string(reward) + ".png"; }

// Build --------------------------------------------------------------------------------------------

bool LevelUp::init(engine::Menu*, engine::Layer* layer, int number) {
    if (!Animations::init()) return false;
    ownerLayer = layer;
    popupNumber = number;
    touchListener = listenToTouches(true);
    touchActive = false;

    popupRoot = engine::loadLayout(popupLayout);
    popupTimeline = engine::Timeline::make(popupLayout);
    popupTimeline->runOn(popupRoot);
    addChild(popupRoot);

    rewardUsed = {};
    rewardPicture = popupRoot->childByName<engine::Sprite>("rItem");
    engine::Node* wheel = popupRoot->childByName("bg")->childByName("circle");
    for (int slot = 0; slot < rewardCount; ++slot) {
        rewardSlots[static_cast<std::size_t>(slot)] = wheel->childByName<engine::Sprite>("item_" + std::to_string(slot));
    }
    dealWheel();

    homeButton = popupRoot->childByName("home");
    nextButton = popupRoot->childByName("next_btn");
    replayButton = popupRoot->childByName("replay");
    captureButton = popupRoot->childByName<engine::Sprite>("capture");
    return true;
}

// Each reward once, in a random order; the reward won is the one in slot 0.
void LevelUp::dealWheel() {
    for (int slot = 0; slot < rewardCount; ++slot) {
        int reward = std::rand() % rewardCount;
        while (rewardUsed[static_cast<std::size_t>(reward)]) reward = std::rand() % rewardCount;
        rewardUsed[static_cast<std::size_t>(reward)] = true;
        slotRewards[static_cast<std::size_t>(slot)] = reward;
        if (slot == 0) rewardPicture->setTexture(largeRewardPath(reward));
        rewardSlots[static_cast<std::size_t>(slot)]->setTexture(smallRewardPath(reward));
    }
}

// Show ---------------------------------------------------------------------------------------------

void LevelUp::showGameEnd() {
    runAction(engine::Sequence::make(
        engine::CallFunc::make([this] { popupTimeline->play("inComing", false); }),
        engine::DelayTime::make(wheelDelaySeconds), engine::CallFunc::make([this] { popupTimeline->play("rotate", false); }),
        engine::DelayTime::make(wheelTurnSeconds),
        engine::CallFunc::make([this] { popupTimeline->play("popInGame", false); }),
        engine::DelayTime::make(rewardSoundDelaySeconds), engine::CallFunc::make([this] { playEffect(rewardSound, false); }),
        engine::DelayTime::make(buttonsDelaySeconds), engine::CallFunc::make([this] {
            touchActive = true;
            NDKHelper::SendMessageWithParams(host_messages::loadAdMobInterstitialPro, nullptr);
        })));
}

// Touch began --------------------------------------------------------------------------------------

// The panel flies in and the owner may be squeezed for the banner, so the buttons are tested
// against their boxes in world space. While the owner hides the popup for a photo, the photo
// popup's buttons lie where its buttons would be: a hidden popup answers nothing.
bool LevelUp::onTouchBegan(engine::Touch& touch) {
    if (!touchActive || !isVisible()) return false;
    engine::Vec2 point = touch.location();
    playEffect(selectionSound, false);
    // The next button would lead nowhere after the Stage; it goes home like the home button.
    if (homeButton->boxContainsWorldPoint(point) || nextButton->boxContainsWorldPoint(point)) {
        goHome();
    } else if (replayButton->boxContainsWorldPoint(point)) {
        replay();
    }
    return false;
}

void LevelUp::goHome() {
    engine::Director::instance().eventDispatcher().removeAllListeners();
    engine::settingsStore().setInt(settings_keys::cLevel, popupNumber == stageNumber ? 0 : popupNumber);
    runScene(makeDestinationScene(Destination::hub));
}

void LevelUp::replay() {
    engine::Director::instance().eventDispatcher().removeAllListeners();
    runScene(makeDestinationScene(Destination::stage));
}
