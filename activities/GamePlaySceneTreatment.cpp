/*
 * Runs a treatment scene as a fixed chain of steps: tissue, injection, stethoscope, drops and
 * sponge, blood pressure with its pumps, then X-ray and finale. A step's end calls unlockTool for
 * the next tray button, so progress lives in flags such as toolActive, injectionReady and
 * bpClickReady, not in one state number. Touches first try the tray and the cuff, then the props
 * lying in the scene; drag tools and the sponge share one drag sprite and one dragHolder. Delayed
 * callbacks raise the next flag when an animation has had its time, so durations here must stay in
 * step with the animations.
 */
#include "activities/GamePlaySceneTreatment.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "effects/NodeEffects.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "frame/ActivityTable.h"
#include "screens/SceneMaker.h"

namespace {

using engine::CallFunc;
using engine::DelayTime;
using engine::Sequence;

constexpr const char* girlLayout = "char_girlATreatment.csb";

// The scene's particle systems, in the order of its row in the activity table.
constexpr std::size_t moveParticleIndex = 2;
// Burst fired by celebrateStep, and by the injection's end, which does not go through
// celebrateStep.
constexpr std::size_t endBurstIndex = 3;
// The confetti systems occupy a run of neighbouring indices, here 5 and 6; onEnter places that run
// and runFinale starts it.
constexpr std::size_t firstConfettiIndex = 5;
constexpr std::size_t confettiCount = 2;
constexpr engine::Vec2 confettiPosition{480, 640};

// The intro delays add up: the tray comes in at 1.2 s, the scene's own animation at 1.7 s, and the
// tray starts to answer at 2.2 s.
constexpr float trayDelaySeconds = 1.2f;
constexpr float girlDelaySeconds = 0.5f;
constexpr float openDelaySeconds = 0.5f;
// Time between the tap on a tray button and the moment its prop accepts touches, shared by the
// injection, the drops and the X-ray.
constexpr float tapToolArrivalSeconds = 0.5f;
constexpr float returnFlightSeconds = 0.2f;
constexpr float unlockPauseSeconds = 0.5f;
constexpr engine::Vec2 spongeFlightOffset{100, 0};

// These waits are not read from the timelines: the callback that moves a step on fires after this
// many seconds, whatever the animation is doing. A change to an animation's length needs a change
// here too.
constexpr float injectionFillSeconds = 3.33f;
constexpr float injectionWorkSeconds = 3.33f;
constexpr float dropsSeconds = 3.33f;
constexpr float xrayWorkSeconds = 5.5f;
constexpr float xrayOutSeconds = 1.0f;
constexpr float spongeBobSeconds = 0.3f;
constexpr float spongeBobHeight = 10;

constexpr float stethoscopeArrivalSeconds = 0.333f;
constexpr float stethoscopeListenSeconds = 5.33f;
constexpr float stethoscopeUnlockSeconds = 0.33f;
constexpr float cuffArrivalSeconds = 1.333f;
constexpr float cuffSettleSeconds = 0.33f;
constexpr float pumpSeconds = 2.0f;
// Added to pumpSeconds, this gives 2.23 s from one pump to the moment the next one is accepted.
constexpr float pumpRestSeconds = 0.23f;
constexpr float lastPumpPraiseSeconds = 2.83f;
constexpr float cuffLeaveDelaySeconds = 2.3f;
constexpr float cuffLeaveSeconds = 0.4f;
constexpr engine::Vec2 cuffLeaveOffset{0, 130};

// Rubbing counts as finished from this opacity downwards, so the player need not chase a barely
// visible remainder.
constexpr int rubEndOpacity = 10;
// The counts must match the numbered sound files: a remainder of 3 picks success_0 to success_2,
// and a remainder of 8 picks mu_0 to mu_7.
constexpr int placementChimeCount = 3;
constexpr int placementMusicCount = 8;

constexpr const char* pickSound = "pick.mp3";
constexpr const char* jumpSound = "jump_0.mp3";
constexpr const char* stepDoneSound = "treatment_board.mp3";
constexpr const char* returnSound = "whooshOut.mp3";

// What each tray button does when it is picked: the drag tools' picture and the girl's reaction,
// the tap tools' arrival animation.
struct DragTool {
    const char* picture;
    const char* girlIndication;
};
constexpr DragTool tissue{"scenes/treatment/tissue.png", "indi_0"};
constexpr DragTool stethoscope{"scenes/treatment/stethoscope.png", "indi_2"};
constexpr DragTool bloodPressure{"scenes/treatment/bloodPressure.png", "indi_3"};
constexpr const char* spongePicture = "scenes/treatment/sponge.png";

// The null result is also the test for a tap tool: sceneTouchBegan calls bringTapTool just when
// this returns null. A new drag tool needs a case here, or it would be treated as a tap tool.
const DragTool* dragToolOf(int tool) {
    switch (tool) {
        case GamePlaySceneTreatment::tissueTool: return &tissue;
        case GamePlaySceneTreatment::stethoscopeTool: return &stethoscope;
        case GamePlaySceneTreatment::bloodPressureTool: return &bloodPressure;
        default: return nullptr;
    }
}

// Meant for tap tools alone. The X-ray has no case of its own and takes the default, so another
// tap tool added without a case would play the X-ray's arrival.
const char* arrivalOf(int tool) {
    switch (tool) {
        case GamePlaySceneTreatment::injectionTool: return "inComing_1";
        case GamePlaySceneTreatment::dropsTool: return "inComing_2";
        default: return "inComing_3";
    }
}

}  // namespace

GamePlaySceneTreatment::GamePlaySceneTreatment() : ActivityScene(activityValues(Destination::treatment)) {}

engine::Scene* GamePlaySceneTreatment::createScene() { return makeScreenScene<GamePlaySceneTreatment>(); }

engine::ParticleSystem* GamePlaySceneTreatment::moveParticle() const { return particles[moveParticleIndex]; }

engine::ParticleSystem* GamePlaySceneTreatment::endBurst() const { return particles[endBurstIndex]; }

// Build --------------------------------------------------------------------------------------------

void GamePlaySceneTreatment::resetState() {
    // Puts the chain back before its first step: with no tool active and no prop ready, nothing
    // answers until runIntro opens the tray and activates the tissue.
    busy = false;
    trayOpen = false;
    toolActive = {};
    toolHeld = {};
    currentTool = 0;
    injectionReady = false;
    injectionArmed = false;
    bpClickReady = {};
    dropsReady = false;
    spongeReady = false;
    spongeHeld = false;
    // The holder is emptied together with the held flags, so that no finger counts as dragging
    // when the scene starts over.
    dragHolder.release();
    xrayReady = false;
}

void GamePlaySceneTreatment::buildScene() {
    // The names looked up here have to exist in the layout, because the pointers are used directly
    // later on. This one sprite stands in for whichever tool is in the finger; showDragSprite
    // changes its picture.
    dragSprite = layoutRoot->childByName<engine::Sprite>("dumy");
    targetZone = layoutRoot->childByName("touchLoc");

    indicationNode = layoutRoot->childByName("indication");
    indicationTimeline = engine::Timeline::make("indication.csb");
    indicationTimeline->runOn(indicationNode);
    trayNode = layoutRoot->childByName("btns");
    trayTimeline = engine::Timeline::make("treatmentBtn.csb");
    trayTimeline->runOn(trayNode);

    girlNode = layoutRoot->childByName("mainGirl");
    // Two timelines of the same layout run on the girl at once: this one takes the tool poses and
    // reactions, the other the breathing. Playing a reaction on the first therefore does not
    // replace the breathing animation on the second.
    girlToolTimeline = engine::Timeline::make(girlLayout);
    girlToolTimeline->runOn(girlNode);
    girlBreathTimeline = engine::Timeline::make(girlLayout);
    girlBreathTimeline->runOn(girlNode);
    girlBreathTimeline->play("breathing", true);
    engine::Node* upperBody = girlNode->childByName("center")->childByName("upBody");
    // The opacity of this sprite and of rednessSprite is itself the progress of rubbing. No
    // separate counter exists, so a tool dropped halfway and picked up again carries on where it
    // left off.
    dirtSprite = upperBody->childByName("faceB")->childByName<engine::Sprite>("dirt");
    rednessSprite = upperBody->childByName<engine::Sprite>("red");

    stethoscopeTimeline = engine::Timeline::make("stethoScope.csb");
    stethoscopeTimeline->runOn(layoutRoot->childByName("steth"));
    injectionNode = layoutRoot->childByName("injection");
    injectionTimeline = engine::Timeline::make("injection.csb");
    injectionTimeline->runOn(injectionNode);
    bloodPressureNode = layoutRoot->childByName("bloodPressure");
    bloodPressureTimeline = engine::Timeline::make("bloodPressure.csb");
    bloodPressureTimeline->runOn(bloodPressureNode);
    spongeNode = layoutRoot->childByName("sponge");
    xrayNode = layoutRoot->childByName("xRay");
    xrayTimeline = engine::Timeline::make("xRay.csb");
    xrayTimeline->runOn(xrayNode);

    heartParticles = layoutRoot->childByName<engine::ParticleSystem>("heartN");
    heartParticles->stopSystem();
    for (int tool = 0; tool < toolCount; ++tool) {
        // Button names are built from the tool number, so tool 0 is btn_0. The tool constants
        // therefore have to follow the order of the buttons in the tray layout.
        trayButtons[tool] = trayNode->childByName<engine::Sprite>("btn_" + std::to_string(tool));
        trayGlows[tool] = trayButtons[tool]->childByName<engine::ParticleSystem>("part");
        trayGlows[tool]->stopSystem();
    }
}

// Entered ------------------------------------------------------------------------------------------

void GamePlaySceneTreatment::onEnter() {
    ActivityScene::onEnter();
    // Both systems get the same position, so the two bursts of the finale come from one point.
    for (std::size_t index = firstConfettiIndex; index < firstConfettiIndex + confettiCount; ++index) {
        particles[index]->setPosition(confettiPosition);
    }
}

// Intro --------------------------------------------------------------------------------------------

void GamePlaySceneTreatment::runIntro() {
    runAction(Sequence::make(DelayTime::make(trayDelaySeconds),
                             CallFunc::make([this] { trayTimeline->play("inComing", false); }),
                             DelayTime::make(girlDelaySeconds), CallFunc::make([this] {
                                 layoutTimeline->play("inComing", false);
                                 playEffect(jumpSound, false);
                             }),
                             DelayTime::make(openDelaySeconds), CallFunc::make([this] {
                                 // Until this flag is set the loop in sceneTouchBegan does not run
                                 // at all, so neither tray buttons nor cuff pumps react during the
                                 // intro.
                                 trayOpen = true;
                                 indicationTimeline->play("indi_0", true);
                                 trayGlows[tissueTool]->resetSystem();
                                 toolActive[tissueTool] = true;
                             })));
}

// Touch began --------------------------------------------------------------------------------------

bool GamePlaySceneTreatment::sceneTouchBegan(engine::Touch& touch, engine::Vec2 point) {
    // The tray is tried before the props. Picking up a drag tool returns at once, so the same
    // touch cannot also start a prop lying underneath; after a tap tool the touch goes on to
    // touchProps, harmlessly for that tool, since its prop becomes ready half a second later.
    for (int tool = 0; tool < toolCount && trayOpen; ++tool) {
        if (toolActive[tool] && trayButtons[tool]->boundingBox().containsPoint(point)) {
            // A tool already in a finger stays active in the tray, hence the second test: another
            // finger on its button must not pick it up again.
            if (dragToolOf(tool) && !toolHeld[tool]) {
                pickDragTool(tool, touch, point);
                return true;
            }
            if (!dragToolOf(tool)) bringTapTool(tool);
        }
        // The loop index serves as the pump number too, so pumpCount must not exceed toolCount or
        // the last pumps would never be tried. One touch counts as one pump, because the next
        // pump's flag is raised later by a delayed callback.
        if (tool < pumpCount) touchCuffPump(tool, point);
    }
    touchProps(touch, point);
    return true;
}

// Needs a drag tool, as the lookup is dereferenced unchecked. The tool stays active while held,
// which is what lets the player pick it up again after dropping it.
void GamePlaySceneTreatment::pickDragTool(int tool, engine::Touch& touch, engine::Vec2 point) {
    const DragTool& dragTool = *dragToolOf(tool);
    toolHeld[tool] = true;
    dragHolder.take(touch);
    // Tells onTouchMoved and onTouchEnded which tool the finger holds. Tap tools and the sponge
    // leave it alone, so it keeps naming the last drag tool picked from the tray.
    currentTool = tool;
    trayButtons[tool]->stopAllActions();
    // The button is made transparent, not moved: its position is still the target of the flight
    // back, and returnDragTool restores the opacity on landing.
    trayButtons[tool]->setOpacity(0);
    playEffect(pickSound, false);
    girlToolTimeline->play(dragTool.girlIndication, true);
    indicationTimeline->play("base", true);
    if (tool == tissueTool) playEffect("tissue-rubbing.mp3", true);
    trayGlows[tool]->stopSystem();
    showDragSprite(dragTool.picture, point);
}

void GamePlaySceneTreatment::showDragSprite(const char* picture, engine::Vec2 point) {
    // A tool picked again while it still flies back takes over the picture: the flight's end
    // would otherwise hide it in the finger.
    dragSprite->stopAllActions();
    // Needed after the sponge, whose finish fades this shared sprite out; without it the next tool
    // would be invisible in the finger.
    dragSprite->setOpacity(255);
    dragSprite->setScale(1.0f);
    dragSprite->setTexture(picture);
    dragSprite->setVisible(true);
    dragSprite->setPosition(point);
    moveParticle()->setPosition(point);
    moveParticle()->resetSystem();
}

void GamePlaySceneTreatment::bringTapTool(int tool) {
    // Cleared at the tap, not on arrival, so that a second tap during the half second of arrival
    // cannot bring the prop in twice.
    toolActive[tool] = false;
    trayButtons[tool]->stopAllActions();
    trayGlows[tool]->stopSystem();
    runAction(Sequence::make(CallFunc::make([this, tool] {
                                 layoutTimeline->play(arrivalOf(tool), false);
                                 playEffect(jumpSound, false);
                             }),
                             DelayTime::make(tapToolArrivalSeconds), CallFunc::make([this, tool] {
                                 if (tool == injectionTool) {
                                     injectionTimeline->play("ready_0", true);
                                     // From here on touchProps accepts a tap on the syringe's
                                     // node; the drops and the X-ray get their own flag in the
                                     // same way.
                                     injectionReady = true;
                                 } else if (tool == dropsTool) {
                                     layoutTimeline->play("ready_0", true);
                                     dropsReady = true;
                                 } else {
                                     layoutTimeline->play("ready_2", true);
                                     xrayReady = true;
                                 }
                             })));
    playEffect(pickSound, false);
}

void GamePlaySceneTreatment::touchCuffPump(int pump, engine::Vec2 point) {
    // Pumps answer strictly in turn: flag 0 is raised by placeCuff, flag n + 1 by pumpCuff after
    // pump n, and a flag is dropped as soon as it is used.
    if (!bpClickReady[pump] || !bloodPressureNode->boundingBox().containsPoint(point)) return;
    bpClickReady[pump] = false;
    playEffect(pickSound, false);
    bloodPressureTimeline->play("click_0", false);
    // pumpCuff lowers this again, after 2.23 s for an ordinary pump and after 2.0 s for the last
    // one.
    busy = true;
    playEffect("bp-sound.mp3", true);
    pumpCuff(pump);
}

// An ordinary pump ends by making the next one ready. The last has no successor, so it celebrates,
// sends the cuff away and unlocks the X-ray instead.
void GamePlaySceneTreatment::pumpCuff(int pump) {
    if (pump < pumpCount - 1) {
        runAction(Sequence::make(DelayTime::make(pumpSeconds), CallFunc::make([this] {
                                     bloodPressureTimeline->play("ready_0", true);
                                     stopAllEffect();
                                 }),
                                 DelayTime::make(pumpRestSeconds), CallFunc::make([this, pump] {
                                     busy = false;
                                     bpClickReady[pump + 1] = true;
                                 })));
        return;
    }
    runAction(Sequence::make(DelayTime::make(pumpSeconds), CallFunc::make([this] {
                                 busy = false;
                                 celebrateStep();
                                 girlToolTimeline->play("tool_3", false);
                             }),
                             DelayTime::make(lastPumpPraiseSeconds), CallFunc::make([this] {
                                 stopAllEffect();
                                 playPraise();
                                 unlockTool(xrayTool, "indi_2");
                             })));
    // Runs on the cuff itself and beside the sequence above, so the cuff leaves while the praise
    // is still going on.
    bloodPressureNode->runAction(
        Sequence::make(DelayTime::make(cuffLeaveDelaySeconds),
                       engine::Spawn::make(engine::FadeOut::make(cuffLeaveSeconds),
                                           engine::MoveBy::make(cuffLeaveSeconds, cuffLeaveOffset))));
}

void GamePlaySceneTreatment::touchProps(engine::Touch& touch, engine::Vec2 point) {
    // The injection takes two taps. The first fills it for 3.33 s and arms it, the second, handled
    // further down, gives it. Because arming happens in the delayed callback, a single touch can
    // never do both.
    if (injectionReady && injectionNode->boundingBox().containsPoint(point)) {
        injectionReady = false;
        injectionTimeline->play("working_0", false);
        playEffect(pickSound, false);
        runAction(Sequence::make(DelayTime::make(injectionFillSeconds), CallFunc::make([this] {
                                     injectionArmed = true;
                                     injectionTimeline->play("ready_1", true);
                                 })));
    }
    if (xrayReady && xrayNode->boundingBox().containsPoint(point)) takeXray();
    engine::Node* bottle = layoutRoot->childByName("bottle");
    if (dropsReady && bottle->boundingBox().containsPoint(point)) {
        dropsReady = false;
        layoutTimeline->play("working_2", false);
        playEffect(pickSound, false);
        playEffect("drop_n.mp3", true);
        runAction(Sequence::make(DelayTime::make(dropsSeconds), CallFunc::make([this] {
                                     // The drops do not unlock a tray tool. They make the sponge
                                     // ready, and it is finishSponge that unlocks the blood
                                     // pressure.
                                     spongeReady = true;
                                     // Ends the drop sound started above, and has to come before
                                     // the praise, which it would otherwise cut off.
                                     stopAllEffect();
                                     playPraise();
                                     effects::shakeNode(spongeNode, 0, spongeBobHeight, spongeBobSeconds);
                                 })));
    }
    // Picking the sponge returns early, so the touch that starts a drag does nothing else. The
    // sponge may be picked repeatedly until finishSponge clears spongeReady.
    if (!spongeHeld && spongeReady && spongeNode->boundingBox().containsPoint(point)) {
        pickSponge(touch, point);
        return;
    }
    if (injectionArmed && injectionNode->boundingBox().containsPoint(point)) {
        injectionArmed = false;
        playEffect(pickSound, false);
        injectionTimeline->play("working0_0", false);
        girlToolTimeline->play("tool_2", false);
        playEffect("injection.mp3", false);
        girlToolTimeline->play("injection", false);
        runAction(Sequence::make(DelayTime::make(injectionWorkSeconds), CallFunc::make([this] {
                                     stopAllEffect();
                                     playPraise();
                                     // With the syringe hidden and both its flags down, the
                                     // injection step cannot be started again.
                                     injectionNode->setVisible(false);
                                     endBurst()->resetSystem();
                                     unlockTool(stethoscopeTool, "indi_2");
                                 })));
    }
}

// The sponge is dragged like a tray tool but lies in the scene, so it has its own flag,
// spongeHeld, in place of an entry in toolHeld, and currentTool stays as it was.
void GamePlaySceneTreatment::pickSponge(engine::Touch& touch, engine::Vec2 point) {
    spongeHeld = true;
    dragHolder.take(touch);
    spongeNode->setOpacity(0);
    playEffect(pickSound, false);
    girlToolTimeline->play("indi_3", true);
    layoutTimeline->play("ready_1", true);
    playEffect("cotton-rubbing.mp3", true);
    showDragSprite(spongePicture, point);
}

void GamePlaySceneTreatment::takeXray() {
    xrayReady = false;
    layoutTimeline->play("base_0", false);
    xrayTimeline->play("working", false);
    playEffect(pickSound, false);
    playEffect("x-ray.mp3", false);
    runAction(Sequence::make(DelayTime::make(xrayWorkSeconds), CallFunc::make([this] {
                                 // Replaces the breathing on its own timeline, so the new
                                 // breathing does not depend on what the tool timeline plays.
                                 girlBreathTimeline->play("breathing_2", true);
                                 layoutTimeline->play("xOut", false);
                                 // The X-ray is the last step: no tool is unlocked after it, and
                                 // the finale follows one second later, 6.5 s after the tap.
                                 heartParticles->resetSystem();
                             }),
                             DelayTime::make(xrayOutSeconds), CallFunc::make([this] { runFinale(); })));
}

// Touch moved --------------------------------------------------------------------------------------

// Another finger's moves neither drag nor rub: the tool stays in the finger that picked it up.
void GamePlaySceneTreatment::onTouchMoved(engine::Touch& touch) {
    if (!dragHolder.isHeldBy(touch)) return;
    engine::Vec2 point = convertTouchToNodeSpace(touch);
    // At most one of these four blocks acts on a move, since a tool is picked up only when nothing
    // else is held. The held flag is tested besides currentTool because a finished tool may still
    // have the finger down.
    if (currentTool == tissueTool && toolHeld[tissueTool]) {
        followFinger(point);
        if (rubAway(dirtSprite)) finishTissue();
    }
    if (spongeHeld) {
        followFinger(point);
        if (rubAway(rednessSprite)) finishSponge();
    }
    if (currentTool == stethoscopeTool && toolHeld[stethoscopeTool]) {
        followFinger(point);
        // Placing goes by the finger's point inside the zone, while rubbing goes by the overlap of
        // the drag sprite with the same zone. The first move inside it ends the drag.
        if (targetZone->boundingBox().containsPoint(point)) placeStethoscope();
    }
    if (currentTool == bloodPressureTool && toolHeld[bloodPressureTool]) {
        followFinger(point);
        if (targetZone->boundingBox().containsPoint(point)) placeCuff();
    }
}

void GamePlaySceneTreatment::followFinger(engine::Vec2 point) {
    dragSprite->setPosition(point);
    moveParticle()->setPosition(point);
}

// Takes one step of opacity per move that overlaps the zone, and returns true once, on the move
// that finishes. From 255, 245 such moves leave 10; the 246th sees 10, sets 0 and returns true.
// The early exit at 0 prevents a second finish and keeps opacity - 1 from wrapping round to 255.
bool GamePlaySceneTreatment::rubAway(engine::Sprite* sprite) {
    if (!dragSprite->boundingBox().intersectsRect(targetZone->boundingBox()) || sprite->opacity() == 0) return false;
    int opacity = sprite->opacity();
    sprite->setOpacity(static_cast<std::uint8_t>(opacity - 1));
    if (opacity > rubEndOpacity) return false;
    sprite->setOpacity(0);
    return true;
}

// The girl goes back to her ill pose on the tool timeline, as after every other step, so that her
// breathing loop goes on.
void GamePlaySceneTreatment::finishTissue() {
    // The finger may still be down here and the holder still knows it. With this flag cleared, its
    // further moves and its lift find no tool to drag or return.
    toolHeld[tissueTool] = false;
    toolActive[tissueTool] = false;
    // Goes before the step sound, because celebrateStep silences everything that is playing, the
    // rubbing sound included.
    celebrateStep();
    playEffect(stepDoneSound, false);
    moveParticle()->stopSystem();
    busy = true;
    girlToolTimeline->play("ill", true);
    engine::Sprite* button = trayButtons[tissueTool];
    // The unlock hangs on the drag sprite's own sequence, which showDragSprite would cancel. That
    // cannot happen here: no tool is active and the sponge is not ready until the unlock has run,
    // 0.7 s later.
    dragSprite->runAction(Sequence::make(engine::MoveTo::make(returnFlightSeconds, button->position()),
                                         CallFunc::make([this, button] {
                                             dragSprite->setVisible(false);
                                             button->setVisible(true);
                                             button->setOpacity(255);
                                             button->stopAllActions();
                                             trayGlows[tissueTool]->stopSystem();
                                         }),
                                         DelayTime::make(unlockPauseSeconds),
                                         CallFunc::make([this] { unlockTool(injectionTool, "indi_1"); })));
}

void GamePlaySceneTreatment::finishSponge() {
    // Ends the sponge for good: it flies off and fades, and spongeNode keeps the zero opacity it
    // got in pickSponge.
    spongeReady = false;
    spongeHeld = false;
    celebrateStep();
    layoutTimeline->play("base", false);
    playEffect(stepDoneSound, false);
    moveParticle()->stopSystem();
    busy = true;
    girlToolTimeline->play("ill", true);
    // Copied now so that the callback works on the button of this moment, whatever currentTool
    // holds by then.
    int tool = currentTool;
    dragSprite->runAction(Sequence::make(engine::Spawn::make(engine::MoveBy::make(returnFlightSeconds, spongeFlightOffset),
                                                             engine::FadeOut::make(returnFlightSeconds)),
                                         CallFunc::make([this, tool] {
                                             dragSprite->setVisible(false);
                                             trayButtons[tool]->setVisible(true);
                                             trayButtons[tool]->setOpacity(255);
                                             trayButtons[tool]->stopAllActions();
                                             trayGlows[tool]->stopSystem();
                                         }),
                                         DelayTime::make(unlockPauseSeconds),
                                         CallFunc::make([this] { unlockTool(bloodPressureTool, "indi_1"); })));
}

// What placing the stethoscope and the cuff share.
void GamePlaySceneTreatment::stopForPlacement(int tool) {
    // Hides the tool at once, with no flight back, as the scene's own stethoscope or cuff takes
    // over. The sprite goes on running the sequence that the caller gives it next.
    dragSprite->setVisible(false);
    trayButtons[tool]->setOpacity(255);
    toolHeld[tool] = false;
    toolActive[tool] = false;
    // Silence first, then the new sounds, or they would be cut off at once. The two random numbers
    // are drawn separately, so chime and music combine freely.
    stopAllEffect();
    playEffect("sounds/success_" + std::to_string(std::rand() % placementChimeCount) + ".mp3", false);
    playEffect("sounds/mu_" + std::to_string(std::rand() % placementMusicCount) + ".mp3", false);
    playEffect(stepDoneSound, false);
    moveParticle()->stopSystem();
}

void GamePlaySceneTreatment::placeStethoscope() {
    stopForPlacement(stethoscopeTool);
    // Stays up through the whole examination, about 6 s (0.333 + 5.33 + 0.33), until unlockTool
    // lowers it.
    busy = true;
    girlToolTimeline->play("tool_1", true);
    dragSprite->runAction(Sequence::make(CallFunc::make([this] {
                                             layoutTimeline->play("inComing_0", false);
                                             playEffect(jumpSound, false);
                                         }),
                                         DelayTime::make(stethoscopeArrivalSeconds), CallFunc::make([this] {
                                             stethoscopeTimeline->play("beat", false);
                                             playEffect("stethoscope.mp3", true);
                                         }),
                                         DelayTime::make(stethoscopeListenSeconds), CallFunc::make([this] {
                                             layoutTimeline->play("outGoing_0", false);
                                             girlToolTimeline->play("ill", true);
                                             // Also stops the heartbeat sound, which was started
                                             // with the repeat flag and would not end by itself.
                                             celebrateStep();
                                         }),
                                         DelayTime::make(stethoscopeUnlockSeconds),
                                         CallFunc::make([this] { unlockTool(dropsTool, "indi_2"); })));
}

void GamePlaySceneTreatment::placeCuff() {
    stopForPlacement(bloodPressureTool);
    busy = true;
    girlToolTimeline->play("ill", true);
    playEffect("heart -beat.mp3", false);
    bloodPressureNode->setVisible(true);
    dragSprite->runAction(Sequence::make(CallFunc::make([this] {
                                             bloodPressureTimeline->play("inComing", false);
                                             playEffect(jumpSound, false);
                                         }),
                                         DelayTime::make(cuffArrivalSeconds),
                                         CallFunc::make([this] { bloodPressureTimeline->play("ready_0", true); }),
                                         DelayTime::make(cuffSettleSeconds), CallFunc::make([this] {
                                             // Lowered here and not in unlockTool, because the
                                             // next thing to touch is the cuff, not a tray button.
                                             // The first pump is accepted about 1.66 s after
                                             // placing.
                                             busy = false;
                                             bpClickReady[0] = true;
                                         })));
}

// Touch ended --------------------------------------------------------------------------------------

// A released tool is no longer held from the moment it leaves the finger: touches during its
// flight back neither rub nor place anything. Another finger's lift leaves it in the hand.
void GamePlaySceneTreatment::onTouchEnded(engine::Touch& touch) {
    // The holder is released even when the tool has already been used up; the two tests below then
    // both fail and nothing flies back.
    if (!dragHolder.releaseBy(touch)) return;
    if (toolHeld[currentTool]) returnDragTool(currentTool);
    if (spongeHeld) returnSponge();
}

void GamePlaySceneTreatment::returnDragTool(int tool) {
    // Just the held flag goes down; toolActive stays set, so the tool can be picked again, even
    // before its flight has ended.
    toolHeld[tool] = false;
    stopAllEffect();
    playEffect(returnSound, false);
    moveParticle()->stopSystem();
    indicationTimeline->play("base", true);
    girlToolTimeline->play("ill", true);
    dragSprite->runAction(Sequence::make(engine::MoveTo::make(returnFlightSeconds, trayButtons[tool]->position()),
                                         CallFunc::make([this, tool] {
                                             dragSprite->setVisible(false);
                                             trayButtons[tool]->setOpacity(255);
                                             // The glow comes back to show that this step is still
                                             // open, unlike after a finished step, where it stays
                                             // off.
                                             trayGlows[tool]->resetSystem();
                                         })));
}

void GamePlaySceneTreatment::returnSponge() {
    // spongeReady is left set, so the sponge can be picked up again and the redness already rubbed
    // away stays away.
    spongeHeld = false;
    stopAllEffect();
    playEffect(returnSound, false);
    moveParticle()->stopSystem();
    indicationTimeline->play("base", true);
    girlToolTimeline->play("ill", true);
    layoutTimeline->play("base", false);
    dragSprite->runAction(Sequence::make(engine::MoveTo::make(returnFlightSeconds, spongeNode->position()),
                                         CallFunc::make([this] {
                                             dragSprite->setVisible(false);
                                             spongeNode->setVisible(true);
                                             spongeNode->setOpacity(255);
                                         })));
}

// Steps' ends --------------------------------------------------------------------------------------

void GamePlaySceneTreatment::celebrateStep() {
    // The order matters: stopping the sounds after the praise would silence the praise. Callers
    // with a further sound play it after this call for the same reason.
    stopAllEffect();
    playPraise();
    endBurst()->resetSystem();
}

// The one way forward in the chain after the intro. It lowers busy for steps that raised it, so a
// step ending here needs no reset of its own, while one that ends elsewhere, such as placeCuff,
// must do it itself.
void GamePlaySceneTreatment::unlockTool(int tool, const char* indication) {
    busy = false;
    indicationTimeline->play(indication, true);
    toolActive[tool] = true;
    trayGlows[tool]->resetSystem();
}

// Reached from takeXray alone. It starts the confetti that onEnter has placed and then reveals the
// button that leads on.
void GamePlaySceneTreatment::runFinale() {
    stopAllEffect();
    playPraise();
    for (std::size_t index = firstConfettiIndex; index < firstConfettiIndex + confettiCount; ++index) {
        particles[index]->resetSystem();
    }
    revealNextButton();
}
