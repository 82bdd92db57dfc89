/*
 * Takes the player through dressing the stage, filling slots with dance moves, watching the show
 * and, after two replays, the level end. No single variable holds the phase: it is read from the
 * panels' current animations, the slots' filled states, stopDance and showCount. sceneTouchBegan
 * routes a touch by these to the press and touch methods, which raise busy while one panel gives
 * way to the next. The show drives itself: dance starts danceSlotsFrom, whose delayed steps follow
 * one another and then call dance again, until pressReplay sets stopDance. The second replay makes
 * the next dance call lead to endLevel.
 */
#include "activities/GamePlaySceneStage.h"

#include <algorithm>
#include <cstdlib>

#include "activities/LevelUp.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseAction.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "frame/ActivityTable.h"
#include "frame/ItemTable.h"
#include "screens/SceneMaker.h"

namespace {

using engine::Vec2;

constexpr const char* stageLayout = "dance.csb";
constexpr const char* costumeLayout = "stageBtn.csb";
constexpr const char* danceLayout = "danceBtn.csb";
constexpr const char* dancerFrameLayout = "dancing.csb";
constexpr const char* dancerLayout = "char_girlA_dance_0.csb";
constexpr const char* backdropLayout = "underPar.csb";

// Scene particles, in the order of the scene's row of the activity table.
constexpr int stageSparkleParticle = 2, magicParticle = 3, heartsParticle = 4;

// The dance bar's animations: in, and away when the show starts.
constexpr const char* danceBarComing = "inComing";
constexpr const char* danceBarGoing = "outGoing";
constexpr const char* costumePanelGoing = "outGoing";

constexpr float introWaitSeconds = 2;
constexpr float firstStepSoundSeconds = 0.8333f;
constexpr float stepSoundSeconds = 0.33f;
constexpr int laterStepSounds = 3;
constexpr float panelChangeSeconds = 0.3f;
constexpr float categoryBusySeconds = 0.5f;
constexpr float innerFadeSeconds = 0.3f;
constexpr float flashHoldSeconds = 0.2f;
constexpr float tickSeconds = 0.2f;
constexpr float slotSeconds = 0.3f;
// Part of the busy time below and not added to it, so it must stay no longer than gridBusySeconds.
constexpr float gridHideSeconds = 0.33f;
constexpr float gridBusySeconds = 0.5f;
constexpr float moveSeconds = 3;
constexpr float levelEndDelaySeconds = 1;
constexpr int levelUpZOrder = 20;

constexpr float goOnScale = 0.6f;
constexpr float startScale = 0.6f;
constexpr float replayScale = 0.7f;
constexpr float slotCrossScale = 0.8f;
// A tick or a button below this scale counts as not shown.
constexpr float chosenTickScale = 0.5f;
constexpr float shownButtonScale = 0.3f;
// Replays after which the replay and photo buttons are no longer offered again.
constexpr int lastOfferingShow = 1;
constexpr int lastShow = 2;

// The replay button bobs: up and down 7 points in 0.6 s, then rests 3 s.
constexpr Vec2 replayBob{0, 7};
constexpr float replayBobSeconds = 0.3f;
constexpr float replayRestSeconds = 3;

constexpr int speechCount = 4;
constexpr int cheerCount = 6;
constexpr int chimeCount = 3;

// Scale actions carry this tag, so that a new one replaces the last without stopping a button's
// other actions (the replay button's bob).
constexpr int scaleActionTag = 71;
// The steps of the running dance.
constexpr int danceActionTag = 72;

// A node below `root` by name, depth first; a missing one is logged and stood in for.
template <typename Found = engine::Node>
Found* part(engine::Node* root, const std::string& name) {
    if (engine::Node* found = root->findDescendant(name)) return static_cast<Found*>(found);
    return root->childByName<Found>(name);
}

// A scale still running would overwrite the new value on its next frame, so it is stopped first.
void scaleNow(engine::Node* node, float scale) {
    node->stopActionsByTag(scaleActionTag);
    node->setScale(scale);
}

void scaleTo(engine::Node* node, float seconds, float scale) {
    node->stopActionsByTag(scaleActionTag);
    node->runAction(engine::easeCubicInOut(engine::ScaleTo::make(seconds, scale)))->setTag(scaleActionTag);
}

engine::Node* tickOf(engine::Node* button) { return button->childByName("tick"); }
engine::Node* innerOf(engine::Node* button) { return button->childByName("inner"); }
engine::Sprite* pictureOf(engine::Node* slot) { return slot->childByName<engine::Sprite>("spri"); }
engine::Node* crossOf(engine::Node* slot) { return slot->childByName("cros"); }

// numbered("stage/d_", 3, ".png") gives "stage/d_3.png".
std::string numbered(const char* prefix, int number, const char* suffix = "") {
    return prefix + std::to_string(number) + suffix;
}

}  // namespace

// panel is handed flight, and members are built in the order the class declares them, so flight
// belongs before panel there. The Stage needs a row in both item tables, since the lookups are
// dereferenced as they come.
GamePlaySceneStage::GamePlaySceneStage()
    : ActivityScene(activityValues(Destination::stage)),
      flight(*itemDeliveryValues(Destination::stage), *this),
      panel(*itemPanelValues(Destination::stage), *this, flight) {}

engine::Scene* GamePlaySceneStage::createScene() { return makeScreenScene<GamePlaySceneStage>(); }

std::string GamePlaySceneStage::movePicture(int move) { return numbered("stage/d_", move, ".png"); }

// Build --------------------------------------------------------------------------------------------

void GamePlaySceneStage::resetState() {
    categoryDone = {};
    // -1 stands for no move. danceChoice and slotFilled change together in chooseMove and
    // touchSlot: a slot holds a valid move exactly when it is filled.
    danceChoice.fill(-1);
    slotFilled = {};
    showCount = 0;
    stopDance = false;
    busy = false;
    panel.currentGroup = -1;
}

void GamePlaySceneStage::buildScene() {
    stageSparkle = particles[stageSparkleParticle];
    magic = particles[magicParticle];
    hearts = particles[heartsParticle];
    lightsTimeline = engine::Timeline::make(stageLayout);
    for (int category = 0; category < categoryCount; ++category) {
        itemTargets[static_cast<std::size_t>(category)] = layoutRoot->childByName<engine::Sprite>(numbered("item_", category));
    }
    for (int effect = 0; effect < 2; ++effect) {
        engine::ParticleSystem* falling = layoutRoot->childByName<engine::ParticleSystem>(numbered("partFall_", effect));
        // Stopped here so that toggleFallingEffect finds the effect inactive on the first touch
        // and starts it.
        falling->stopSystem();
        fallingEffects[static_cast<std::size_t>(effect)] = falling;
    }

    costumePanel = layoutRoot->childByName("stageBtn");
    costumeTimeline = engine::Timeline::make(costumeLayout);
    costumeTimeline->runOn(costumePanel);
    for (int category = 0; category < categoryCount; ++category) {
        categoryButtons[static_cast<std::size_t>(category)] = costumePanel->childByName(numbered("btn_", category));
    }
    goOnButton = costumePanel->childByName("tickBtn");
    panel.build(costumePanel);
    // Has each delivery pass through landItem, which adds the sounds before it gives the item back
    // to flight.
    flight.setApplyStep([this](const DeliveredItem& item) { landItem(item); });

    dancePanel = layoutRoot->childByName("danceBtn");
    danceTimeline = engine::Timeline::make(danceLayout);
    danceTimeline->runOn(dancePanel);
    // The first moveCount buttons are dance moves; those after them switch the falling effects.
    for (int button = 0; button < moveButtonCount; ++button) {
        moveButtons[static_cast<std::size_t>(button)] = part(dancePanel, numbered("btn_", button));
    }
    for (int slot = 0; slot < slotCount; ++slot) moveSlots[static_cast<std::size_t>(slot)] = part(dancePanel, numbered("opt_", slot));
    startButton = part(dancePanel, "tickBtn");
    replayButton = part(dancePanel, "replay");
    // The two moves cancel out, so the button does not drift however often they repeat. The easing
    // lies over the whole round of 3.6 s and not over each step. The bob also runs while the
    // button is scaled away.
    replayButton->runAction(engine::RepeatForever::make(engine::easeExponentialInOut(
        engine::Sequence::make(engine::MoveBy::make(replayBobSeconds, replayBob),
                               engine::MoveBy::make(replayBobSeconds, Vec2{-replayBob.x, -replayBob.y}),
                               engine::DelayTime::make(replayRestSeconds)))));

    dancerFrame = layoutRoot->childByName("dancing");
    dancerFrameTimeline = engine::Timeline::make(dancerFrameLayout);
    dancerFrameTimeline->runOn(dancerFrame);
    backdrops = {dancerFrame->childByName("underPar"), dancerFrame->childByName("underPar_0")};
    for (std::size_t index = 0; index < backdrops.size(); ++index) {
        backdropTimelines[index] = engine::Timeline::make(backdropLayout);
        backdropTimelines[index]->runOn(backdrops[index]);
        backdropTimelines[index]->play("ani", true);
    }
    heroine = backdrops[0]->childByName("mainGirl");
    secondDancer = backdrops[1]->childByName("mainGirl");
    heroineTimeline = engine::Timeline::make(dancerLayout);
    heroineTimeline->runOn(heroine);
    secondDancerTimeline = engine::Timeline::make(dancerLayout);
    secondDancerTimeline->runOn(secondDancer);
    setSceneScale(this);
}

// Entered and intro --------------------------------------------------------------------------------

void GamePlaySceneStage::onEnter() {
    ActivityScene::onEnter();
    lightsTimeline->runOn(layoutRoot);
}

void GamePlaySceneStage::runIntro() {
    playBreathing();
    lightsTimeline->play("moveLight", true);
    auto stepSound = [this] { playEffect("move_sound.mp3", false); };
    engine::FiniteActions steps;
    steps.push_back(engine::DelayTime::make(introWaitSeconds));
    steps.push_back(engine::CallFunc::make([this] {
        costumeTimeline->play("inComing", false);
        playEffect("jump_0.mp3", false);
    }));
    // The step sounds fall at about 2.83, 3.16, 3.49 and 3.82 s, counted from the start of the
    // intro.
    steps.push_back(engine::DelayTime::make(firstStepSoundSeconds));
    steps.push_back(engine::CallFunc::make(stepSound));
    for (int sound = 0; sound < laterStepSounds; ++sound) {
        steps.push_back(engine::DelayTime::make(stepSoundSeconds));
        steps.push_back(engine::CallFunc::make(stepSound));
    }
    runAction(std::make_unique<engine::Sequence>(std::move(steps)));
}

void GamePlaySceneStage::playBreathing() {
    // Both dancers get the same animation in the same call, here and in playMove, which keeps them
    // in step.
    heroineTimeline->play("breathing", true);
    secondDancerTimeline->play("breathing", true);
}

// Touch began --------------------------------------------------------------------------------------

// Under the level-up only its photo button and the photo popup answer: the Stage's own buttons
// (its hidden home among them) lie under the popup.
bool GamePlaySceneStage::onTouchBegan(engine::Touch& touch) {
    if (levelUp) return levelEndTouchBegan(touch);
    return ActivityScene::onTouchBegan(touch);
}

// The popup's photo button flies in with the popup, so it is tested against its box in world
// space; it answers once the popup's own buttons do.
bool GamePlaySceneStage::levelEndTouchBegan(engine::Touch& touch) {
    // False on every path: the buttons act on the press itself, so no touch needs following to its
    // end.
    if (!isSceneTouchEnable() || !levelUp->touchActive) return false;
    Vec2 point = touch.location();
    if (!photo.keepsHidden(captureButton) && captureButton->boxContainsWorldPoint(point)) {
        pressCapture();
        return false;
    }
    photo.popupTouchBegan(point);
    return false;
}

// Buttons, categories, moves and slots are tested against their boxes in world space: the panels
// move in and out.
bool GamePlaySceneStage::sceneTouchBegan(engine::Touch& touch, Vec2) {
    Vec2 point = touch.location();
    bool costumesShown = costumePanelAnswers();
    if (costumesShown && goOnButton->boxContainsWorldPoint(point)) {
        pressGoOn();
        return false;
    }
    bool barIn = danceBarIn();
    if (barIn && startButton->boxContainsWorldPoint(point)) {
        pressStart();
        return false;
    }
    if (!photo.keepsHidden(replayButton) && replayButton->boxContainsWorldPoint(point)) {
        pressReplay();
        return false;
    }
    // Categories, moves and slots are walked by one index. A category that answers ends the touch;
    // a move button or slot does not, and the loop runs on.
    for (int index = 0; index < moveButtonCount; ++index) {
        if (costumesShown && index < moveCount && touchCategory(index, point)) return false;
        if (!barIn) continue;
        touchMoveButton(index, point);
        if (index < slotCount) touchSlot(index, point);
    }
    if (costumesShown) {
        touchLights(point);
        chooseThumbnail(point);
    }
    return true;
}

// While the bar slides its buttons and slots are still on screen, but what they answer must wait
// for it to be in: a slot emptied or a start pressed as it leaves would change the show under way.
bool GamePlaySceneStage::danceBarIn() const {
    // False before go-on, when the way in has not been played, false during the slide in, true
    // once it has ended, and false again from pressStart, which plays the way out.
    return danceTimeline->currentAnimation() == danceBarComing && !danceTimeline->isPlaying();
}

// Sent out by the go-on button, the costume panel answers nothing more: a category touched as it
// slides out would play its grid in place of the way out and bring the panel back over the dance.
bool GamePlaySceneStage::costumePanelAnswers() const {
    return !photo.keepsHidden(costumePanel) && costumeTimeline->currentAnimation() != costumePanelGoing;
}

// The show has started; the bar's buttons stay touchable until it has gone.
bool GamePlaySceneStage::danceBarLeaving() const {
    return danceTimeline->currentAnimation() == danceBarGoing && danceTimeline->isPlaying();
}

void GamePlaySceneStage::busyFor(float seconds) {
    busy = true;
    runAction(engine::Sequence::make(engine::DelayTime::make(seconds), engine::CallFunc::make([this] { busy = false; })));
}

void GamePlaySceneStage::pressGoOn() {
    // Set at once, which also ends a scale-up that completeCategory may still have running.
    scaleNow(goOnButton, 0);
    costumeTimeline->play(costumePanelGoing, false);
    dancerFrameTimeline->play("onStart", false);
    heroine->setVisible(true);
    magic->resetSystem();
    hearts->resetSystem();
    busy = true;
    // The bar starts in 0.3 s after the panel starts out. busy ends as the bar begins to move;
    // from there danceBarIn holds its buttons back until it has arrived.
    runAction(engine::Sequence::make(engine::DelayTime::make(panelChangeSeconds), engine::CallFunc::make([this] {
                                         danceTimeline->play(danceBarComing, false);
                                         busy = false;
                                     })));
}

void GamePlaySceneStage::pressStart() {
    scaleNow(startButton, 0);
    danceTimeline->play(danceBarGoing, false);
    dancerFrameTimeline->play("dance_0", true);
    hearts->resetSystem();
    busy = true;
    runAction(engine::Sequence::make(engine::DelayTime::make(panelChangeSeconds), engine::CallFunc::make([this] {
                                         // Cleared only after the wait: a step of the earlier show
                                         // that comes due within these 0.3 s still finds it set
                                         // and ends there.
                                         stopDance = false;
                                         // What is left of an earlier show's steps must not dance beside this one.
                                         stopActionsByTag(danceActionTag);
                                         dance();
                                         busy = false;
                                     })));
}

void GamePlaySceneStage::pressReplay() {
    scaleNow(replayButton, 0);
    scaleNow(captureButton, 0);
    // Counts replays and not rounds; a show that loops on by itself leaves it as it is.
    ++showCount;
    // Ends the looping dance_0 that pressStart set going.
    dancerFrameTimeline->play("base", false);
    playBreathing();
    danceTimeline->play(danceBarComing, false);
    hearts->resetSystem();
    busy = true;
    // The waiting step is not removed here: it sees the flag when its time comes and starts no
    // further move.
    stopDance = true;
    runAction(engine::Sequence::make(engine::DelayTime::make(panelChangeSeconds), engine::CallFunc::make([this] {
                                         busy = false;
                                         // Shown without looking at the slots: they answer only
                                         // while the bar is in, so the moves that allowed the last
                                         // start are still there.
                                         scaleNow(startButton, startScale);
                                     })));
}

// A category is chosen only while its button is shown and under the touch.
bool GamePlaySceneStage::touchCategory(int category, Vec2 point) {
    engine::Node* button = categoryButtons[static_cast<std::size_t>(category)];
    if (!button->isVisible() || !button->boxContainsWorldPoint(point)) return false;
    // Has to be set before gridFun, which shows the page of the current group.
    panel.currentGroup = category;
    busyFor(categoryBusySeconds);
    for (engine::Node* each : categoryButtons) {
        // A fade still running would raise the opacity again after it is set to 0.
        innerOf(each)->stopAllActions();
        innerOf(each)->setOpacity(0);
    }
    innerOf(button)->runAction(engine::FadeIn::make(innerFadeSeconds));
    costumeTimeline->play("gridIn", false);
    gridFun();
    playEffect("selection.mp3", false);
    return true;
}

void GamePlaySceneStage::touchMoveButton(int button, Vec2 point) {
    engine::Node* node = moveButtons[static_cast<std::size_t>(button)];
    if (!node->boxContainsWorldPoint(point)) return;
    // Button moveCount + 1, for example, switches falling effect 1.
    if (button >= moveCount) {
        toggleFallingEffect(button - moveCount);
        return;
    }
    // A shown tick means the move already sits in a slot, so a move can be danced only once a
    // round.
    if (tickOf(node)->scaleX() >= chosenTickScale) return;
    chooseMove(button);
}

void GamePlaySceneStage::chooseMove(int move) {
    engine::Node* button = moveButtons[static_cast<std::size_t>(move)];
    // Comes before the search for a slot, so the button flashes even when all slots are full.
    innerOf(button)->runAction(engine::Sequence::make(engine::FadeIn::make(innerFadeSeconds),
                                                      engine::DelayTime::make(flashHoldSeconds),
                                                      engine::FadeOut::make(innerFadeSeconds)));
    // Moves go to the first gap and not to the end: if slot 0 is emptied while slot 1 is filled,
    // the next move goes to slot 0.
    auto empty = std::find(slotFilled.begin(), slotFilled.end(), false);
    if (empty == slotFilled.end()) return;
    std::size_t slot = static_cast<std::size_t>(empty - slotFilled.begin());
    scaleNow(startButton, startScale);
    slotFilled[slot] = true;
    pictureOf(moveSlots[slot])->setTexture(movePicture(move));
    // Set at once because touchMoveButton reads this scale: a growing tick would stay below 0.5
    // for a while, and a second touch could put the move into another slot.
    scaleNow(tickOf(button), 1);
    danceChoice[slot] = move;
    scaleTo(crossOf(moveSlots[slot]), slotSeconds, slotCrossScale);
    scaleTo(pictureOf(moveSlots[slot]), slotSeconds, 1);
}

void GamePlaySceneStage::toggleFallingEffect(int effect) {
    engine::ParticleSystem* falling = fallingEffects[static_cast<std::size_t>(effect)];
    engine::Node* tick = tickOf(moveButtons[static_cast<std::size_t>(moveCount + effect)]);
    // The particle system itself holds the state and the tick follows it. This tick may therefore
    // grow and shrink gradually: touchMoveButton branches off before it reads a scale.
    if (falling->isActive()) {
        scaleTo(tick, tickSeconds, 0);
        falling->stopSystem();
        return;
    }
    falling->resetSystem();
    scaleTo(tick, tickSeconds, 1);
}

// Whether a slot holds a move is its filled state, not the scale of its picture, which the layout
// sets and an animation may still be changing.
void GamePlaySceneStage::touchSlot(int slot, Vec2 point) {
    std::size_t at = static_cast<std::size_t>(slot);
    if (!slotFilled[at] || !moveSlots[at]->boxContainsWorldPoint(point)) return;
    // Needs danceChoice before it is set to -1 below. The tick goes at once, so the move can be
    // chosen again straight away.
    scaleNow(tickOf(moveButtons[static_cast<std::size_t>(danceChoice[at])]), 0);
    scaleTo(crossOf(moveSlots[at]), slotSeconds, 0);
    scaleTo(pictureOf(moveSlots[at]), slotSeconds, 0);
    danceChoice[at] = -1;
    slotFilled[at] = false;
    // Hidden first, then brought back if another slot still holds a move; filled slots keep their
    // places.
    scaleNow(startButton, 0);
    showStartButtonIfChosen();
}

void GamePlaySceneStage::showStartButtonIfChosen() {
    if (std::find(slotFilled.begin(), slotFilled.end(), true) != slotFilled.end()) scaleNow(startButton, startScale);
}

void GamePlaySceneStage::touchLights(Vec2 point) {
    engine::Node* button = categoryButtons[lightsCategory];
    if (!button->isVisible() || !button->boxContainsWorldPoint(point)) return;
    lightsTimeline->play("moveLight", true);
    // No item is flown in for the lights here: the touch shows them and completes the category
    // directly.
    itemTargets[lightsCategory]->setVisible(true);
    completeCategory(lightsCategory);
}

void GamePlaySceneStage::completeCategory(int category) {
    categoryDone[static_cast<std::size_t>(category)] = true;
    scaleTo(tickOf(categoryButtons[static_cast<std::size_t>(category)]), tickSeconds, 1);
    // Tested on every completion, so the categories may be done in any order; repeating one leaves
    // the marks as they are.
    if (std::find(categoryDone.begin(), categoryDone.end(), false) == categoryDone.end()) {
        scaleTo(goOnButton, tickSeconds, goOnScale);
    }
}

// Items ---------------------------------------------------------------------------------------------

void GamePlaySceneStage::chooseThumbnail(Vec2 point) {
    std::optional<ItemChoice> choice = panel.thumbnailAt(point);
    if (!choice) return;
    playEffect("selectitem.mp3", false);
    panel.selectedItemPath = panel.itemPath(choice->group, choice->index);
    playEffect(numbered("stage-show/speaking/", std::rand() % speechCount, ".mp3"), false);
    updateTexture(choice->group, panel.selectedItemPath, choice->thumbnail,
                  itemTargets[static_cast<std::size_t>(choice->group)], choice->index);
    // Last, so that the item is sent off while the chosen thumbnail is still in place; gridFunOut
    // hides the thumbnails a moment later.
    gridFunOut();
}

void GamePlaySceneStage::updateTexture(int group, const std::string& path, engine::Node* thumbnail,
                                       engine::Sprite* target, int index) {
    flight.updateTexture(group, path, thumbnail, target, index);
    stageSparkle->resetSystem();
    magic->resetSystem();
    // The category counts as done when the item is sent off; it does not wait for landItem.
    completeCategory(group);
}

void GamePlaySceneStage::landItem(const DeliveredItem& item) {
    playEffect(numbered("nEx_", std::rand() % cheerCount, ".mp3"), false);
    playEffect(numbered("sounds/success_", std::rand() % chimeCount, ".mp3"), false);
    flight.land(item);
}

void GamePlaySceneStage::gridFun() { panel.gridFun(); }

void GamePlaySceneStage::gridFunOut() {
    costumeTimeline->play("gridOut", false);
    busy = true;
    // Thumbnails go at 0.33 s, once the grid has had time to leave, and busy ends at 0.5 s: the
    // second wait is the remaining 0.17 s.
    runAction(engine::Sequence::make(engine::DelayTime::make(gridHideSeconds),
                                     engine::CallFunc::make([this] { panel.hideThumbnails(); }),
                                     engine::DelayTime::make(gridBusySeconds - gridHideSeconds),
                                     engine::CallFunc::make([this] { busy = false; })));
}

// The show ------------------------------------------------------------------------------------------

void GamePlaySceneStage::dance() {
    playPraise();
    // showCount is 0 in the first show and 1 and 2 after the replays. So the start after the
    // second replay dances no move: it leads to the level end after 1 s. Counting on to 3 keeps
    // this branch from being taken again.
    if (showCount == lastShow) {
        showCount = lastShow + 1;
        disableSceneTouch();
        runAction(engine::Sequence::make(engine::DelayTime::make(levelEndDelaySeconds),
                                         engine::CallFunc::make([this] { endLevel(); })));
        return;
    }
    if (stopDance) return;
    // dance runs again after each round, and the scale test keeps a button that is already shown
    // from growing anew. Both buttons are offered while showCount is 0 or 1.
    if (replayButton->scaleX() < shownButtonScale && showCount <= lastOfferingShow) {
        scaleTo(replayButton, tickSeconds, replayScale);
    }
    if (captureButton->scaleX() < shownButtonScale && showCount <= lastOfferingShow) {
        scaleTo(captureButton, tickSeconds, 1);
    }
    engine::log("dplave value = %d", danceChoice[slotCount - 1]);
    danceSlotsFrom(0);
}

// Dances the first filled slot from `slot` on, and goes on three seconds later; after the last one
// the show starts again. A replay in between stops it before its next step.
void GamePlaySceneStage::danceSlotsFrom(int slot) {
    auto filled = std::find(slotFilled.begin() + slot, slotFilled.end(), true);
    if (filled == slotFilled.end()) return;
    int at = static_cast<int>(filled - slotFilled.begin());
    playMove(danceChoice[static_cast<std::size_t>(at)]);
    // With slots 0 and 1 filled, slot 0 plays with last false, and 3 s later danceSlotsFrom(1)
    // plays slot 1 with last true; after another 3 s dance opens the next round. The value can be
    // worked out ahead because slots do not answer during the show.
    bool last = std::find(filled + 1, slotFilled.end(), true) == slotFilled.end();
    runAction(engine::Sequence::make(engine::DelayTime::make(moveSeconds), engine::CallFunc::make([this, at, last] {
                                         if (stopDance) return;
                                         if (last) {
                                             dance();
                                             return;
                                         }
                                         danceSlotsFrom(at + 1);
                                     })))
        ->setTag(danceActionTag);
}

void GamePlaySceneStage::playMove(int move) {
    std::string animation = numbered("dance_", move);
    // Played once: the next step, not the animation's end, starts what follows, so a move longer
    // than moveSeconds is cut off.
    heroineTimeline->play(animation, false);
    secondDancerTimeline->play(animation, false);
}

// The level end ------------------------------------------------------------------------------------

void GamePlaySceneStage::endLevel() {
    homeButton->setVisible(false);
    nextButton->setVisible(false);
    // Gives back the touches dance took away for the wait; onTouchBegan sends them to the popup as
    // soon as levelUp is set.
    enableSceneTouch();
    levelUp = LevelUp::createLevelUp(nullptr, this, levelUpNumber);
    if (!levelUp) return;
    levelUp->setName("levelUp");
    addChild(levelUp, levelUpZOrder);
    // Replaces the Stage's own photo button in this member, so code that reads captureButton from
    // now on works on the popup's.
    captureButton = levelUp->getCaptureBtn();
    captureButton->setVisible(true);
    captureButton->setScale(1);
    playEffect(numbered("sounds/success_", std::rand() % chimeCount, ".mp3"), false);
    stageSparkle->resetSystem();
    levelUp->showGameEnd();
}
