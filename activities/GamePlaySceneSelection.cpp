/*
 * Carries a tap on one of the hub's buttons to the scene of its activity. buildScene finds the
 * buttons and hangs the padlock, and runIntro lets them answer once the entrance has had its time.
 * From then on sceneTouchBegan ties a finger to the activity under it and, after a short wait,
 * hands the index to startActivity, which stores it and picks one of three ways out. That index is
 * shared by the node names, the finger holders, the stored level and the activities table, so
 * their order must stay the same.
 */
#include "activities/GamePlaySceneSelection.h"

#include <string>

#include "bridge/SettingsKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsAccess.h"
#include "frame/ActivityTable.h"
#include "screens/SceneMaker.h"

namespace {

constexpr const char* conversationLayout = "conversation.csb";
constexpr const char* heroineLayout = "char_girlA_dance_0.csb";
constexpr const char* selectionSound = "sounds/selection.mp3";
constexpr float introDelaySeconds = 0.1f;
constexpr float introSeconds = 1.5f;
constexpr float startDelaySeconds = 0.66f;
constexpr float lockLift = 10;

// Positions in the activities table below; they have to move with its entries.
constexpr int makeUpIndex = 3;
constexpr int stageIndex = 5;
// The activities in the order of the hub's buttons.
constexpr std::array<Destination, GamePlaySceneSelection::activityCount> activities{
    Destination::treatment, Destination::gym, Destination::hairSalon,
    Destination::makeUp,    Destination::dressUp, Destination::stage};

}  // namespace

GamePlaySceneSelection::GamePlaySceneSelection() : ActivityScene(activityValues(Destination::hub)) {}

engine::Scene* GamePlaySceneSelection::createScene() { return makeScreenScene<GamePlaySceneSelection>(); }

// Build --------------------------------------------------------------------------------------------

void GamePlaySceneSelection::resetState() {
    buttonsActive = false;
    leaving = false;
    activityFingers = {};
}

void GamePlaySceneSelection::buildScene() {
    conversation = layoutRoot->childByName("conversation");
    conversationTimeline = engine::Timeline::make(conversationLayout);
    conversationTimeline->runOn(conversation);
    heroines = {conversation->childByName("girl_0"), conversation->childByName("girl_1")};
    for (std::size_t index = 0; index < heroines.size(); ++index) {
        heroineTimelines[index] = engine::Timeline::make(heroineLayout);
        heroineTimelines[index]->runOn(heroines[index]);
    }
    for (int index = 0; index < activityCount; ++index) {
        activityButtons[index] = layoutRoot->childByName("level_" + std::to_string(index));
        activityLabels[index] = layoutRoot->childByName("num_" + std::to_string(index));
    }
    engine::Node* stageLabel = activityLabels[stageIndex];
    stageLock = engine::Sprite::make("lock.png");
    engine::Size labelSize = stageLabel->contentSize();
    // The padlock is the label's child, so this is measured in the label's own space: for a label
    // of 60 by 30 it lands at (30, 40).
    stageLock->setPosition(labelSize.width / 2, labelSize.height + lockLift);
    stageLabel->addChild(stageLock);
}

void GamePlaySceneSelection::collectData() {
    ActivityScene::collectData();
    // The null check covers a call that comes before buildScene has made the padlock.
    if (stageUnlocked && stageLock) stageLock->setVisible(false);
}

// Intro --------------------------------------------------------------------------------------------

void GamePlaySceneSelection::runIntro() {
    // The flag follows the clock and not the timeline's end, so an animation longer than 1.5 s
    // needs a larger introSeconds.
    runAction(engine::Sequence::make(engine::DelayTime::make(introDelaySeconds),
                                     engine::CallFunc::make([this] { layoutTimeline->play("inComing", false); }),
                                     engine::DelayTime::make(introSeconds),
                                     engine::CallFunc::make([this] { buttonsActive = true; })));
}

// Touches ------------------------------------------------------------------------------------------

// Two fingers on one activity start it once: twice would ask the host twice for the Stage's video.
bool GamePlaySceneSelection::sceneTouchBegan(engine::Touch& touch, engine::Vec2) {
    for (int index = 0; index < activityCount; ++index) {
        if (!buttonsActive) return true;
        engine::Vec2 point = touch.location();
        if (!activityButtons[index]->boxContainsWorldPoint(point) && !activityLabels[index]->boxContainsWorldPoint(point)) {
            continue;
        }
        engine::TouchHolder& finger = activityFingers[static_cast<std::size_t>(index)];
        // A hold by another finger rules out this activity alone; the loop goes on to the rest.
        if (finger.isHeld() && !finger.isHeldBy(touch)) continue;
        finger.take(touch);
        // The wait is an action of the scene, so stopAllActions in leaveForMakeUp drops any start
        // still waiting.
        runAction(engine::Sequence::make(engine::DelayTime::make(startDelaySeconds),
                                         engine::CallFunc::make([this, index] { startActivity(index); })));
    }
    return true;
}

void GamePlaySceneSelection::onTouchEnded(engine::Touch& touch) {
    // Holders are matched by touch and not by place, so a finger that slid off its button still
    // frees it.
    for (engine::TouchHolder& finger : activityFingers) finger.releaseBy(touch);
}

void GamePlaySceneSelection::startActivity(int index) {
    // Stored before the ways part, so the level is set even when the Stage only asks for its
    // video.
    engine::settingsStore().setInt(settings_keys::level, index);
    if (index == makeUpIndex) {
        leaveForMakeUp();
        return;
    }
    if (index != stageIndex) {
        leaveFor(activities[index], true);
        return;
    }
    leaveForStageOrAskForVideo();
}

// The make-up leaves with the interstitial asked for before the selection sound.
void GamePlaySceneSelection::leaveForMakeUp() {
    leaving = true;
    engine::Director::instance().eventDispatcher().removeAllListeners();
    stopAllActions();
    endVideoPause();
    stopAllEffect();
    loadInterAd(this, nullptr);
    playEffect(selectionSound, false);
    runScene(makeDestinationScene(Destination::makeUp));
}
