/*
 * Leads the player through a fixed chain of phases: five hair tools used in turn, then germs to
 * tap away, then hair styles flown onto the styled figure. Tapping an enabled button brings its
 * tool in, touching the ready tool picks it up, and each move over the head shifts picture
 * opacities that double as the step's progress. Completing a step sends the tool off in a timed
 * action sequence whose later callbacks open the next tool or the germs. The flags for enabled,
 * ready and held tools, the germs' visibility and stylesOpen decide what a touch may do.
 */
#include "activities/GamePlaySceneHairSalon.h"

#include <algorithm>
#include <vector>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "frame/ActivityTable.h"
#include "frame/ItemTable.h"
#include "screens/SceneMaker.h"

namespace {

using engine::Vec2;

constexpr const char* selectionSound = "sounds/selection.mp3";
constexpr const char* completionSound = "sounds/completion.mp3";
constexpr const char* leavingSound = "sounds/star-particles-2.mp3";
constexpr const char* stepDoneVoice = "sounds/faceSpa/speaking/hair-mask-done.mp3";

constexpr const char* figureLayout = "char_hairSalonB.csb";
// The order must match the indices below, since figures and figureTimelines are filled from this
// list and read through those indices.
constexpr std::array<const char*, 4> figureNames{"girl", "girlM", "girl2", "girlM2"};
constexpr int girl = 0, girlMirror = 1, girlStyled = 2, girlMirrorStyled = 3;
// The styled figure's hair pieces "item_0" to "item_5", put away when a style lands.
constexpr int hairPieceCount = 6;

constexpr float introWaitSeconds = 1;
constexpr float panelArrivalSeconds = 1.4f;
constexpr float toolEntrySeconds = 1.2f;
constexpr float returnSeconds = 0.2f;
constexpr float returnPauseSeconds = 0.2f;
constexpr float leaveSeconds = 0.8f;
constexpr float towelAwaySeconds = 0.5f;
constexpr float cheerSeconds = 3;
constexpr float germsArrivalSeconds = 1;
constexpr float styleArrivalSeconds = 1;
constexpr float shampooTurnSeconds = 0.1f;
// A relative turn: pickUp adds it and release takes it back, so the two must stay paired for the
// bottle to stand upright at rest.
constexpr float shampooTiltDegrees = -30;

constexpr int panelRestFrame = 50;
constexpr int panelAwayFrame = 0;
constexpr int stylePanelRestFrame = 50;
constexpr int restFrame = 0;

// Opacity thresholds of the steps (0-255).
constexpr int foamFull = 229;
constexpr int foamRinsed = 11;
constexpr int towelDry = 21;
constexpr int steamDone = 31;
constexpr int waterfallStops = 119;
constexpr int opaque = 255;

/// The fixed values of one washing step.
struct ToolValues {
    // The tool's own child name below the layout root; the button below is looked up in the tool
    // panel instead.
    const char* node;
    const char* button;
    // Both are animations of the scene's layout timeline: the entry plays once when the button is
    // tapped, then the idle one loops while the tool waits to be picked up.
    const char* entry;
    const char* idle;
    /// Said once the tool is ready; null for none.
    const char* voice;
    /// Frame of the salon timeline shown while the tool is held.
    int holdFrame;
    /// Frame the tool panel stops at when the button is tapped.
    int panelFrame;
    // Looped together from the first move on the head until the tool is released or its step is
    // complete; a null entry is skipped.
    std::array<const char*, 2> workSounds;
    const char* pickSound;
    // Where release sends the tool, in its parent's coordinates.
    Vec2 rest;
    /// Where the tool goes when its step is done.
    Vec2 away;
    /// The heroine's delight when it has gone.
    const char* expression;
    /// The tool panel's animation that points at the next tool's button; null after the comb.
    const char* nextButtonAnimation;
};

// Indexed by Tool, and the rows are also the order of the steps, because enableNextTool enables
// the following index. The button names do not follow that order: after the shampoo "ani3" plays,
// for the shower's "btn3", and after the shower "ani2", for the towel's "btn2".
constexpr std::array<ToolValues, GamePlaySceneHairSalon::toolCount> toolTable{{
    {"shampoo", "btn1", "shampoCome", "shampooAni", nullptr, 70, panelRestFrame,
     {"sounds/spa/drop.mp3", "sounds/hairStyle/shampoo_use.mp3"}, selectionSound, {172.58f, 163.62f},
     {-120.58f, 220.62f}, "sounds/expression/2.mp3", "ani3"},
    {"shower", "btn3", "showerCome", "showerAni", "sounds/faceSpa/speaking/shower.mp3", 170, panelRestFrame,
     {"sounds/spa/shower.mp3", nullptr}, selectionSound, {124.9f, 156.26f},
     {-279, 172}, "sounds/expression/6.mp3", "ani2"},
    {"towel", "btn2", "towelCome", "towelAni", "sounds/faceSpa/speaking/towel1.mp3", 270, panelRestFrame,
     {"sounds/spa/towel.mp3", nullptr}, selectionSound, {174.87f, 202.96f},
     {-274.87f, 202.96f}, "sounds/expression/7.mp3", "ani4"},
    {"steamer", "btn4", "steamerCome", "steamerAni", "sounds/faceSpa/speaking/towel1.mp3", 370, panelRestFrame,
     {"sounds/spa/steamer.mp3", nullptr}, selectionSound, {207.37f, 180.47f},
     {-279, 172}, "sounds/expression/8.mp3", "ani5"},
    {"comb", "btn5", "combCome", "combAni", "sounds/faceSpa/speaking/towel1.mp3", 470, panelAwayFrame,
     {"sounds/hairStyle/comb.mp3", nullptr}, "sounds/hairStyle/germ-killed.mp3", {170.97f, 268.22f},
     {-279, 172}, "sounds/expression/2.mp3", nullptr},
}};

// Matched to the germs by index, so that "germ1" plays the first entry.
constexpr std::array<const char*, GamePlaySceneHairSalon::germCount> germSounds{
    "sounds/hairStyle/germ-killed-2 (1).mp3", "sounds/hairStyle/germ-killed-2 (2).mp3",
    "sounds/hairStyle/germ-killed-2 (1).mp3", "sounds/hairStyle/germ-killed.mp3"};

// Scene particles, in the order of the scene's row of the activity table.
constexpr int celebrationParticle = 0, sparkleParticle = 1, trailParticle = 2;

// Adds in int and clamps before narrowing to a byte. Without the clamp, 0 - 1 would wrap round to
// 255 and turn an invisible picture opaque, and 255 + 1 would wrap to 0.
void addOpacity(engine::Node* node, int change) {
    node->setOpacity(static_cast<std::uint8_t>(std::clamp(node->opacity() + change, 0, opaque)));
}

// Called on every move over the head; resetting a running system each time would keep starting its
// effect afresh.
void restartIfIdle(engine::ParticleSystem* particles) {
    if (!particles->isActive()) particles->resetSystem();
}

// Visibility is the part that tapGerms checks; scale and opacity are zeroed as well.
void vanish(engine::Node* node) {
    node->setVisible(false);
    node->setScale(0);
    node->setOpacity(0);
}

}  // namespace

// The dereference requires that item delivery values exist for the hair salon.
GamePlaySceneHairSalon::GamePlaySceneHairSalon()
    : ActivityScene(activityValues(Destination::hairSalon)),
      flight(*itemDeliveryValues(Destination::hairSalon), *this) {}

engine::Scene* GamePlaySceneHairSalon::createScene() { return makeScreenScene<GamePlaySceneHairSalon>(); }

// Category and cell both count from 0, so category 2, cell 3 gives "hairs/d_2_3.png". The category
// buttons count from 1: "btn1" is category 0.
std::string GamePlaySceneHairSalon::stylePath(int category, int cell) {
    return "hairs/d_" + std::to_string(category) + "_" + std::to_string(cell) + ".png";
}

// Build --------------------------------------------------------------------------------------------

void GamePlaySceneHairSalon::resetState() {
    // With every button disabled and no tool ready, touches cannot start a step until runIntro
    // enables the shampoo.
    buttonEnabled = {};
    toolReady = {};
    toolHeld = {};
    loopSoundOn = false;
    germsKilled = 0;
    stylesOpen = false;
    chosenCategory = 0;
    stylesApplied = 0;
}

void GamePlaySceneHairSalon::buildScene() {
    celebration = particles[celebrationParticle];
    tapSparkle = particles[sparkleParticle];
    styleTrail = particles[trailParticle];
    flight.setTrail(styleTrail);
    // landStyle is handed over as the flight's apply step, so the salon's own changes for a style
    // are made there and not when the cell is tapped.
    flight.setApplyStep([this](const DeliveredItem& item) { landStyle(item); });

    for (std::size_t index = 0; index < figures.size(); ++index) {
        figures[index] = layoutRoot->childByName(figureNames[index]);
        figureTimelines[index] = engine::Timeline::make(figureLayout);
    }
    // Separate timelines of the same layout loop the breathing, so that it can go on beside the
    // "see", "dance" and "express" moves on figureTimelines. They are attached to the heroine and
    // the styled figure in onEnter.
    for (std::size_t index = 0; index < breathingTimelines.size(); ++index) {
        breathingTimelines[index] = engine::Timeline::make(figureLayout);
        breathingTimelines[index]->play("breathing", true);
    }

    toolPanel = layoutRoot->childByName("btns");
    toolPanelTimeline = engine::Timeline::make("hairBtns.csb");
    toolPanelTimeline->runOn(toolPanel);
    stylePanel = layoutRoot->childByName("btns1");
    stylePanelTimeline = engine::Timeline::make("hairBtns_0.csb");
    stylePanelTimeline->runOn(stylePanel);
    engine::Node* curtains = layoutRoot->childByName("curtains");
    curtainsTimeline = engine::Timeline::make("hSaloonCurtins_0.csb");
    curtainsTimeline->runOn(curtains);
    indicator = layoutRoot->childByName("indication");
    indicatorTimeline = engine::Timeline::make("indication.csb");
    indicatorTimeline->runOn(indicator);

    for (int tool = 0; tool < toolCount; ++tool) {
        const ToolValues& values = toolTable[static_cast<std::size_t>(tool)];
        toolButtons[static_cast<std::size_t>(tool)] = toolPanel->childByName(values.button);
        tools[static_cast<std::size_t>(tool)] = layoutRoot->childByName(values.node);
    }
    // The towel has two nodes: the one in tools lies at rest and is tested for touches, while this
    // one follows the finger.
    towelInHand = layoutRoot->childByName("towel1");
    for (int index = 0; index < styleCategoryCount; ++index) {
        styleButtons[static_cast<std::size_t>(index)] = stylePanel->childByName("btn" + std::to_string(index + 1));
    }
    styleGrid = layoutRoot->childByName("grid");
    for (int cell = 0; cell < styleCellCount; ++cell) {
        styleCells[static_cast<std::size_t>(cell)] = styleGrid->childByName<engine::Sprite>("c_" + std::to_string(cell));
    }
    headArea = layoutRoot->childByName("headDummy");
    steamProgress = layoutRoot->childByName("dummy");
    germsGroup = layoutRoot->childByName("germs");
    for (int germ = 0; germ < germCount; ++germ) {
        germs[static_cast<std::size_t>(germ)] = germsGroup->childByName("germ" + std::to_string(germ + 1));
    }
    germsTimeline = engine::Timeline::make("germs.csb");
    germsGroup->setVisible(false);

    foam = hairPart(girl, "foam");
    waterDrops = hairPart(girl, "waterDrops");
    // The cast is unchecked, so "nHair" in the layout must be a sprite; it is the target on which
    // chosen styles land.
    newHair = static_cast<engine::Sprite*>(hairPart(girlStyled, "nHair"));

    shineStars = layoutRoot->childByName<engine::ParticleSystem>("shineStars");
    waterfall = layoutRoot->childByName<engine::ParticleSystem>("watterFall");
    auto* bubbles = layoutRoot->childByName<engine::ParticleSystem>("bubbles");
    auto* hairFall = layoutRoot->childByName<engine::ParticleSystem>("hairFall");
    // The particle systems that run while a tool works on the head. The towel gets no list, so
    // starting and stopping its particles does nothing.
    toolParticles[shampoo] = {tools[shampoo]->childByName<engine::ParticleSystem>("drop"), bubbles};
    toolParticles[shower] = {tools[shower]->childByName<engine::ParticleSystem>("showerDrops")};
    toolParticles[steamer] = {tools[steamer]->childByName<engine::ParticleSystem>("steam")};
    toolParticles[comb] = {hairFall};
    // Nothing may play before its step. The loop covers the systems that lie directly in the
    // layout, and the next line those that hang on the tools.
    for (engine::ParticleSystem* particles : {shineStars, waterfall, bubbles, hairFall}) particles->stopSystem();
    for (int tool = 0; tool < toolCount; ++tool) stopParticles(static_cast<Tool>(tool));
}

// Walks the fixed bone path down to a figure's hair. The four figures share one layout, so the
// same names work for each index.
engine::Node* GamePlaySceneHairSalon::hairPart(int figure, const char* name) const {
    return figures[static_cast<std::size_t>(figure)]
        ->childByName("mainBone")
        ->childByName("bodyBone")
        ->childByName("faceB")
        ->childByName("hairB")
        ->childByName(name);
}

// The node that follows the finger and carries the actions of going back; picking up, working and
// releasing must agree on it.
engine::Node* GamePlaySceneHairSalon::movingNode(Tool tool) const {
    return tool == towel ? towelInHand : tools[tool];
}

// Entered and intro --------------------------------------------------------------------------------

void GamePlaySceneHairSalon::onEnter() {
    ActivityScene::onEnter();
    for (std::size_t index = 0; index < figures.size(); ++index) figureTimelines[index]->runOn(figures[index]);
    breathingTimelines[0]->runOn(figures[girl]);
    breathingTimelines[1]->runOn(figures[girlStyled]);
    germsTimeline->runOn(germsGroup);
    germsTimeline->gotoFrameAndPause(restFrame);
    germsGroup->setVisible(false);
    // Foam and drops start at 0 because their opacity is the progress of the washing steps: the
    // shampoo counts up from here.
    foam->setOpacity(0);
    waterDrops->setOpacity(0);
}

void GamePlaySceneHairSalon::playFigures(std::initializer_list<int> which, const char* animation) {
    for (int figure : which) figureTimelines[static_cast<std::size_t>(figure)]->play(animation, false);
}

// The shampoo can be chosen 1 + 1.4 = 2.4 s after the intro starts. Later buttons are enabled one
// by one as each step ends.
void GamePlaySceneHairSalon::runIntro() {
    runAction(engine::Sequence::make(engine::DelayTime::make(introWaitSeconds), engine::CallFunc::make([this] {
                                         curtainsTimeline->play("curtainsAni", true);
                                         playFigures({girl, girlMirror, girlStyled, girlMirrorStyled}, "see");
                                         toolPanelTimeline->play("coming", false);
                                     }),
                                     engine::DelayTime::make(panelArrivalSeconds), engine::CallFunc::make([this] {
                                         toolPanelTimeline->play("ani1", true);
                                         buttonEnabled[shampoo] = true;
                                     })));
}

// Touch began --------------------------------------------------------------------------------------

bool GamePlaySceneHairSalon::sceneTouchBegan(engine::Touch& touch, engine::Vec2 point) {
    tapSparkle->setPosition(point);
    tapSparkle->resetSystem();
    engine::Vec2 worldPoint = touch.location();
    // A tap on a button cannot also pick up its tool: enterTool sets the ready flag only 1.2 s
    // later, so the second test still fails in this pass.
    for (int index = 0; index < toolCount; ++index) {
        Tool tool = static_cast<Tool>(index);
        if (buttonEnabled[index] && toolButtons[index]->boxContainsWorldPoint(worldPoint)) enterTool(tool);
        if (toolReady[index] && tools[index]->boxContainsWorldPoint(worldPoint)) pickUp(tool);
    }
    // Both calls check for themselves whether their phase is open, so they can be made on every
    // touch.
    tapGerms(worldPoint);
    chooseStyle(worldPoint);
    return true;
}

void GamePlaySceneHairSalon::enterTool(Tool tool) {
    const ToolValues& values = toolTable[tool];
    playEffect(selectionSound, false);
    // Cleared at once, so that a second tap during the entry does not start the tool's arrival
    // again.
    buttonEnabled[tool] = false;
    toolPanelTimeline->gotoFrameAndPause(values.panelFrame);
    runAction(engine::Sequence::make(engine::CallFunc::make([this, values] { layoutTimeline->play(values.entry, false); }),
                                     engine::DelayTime::make(toolEntrySeconds), engine::CallFunc::make([this, tool, values] {
                                         layoutTimeline->play(values.idle, true);
                                         toolReady[tool] = true;
                                         if (values.voice) playEffect(values.voice, false);
                                     })));
}

// A tool picked up while it is still on its way back stops going back.
void GamePlaySceneHairSalon::pickUp(Tool tool) {
    const ToolValues& values = toolTable[tool];
    playEffect(values.pickSound, false);
    // Pausing on the hold frame ends the idle loop while the finger has the tool; release starts
    // the loop again.
    layoutTimeline->gotoFrameAndPause(values.holdFrame);
    toolHeld[tool] = true;
    indicatorTimeline->play("handArrowMove1", true);
    movingNode(tool)->stopAllActions();
    if (tool == shampoo) tools[shampoo]->runAction(engine::RotateBy::make(shampooTurnSeconds, shampooTiltDegrees));
    // Swaps the resting towel for the one in hand; release and leaveWithTheTowel swap them back.
    if (tool == towel) {
        towelInHand->setVisible(true);
        tools[towel]->setVisible(false);
    }
}

// Touch moved --------------------------------------------------------------------------------------

void GamePlaySceneHairSalon::onTouchMoved(engine::Touch& touch) {
    engine::Vec2 point = convertTouchToNodeSpace(touch);
    tapSparkle->setPosition(point);
    for (int index = 0; index < toolCount; ++index) {
        if (toolReady[index] && toolHeld[index]) workWith(static_cast<Tool>(index), touch.location());
    }
}

// The tool follows the finger everywhere, but only moves inside the head area count as work. The
// move that finds the step complete adds no progress. Sounds and particles already started go on
// when the finger slides off the head, until the tool is released or the step ends.
void GamePlaySceneHairSalon::workWith(Tool tool, engine::Vec2 worldPoint) {
    engine::Node* moving = movingNode(tool);
    // A node's position is relative to its parent, so the world point of the touch is converted
    // first.
    moving->setPosition(moving->parent()->convertToNodeSpace(worldPoint));
    tapSparkle->stopSystem();
    if (!headArea->boxContainsWorldPoint(worldPoint)) return;
    restIndicator();
    startWork(tool);
    if (isComplete(tool)) {
        complete(tool);
        return;
    }
    makeProgress(tool);
}

void GamePlaySceneHairSalon::startWork(Tool tool) {
    // One flag serves all tools and keeps the loops from being started again on each move.
    // Wherever the effects are stopped for a tool, it must be cleared too, or the next work on the
    // head would stay silent.
    if (!loopSoundOn) {
        loopSoundOn = true;
        for (const char* sound : toolTable[tool].workSounds) {
            if (sound) playEffect(sound, true);
        }
    }
    for (engine::ParticleSystem* particles : toolParticles[tool]) restartIfIdle(particles);
}

// Tested before the progress of the same move, so each step ends on the first move that finds its
// picture past the threshold.
bool GamePlaySceneHairSalon::isComplete(Tool tool) const {
    switch (tool) {
        // From 0 the foam gains 1 per move on the head: after 230 moves it stands at 230, and the
        // 231st completes the step.
        case shampoo: return foam->opacity() > foamFull;
        // The shampoo step left the foam at 255, so 245 moves bring it down to 10 and the 246th
        // completes the step.
        case shower: return foam->opacity() < foamRinsed;
        // The shower step left the drops at 255, so 235 moves bring them down to 20 and the 236th
        // completes the step.
        case towel: return waterDrops->opacity() < towelDry;
        // This picture's opacity is not set at the start of the scene, so the number of moves
        // depends on the value in the layout.
        case steamer: return steamProgress->opacity() < steamDone;
        case comb: return hairPart(girl, "cover")->opacity() == opaque;
    }
    return false;
}

void GamePlaySceneHairSalon::makeProgress(Tool tool) {
    switch (tool) {
        case shampoo: addOpacity(foam, 1); break;
        case shower:
            addOpacity(foam, -1);
            // The drops appear as the foam goes, so that the towel has something to dry;
            // finishStep then sets both to their exact end values.
            addOpacity(waterDrops, 1);
            break;
        case towel: addOpacity(waterDrops, -1); break;
        case steamer:
            addOpacity(steamProgress, -1);
            // The waterfall was started by the end of the towel step and stops partway through the
            // steaming, at 119 or below. The call repeats on later moves.
            if (steamProgress->opacity() <= waterfallStops) waterfall->stopSystem();
            break;
        // The reflection's combed hair stops at full opacity like the heroine's.
        case comb:
            addOpacity(hairPart(girl, "cover"), 1);
            addOpacity(hairPart(girlMirrorStyled, "cover"), 1);
            break;
    }
}

// Every move on the head would stop the hand again; once at rest it stays there.
void GamePlaySceneHairSalon::restIndicator() {
    if (!indicatorTimeline->isPlaying() && indicatorTimeline->currentFrame() == restFrame) return;
    indicatorTimeline->gotoFrameAndPause(restFrame);
}

// Touch ended --------------------------------------------------------------------------------------

void GamePlaySceneHairSalon::onTouchEnded(engine::Touch&) {
    // A tool whose step was completed under the finger is no longer held, so this lift does not
    // send it back to its rest place.
    tapSparkle->stopSystem();
    for (int index = 0; index < toolCount; ++index) {
        if (toolHeld[index]) release(static_cast<Tool>(index));
    }
}

void GamePlaySceneHairSalon::stopParticles(Tool tool) {
    for (engine::ParticleSystem* particles : toolParticles[tool]) particles->stopSystem();
}

// The ready flag and the progress stay, so the step goes on when the tool is picked up again. The
// shampoo turns back upright on its way home, undoing its tilt at pick-up.
void GamePlaySceneHairSalon::release(Tool tool) {
    const ToolValues& values = toolTable[tool];
    // Stopping the effects and clearing loopSoundOn belong together: the loop sounds start again
    // on the next move over the head.
    stopAllEffect();
    loopSoundOn = false;
    toolHeld[tool] = false;
    stopParticles(tool);
    restIndicator();
    // Last step of each return, so the idle loop starts only when the tool is back and has paused
    // for 0.2 s.
    auto playIdle = engine::CallFunc::make([this, values] { layoutTimeline->play(values.idle, true); });
    if (tool == shampoo) {
        tools[tool]->runAction(engine::Sequence::make(engine::RotateBy::make(shampooTurnSeconds, -shampooTiltDegrees),
                                                      engine::MoveTo::make(returnSeconds, values.rest),
                                                      engine::DelayTime::make(returnPauseSeconds), std::move(playIdle)));
        return;
    }
    if (tool == towel) {
        // The swap waits until the towel in hand has reached the rest place, so that the resting
        // towel appears where the other one disappears.
        towelInHand->runAction(engine::Sequence::make(
            engine::MoveTo::make(returnSeconds, values.rest), engine::Hide::make(),
            engine::CallFunc::make([this] { tools[towel]->setVisible(true); }),
            engine::DelayTime::make(returnPauseSeconds), std::move(playIdle)));
        return;
    }
    tools[tool]->runAction(engine::Sequence::make(engine::MoveTo::make(returnSeconds, values.rest),
                                                  engine::DelayTime::make(returnPauseSeconds), std::move(playIdle)));
}

// Step completion ----------------------------------------------------------------------------------

void GamePlaySceneHairSalon::complete(Tool tool) {
    // The finger is usually still down here and its lift will not call release, so the loop sounds
    // have to end now.
    stopAllEffect();
    loopSoundOn = false;
    finishStep(tool);
    // Both flags are cleared before the tool leaves, so that further moves of the same finger
    // neither drag it nor complete the step twice.
    toolReady[tool] = false;
    toolHeld[tool] = false;
    leave(tool);
}

// Puts the pictures at the exact end of the step, since the thresholds stop short of it: foam at
// 230 jumps to 255, and foam at 10 to 0. The next step counts from these values.
void GamePlaySceneHairSalon::finishStep(Tool tool) {
    switch (tool) {
        case shampoo:
            foam->setOpacity(opaque);
            stopParticles(shampoo);
            playEffect(completionSound, false);
            break;
        case shower:
            foam->setOpacity(0);
            waterDrops->setOpacity(opaque);
            stopParticles(shower);
            playEffect(completionSound, false);
            break;
        case towel:
            waterDrops->setOpacity(0);
            // Started here for the steaming that follows, which stops it again.
            waterfall->resetSystem();
            break;
        case steamer:
            steamProgress->setOpacity(0);
            waterfall->stopSystem();
            playEffect(completionSound, false);
            break;
        case comb:
            // Exchanges the two hair covers: the heroine now shows "cover" in place of "cover_0",
            // while the styled figure and its reflection show "cover_0" in place of "cover".
            hairPart(girl, "cover_0")->setOpacity(0);
            hairPart(girl, "cover")->setOpacity(opaque);
            hairPart(girlMirror, "cover")->setOpacity(0);
            hairPart(girlMirrorStyled, "cover")->setOpacity(0);
            hairPart(girlStyled, "cover")->setOpacity(0);
            hairPart(girlMirrorStyled, "cover_0")->setOpacity(opaque);
            hairPart(girlStyled, "cover_0")->setOpacity(opaque);
            stopParticles(comb);
            playEffect(completionSound, false);
            break;
    }
    shineStars->resetSystem();
}

// Must not be called for the comb, whose row has no next animation and whose following index would
// lie past the last tool; leave turns to the germs instead.
void GamePlaySceneHairSalon::enableNextTool(Tool done) {
    toolPanelTimeline->play(toolTable[done].nextButtonAnimation, true);
    buttonEnabled[done + 1] = true;
}

// The tool goes away and she dances; three seconds later the next tool is offered (after the comb,
// the germs come instead).
void GamePlaySceneHairSalon::leave(Tool tool) {
    if (tool == towel) {
        leaveWithTheTowel();
        return;
    }
    const ToolValues& values = toolTable[tool];
    // Collected in a list because some steps apply to one tool only. For the shower the next
    // button opens after 0.8 s of moving away and 3 s of cheering, 3.8 s in all; the shampoo's
    // turn adds 0.1 s.
    engine::FiniteActions steps;
    steps.push_back(engine::CallFunc::make([this] {
        playEffect(leavingSound, false);
        playEffect(stepDoneVoice, false);
    }));
    if (tool == shampoo) steps.push_back(engine::RotateBy::make(shampooTurnSeconds, shampooTiltDegrees));
    steps.push_back(engine::MoveTo::make(leaveSeconds, values.away));
    steps.push_back(engine::CallFunc::make([this, values] {
        playFigures({girl, girlMirror}, "dance");
        playEffect(values.expression, false);
    }));
    steps.push_back(engine::DelayTime::make(cheerSeconds));
    steps.push_back(engine::CallFunc::make([this, tool] {
        playFigures({girl, girlMirror}, "see");
        if (tool != comb) {
            enableNextTool(tool);
            return;
        }
        layoutTimeline->play("germsScreenCome", false);
        // From here on tapGerms accepts touches, one second before the germs begin their own
        // animation.
        germsGroup->setVisible(true);
    }));
    if (tool == comb) {
        steps.push_back(engine::DelayTime::make(germsArrivalSeconds));
        steps.push_back(engine::CallFunc::make([this] {
            germsTimeline->play("ani1", true);
            germsGroup->setVisible(true);
        }));
    }
    tools[tool]->runAction(std::make_unique<engine::Sequence>(std::move(steps)));
}

// The towel in hand goes back to rest and is swapped for the towel, which then sets off on its own
// while the sequence goes on.
void GamePlaySceneHairSalon::leaveWithTheTowel() {
    // The next button opens 0.2 + 0.2 + 3 = 3.4 s after the step is complete. The resting towel's
    // own move takes 0.5 s and is over long before that.
    const ToolValues& values = toolTable[towel];
    towelInHand->runAction(engine::Sequence::make(
        engine::CallFunc::make([this] { playEffect(leavingSound, false); }),
        engine::MoveTo::make(returnSeconds, values.rest), engine::DelayTime::make(returnPauseSeconds),
        engine::CallFunc::make([this] {
            towelInHand->setVisible(false);
            tools[towel]->setVisible(true);
            tools[towel]->runAction(engine::MoveTo::make(towelAwaySeconds, toolTable[towel].away));
            playFigures({girl}, "express");
            playEffect(toolTable[towel].expression, false);
        }),
        engine::DelayTime::make(cheerSeconds), engine::CallFunc::make([this] { enableNextTool(towel); })));
}

// Germs --------------------------------------------------------------------------------------------

// Germs count only once the comb's leaving has shown their group: until then they are not on
// screen, whatever their own visibility.
void GamePlaySceneHairSalon::tapGerms(engine::Vec2 worldPoint) {
    if (!germsGroup->isVisible()) return;
    for (std::size_t index = 0; index < germs.size(); ++index) {
        engine::Node* germ = germs[index];
        // A germ already tapped away is invisible and is skipped, so it is counted once. The loop
        // does not stop at a hit: one touch removes every germ under it.
        if (!germ->isVisible() || !germ->boxContainsWorldPoint(worldPoint)) continue;
        playEffect(germSounds[index], false);
        vanish(germ);
        ++germsKilled;
    }
    if (germsKilled == germCount) endGermPhase();
}

void GamePlaySceneHairSalon::endGermPhase() {
    // One past the count, so the test in tapGerms cannot match again. The comb's sequence shows
    // the group a second time after a second; if all the germs were gone by then, a later tap
    // would otherwise end the phase twice.
    germsKilled = germCount + 1;
    germsTimeline->gotoFrameAndPause(restFrame);
    germsGroup->setVisible(false);
    // Styles can be chosen 1 + 1.4 = 2.4 s after the last germ, when the style panel has had time
    // to arrive.
    runAction(engine::Sequence::make(engine::CallFunc::make([this] {
                                         celebration->resetSystem();
                                         playEffect(completionSound, false);
                                         layoutTimeline->play("germScreenGo", false);
                                     }),
                                     engine::DelayTime::make(styleArrivalSeconds),
                                     engine::CallFunc::make([this] { stylePanelTimeline->play("coming", false); }),
                                     engine::DelayTime::make(panelArrivalSeconds),
                                     engine::CallFunc::make([this] { stylesOpen = true; })));
}

// Styles -------------------------------------------------------------------------------------------

// Buttons and cells are tested interleaved; the first hit ends the test.
void GamePlaySceneHairSalon::chooseStyle(engine::Vec2 worldPoint) {
    if (!stylesOpen) return;
    for (int index = 0; index < styleCategoryCount; ++index) {
        if (styleButtons[static_cast<std::size_t>(index)]->boxContainsWorldPoint(worldPoint)) {
            playEffect(selectionSound, false);
            stylePanelTimeline->gotoFrameAndPause(stylePanelRestFrame);
            // Kept for the later tap on a cell, which needs the category to build its picture's
            // path.
            chosenCategory = index;
            layoutTimeline->play("gridCome", false);
            for (int cell = 0; cell < styleCellCount; ++cell) {
                styleCells[static_cast<std::size_t>(cell)]->setTexture(stylePath(index, cell));
            }
            return;
        }
        // Where there are more categories than cells, the remaining rounds test a button only;
        // going on would read past the cell array. The order is button 0, cell 0, button 1, cell
        // 1, so where cell 0 and button 1 overlap, cell 0 wins.
        if (index >= styleCellCount) continue;
        engine::Sprite* cell = styleCells[static_cast<std::size_t>(index)];
        if (cell->boxContainsWorldPoint(worldPoint)) {
            // Starts the delivery from the tapped cell to the new hair; the picture shown in the
            // cell and the one delivered come from the same stylePath.
            updateTexture(index, stylePath(chosenCategory, index), cell, newHair, index);
            return;
        }
    }
}

void GamePlaySceneHairSalon::updateTexture(int index, const std::string& path, engine::Sprite* source,
                                           engine::Sprite* target, int tag) {
    flight.updateTexture(index, path, source, target, tag);
}

// Clears away the hair left from the combing so that only the delivered style remains. It runs for
// each style, and repeating the hiding on later ones changes nothing.
void GamePlaySceneHairSalon::landStyle(const DeliveredItem& item) {
    ++stylesApplied;
    playPraise();
    hairPart(girl, "cover_0")->setVisible(false);
    hairPart(girl, "cover")->setVisible(false);
    hairPart(girlMirror, "cover")->setVisible(false);
    hairPart(girlMirrorStyled, "cover")->setVisible(false);
    // Tested for equality, so the next button is brought to full size at one landing only and
    // later styles leave its scale alone.
    if (stylesApplied == stylesForNext) nextButton->setScale(1);
    for (int piece = 0; piece < hairPieceCount; ++piece) vanish(hairPart(girlStyled, ("item_" + std::to_string(piece)).c_str()));
    vanish(hairPart(girlStyled, "cover"));
    vanish(hairPart(girlStyled, "cover_0"));
    // Hands the item back to the flight as the last step, after the old hair has been put away.
    flight.land(item);
}
