/*
 * Runs a workout in which three machines are unlocked one after another and each is finished by
 * holding its button until a shared timer bar is full. A touch on an allowed button starts the
 * bar's fill action, whose last step completes the machine; lifting the finger that started it
 * cancels that action and keeps the bar's height for the next try. The flags exerciseAllowed and
 * exerciseRunning, together with the finger stored per machine, decide what a touch or lift may
 * do. The scene is built on a physics world owned by the surrounding physics scene.
 */
#include "activities/GamePlaySceneGym.h"

#include <string>

#include "bridge/SettingsKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsAccess.h"
#include "frame/ActivityTable.h"

namespace {

constexpr float edgeBorderWidth = 3;

constexpr const char* buttonsLayout = "gym_Btns.csb";
constexpr const char* textLayout = "text.csb";
constexpr const char* selectionSound = "sounds/selection.mp3";
constexpr const char* holdItSound = "sounds/party/speaking/hold-it.mp3";
constexpr const char* completionSound = "sounds/completion.mp3";

constexpr float introWaitSeconds = 1.0f;
constexpr float buttonsArriveSeconds = 1.4f;
// The last machine's sequence lingers after its completion steps.
constexpr float afterLastMachineSeconds = 1.7f;

// Frames at which a timeline is paused: the button tray while an exercise runs, the trainer before
// breathing restarts, and the text once a machine is complete.
constexpr int buttonsRestFrame = 50;
constexpr int trainerRestFrame = 20;
constexpr int noTextFrame = 0;
constexpr const char* breathing = "breathing";

// The hub points its hand at the Gym's button when the player comes back from it.
constexpr int handPointerAtGym = 6;

/// What each machine plays and names.
struct Machine {
    // The layout file whose timeline drives this machine's girl; it holds both the exercise
    // animation and "breathing".
    const char* trainerLayout;
    const char* exerciseAnimation;
    /// The button tray's animation that highlights this machine's button.
    const char* buttonAnimation;
    const char* speech;
    /// The two completion sounds, in the order they are played.
    const char* firstCompletionSound;
    const char* secondCompletionSound;
};

// Indexed by machine number, the same index as girls, exerciseButtons and the flag arrays, so the
// rows also set the order in which the machines are unlocked.
constexpr std::array<Machine, GamePlaySceneGym::machineCount> machines{{
    {"trainerForGym1.csb", "hulaAni", "btnAni1", "sounds/gym/speaking/while-exercise (1).mp3", completionSound,
     "sounds/expressions/3.mp3"},
    {"trainerForGym2.csb", "exercise", "btnAni2", "sounds/gym/speaking/while-exercise (2).mp3",
     "sounds/expressions/5.mp3", completionSound},
    {"trainerForGym3.csb", "cycleAni", "btnAni3", "sounds/gym/speaking/while-exercise (2).mp3",
     "sounds/expressions/7.mp3", completionSound},
}};

constexpr int lastMachine = GamePlaySceneGym::machineCount - 1;

}  // namespace

// Stores only a reference; buildScene passes it to setPhyWorld. The world belongs to the physics
// scene, so that scene must outlive the gym.
GamePlaySceneGym::GamePlaySceneGym(engine::PhysicsWorld& world)
    : ActivityScene(activityValues(Destination::gym)), worldToKeep_(world) {}

engine::Scene* GamePlaySceneGym::createScene() {
    // The physics scene has to exist first, because the gym's constructor needs its world.
    auto* scene = engine::Node::make<engine::PhysicsScene>();
    GamePlaySceneGym* gym = create(scene->physicsWorld());
    if (!gym) return nullptr;
    scene->addChild(gym);
    return scene;
}

GamePlaySceneGym* GamePlaySceneGym::create(engine::PhysicsWorld& world) {
    return engine::Node::make<GamePlaySceneGym>(world);
}

// Build --------------------------------------------------------------------------------------------

void GamePlaySceneGym::resetState() {
    exerciseAllowed = {};
    exerciseRunning = {};
    exerciseFingers = {};
}

// The edge box is centred on edgeNode, half the design size in each direction, so its border
// follows the edges of the visible area.
void GamePlaySceneGym::setPhyWorld(engine::PhysicsWorld* world) {
    physicsWorld = world;
    engine::Size visible = engine::Director::instance().designSize();
    edgeNode = engine::Node::make();
    edgeNode->setName("edgeBox");
    edgeNode->setPosition(visible.width / 2, visible.height / 2);
    addChild(edgeNode);
    world->addEdgeBox(edgeNode->position(), visible, engine::defaultPhysicsMaterial, edgeBorderWidth, {0, 0});
}

// Nothing in the gym collides: every contact is rejected as it begins and before it is solved.
void GamePlaySceneGym::listenToContacts() {
    contactListener = engine::PhysicsContactListener::make();
    contactListener->onContactBegin = [](engine::PhysicsContact&) { return false; };
    contactListener->onContactPreSolve = [](engine::PhysicsContact&) { return false; };
    contactListener->onContactPostSolve = [](engine::PhysicsContact&) {};
    engine::Director::instance().eventDispatcher().addListener(contactListener, this);
}

// Collects the layout's nodes and starts a timeline on each animated one. Layout names count
// differently: the girls are "girl1" to "girl3", while the buttons are "btn0" to "btn2".
void GamePlaySceneGym::buildScene() {
    setPhyWorld(&worldToKeep_);
    listenToContacts();
    bigBurst = particles[0];
    touchSparkle = particles[1];

    for (int machine = 0; machine < machineCount; ++machine) {
        girls[machine] = layoutRoot->childByName("girl" + std::to_string(machine + 1));
        trainerTimelines[machine] = engine::Timeline::make(machines[machine].trainerLayout);
        trainerTimelines[machine]->runOn(girls[machine]);
    }
    buttonTray = layoutRoot->childByName("btns");
    buttonsTimeline = engine::Timeline::make(buttonsLayout);
    buttonsTimeline->runOn(buttonTray);
    textNode = layoutRoot->childByName("text");
    textTimeline = engine::Timeline::make(textLayout);
    textTimeline->runOn(textNode);
    for (int machine = 0; machine < machineCount; ++machine) {
        exerciseButtons[machine] = buttonTray->childByName("btn" + std::to_string(machine));
    }
    progressBar = layoutRoot->childByName("bar");
    timerBar = progressBar->childByName("timer");
    // The bar stays hidden until startExercise shows it, and completeExercise hides it again
    // between machines.
    progressBar->setVisible(false);
}

// Entered and intro --------------------------------------------------------------------------------

void GamePlaySceneGym::onEnter() {
    ActivityScene::onEnter();
    // Only the first machine's girl is shown at the start; startExercise swaps in the others when
    // their machines are first used.
    girls[1]->setVisible(false);
    girls[2]->setVisible(false);
}

// The first button becomes usable 1.0 + 1.4 = 2.4 s after the intro starts, once the tray's
// arrival has had its time. The other machines are unlocked by completeExercise.
void GamePlaySceneGym::runIntro() {
    runAction(engine::Sequence::make(engine::DelayTime::make(introWaitSeconds), engine::CallFunc::make([this] {
                                         trainerTimelines[0]->play(breathing, true);
                                         buttonsTimeline->play("btnsCome", false);
                                     }),
                                     engine::DelayTime::make(buttonsArriveSeconds), engine::CallFunc::make([this] {
                                         buttonsTimeline->play(machines[0].buttonAnimation, true);
                                         exerciseAllowed[0] = true;
                                     })));
}

// Touches ------------------------------------------------------------------------------------------

// The gym has no busy flag: the touch lock is its only gate, so home and next work during the
// intro. A press on home or next goes on to the sparkle and the machines (the touch is claimed).
bool GamePlaySceneGym::onTouchBegan(engine::Touch& touch) {
    if (!isSceneTouchEnable()) return false;
    engine::Vec2 point = convertTouchToNodeSpace(touch);
    if (homeButton->boundingBox().containsPoint(point)) {
        // Written before leaveWithInterScene, which creates the destination scene at once, so the
        // value is already stored when that scene is made. Leaving by next does not touch it.
        engine::settingsStore().setInt(settings_keys::HandPointerPosition, handPointerAtGym);
        leaveWithInterScene(values.home);
    }
    if (nextButton->boundingBox().containsPoint(point)) leaveWithInterScene(values.next);

    touchSparkle->setPosition(point);
    touchSparkle->resetSystem();
    for (int machine = 0; machine < machineCount; ++machine) {
        // A second finger on a running machine's button would start a second exercise on the
        // same bar and complete the machine twice.
        if (!exerciseAllowed[machine] || exerciseRunning[machine]) continue;
        if (exerciseButtons[machine]->boxContainsWorldPoint(touch.location())) startExercise(machine, touch);
    }
    return true;
}

void GamePlaySceneGym::onTouchMoved(engine::Touch& touch) { touchSparkle->setPosition(convertTouchToNodeSpace(touch)); }

// A cancelled touch ends the same way (the frame passes it here). A lift ends only the exercise
// that its own finger started: another finger's tap leaves the bar filling.
void GamePlaySceneGym::onTouchEnded(engine::Touch& touch) {
    touchSparkle->stopSystem();
    for (int machine = 0; machine < machineCount; ++machine) {
        if (!exerciseFingers[machine].releaseBy(touch)) continue;
        // At full height the fill has ended and its completion step is about to run, so a lift at
        // that moment must not cancel it. After completion exerciseRunning is false, and the late
        // lift of the finger changes nothing.
        if (timerBar->scaleY() < 1.0f && exerciseRunning[machine]) interruptExercise(machine);
    }
}

void GamePlaySceneGym::leaveWithInterScene(Destination destination) {
    // Touch is locked before anything else so that no second press can start another leaving. The
    // selection sound comes after stopAllEffect, which would otherwise silence it.
    disableSceneTouch();
    engine::Director::instance().eventDispatcher().removeAllListeners();
    stopAllActions();
    stopAllEffect();
    playEffect(selectionSound, false);
    runWithInterScene(makeDestinationScene(destination));
}

// Exercises ----------------------------------------------------------------------------------------

void GamePlaySceneGym::startExercise(int machine, const engine::Touch& touch) {
    // Remembering the finger lets onTouchEnded tell its lift from that of any other finger.
    exerciseFingers[machine].take(touch);
    playEffect(selectionSound, false);
    buttonsTimeline->gotoFrameAndPause(buttonsRestFrame);
    // Swaps the previous machine's girl for this one. On a resumed exercise the same calls repeat
    // without effect.
    if (machine > 0) {
        girls[machine - 1]->setVisible(false);
        girls[machine]->setVisible(true);
    }
    trainerTimelines[machine]->play(machines[machine].exerciseAnimation, true);
    progressBar->setVisible(true);
    exerciseRunning[machine] = true;
    textTimeline->play("text1", true);

    // Filling resumes from the kept height at an unchanged speed: at a scale of 0.4 the remaining
    // time is (1 - 0.4) * 10 = 6 s, and from 0 it is the full 10 s.
    float progress = timerBar->scaleY();
    playEffect(machines[machine].speech, false);
    playEffect(holdItSound, false);
    auto fill = engine::ScaleTo::make((1 - progress) * exerciseSeconds, 1.0f);
    // Completion is part of the same sequence as the fill, so interruptExercise cancels both by
    // stopping the bar's actions.
    auto completion = engine::CallFunc::make([this, machine] { completeExercise(machine); });
    if (machine == lastMachine) {
        timerBar->runAction(
            engine::Sequence::make(std::move(fill), std::move(completion), engine::DelayTime::make(afterLastMachineSeconds)));
        return;
    }
    timerBar->runAction(engine::Sequence::make(std::move(fill), std::move(completion)));
}

// Resets the shared bar for the next machine and closes this one. After machine 0 the allowed
// flags read false, true, false, so a finished machine cannot be started again.
void GamePlaySceneGym::completeExercise(int machine) {
    bool last = machine == lastMachine;
    progressBar->setVisible(false);
    timerBar->setScaleY(0);
    exerciseRunning[machine] = false;
    textTimeline->gotoFrameAndPause(noTextFrame);
    if (last) trainerTimelines[machine]->gotoFrameAndPause(trainerRestFrame);
    bigBurst->resetSystem();
    exerciseAllowed[machine] = false;
    if (last) pulseNextButton();
    // Ends the speech and hold-it sounds before the completion sounds start; in the other order
    // these would be cut off too.
    stopAllEffect();
    playEffect(machines[machine].firstCompletionSound, false);
    playEffect(machines[machine].secondCompletionSound, false);
    trainerTimelines[machine]->gotoFrameAndPause(trainerRestFrame);
    trainerTimelines[machine]->play(breathing, true);
    // The last machine has no successor, and returning here keeps machine + 1 within the arrays.
    // Its follow-up is the pulsing next button instead.
    if (last) return;
    buttonsTimeline->play(machines[machine + 1].buttonAnimation, true);
    exerciseAllowed[machine + 1] = true;
}

// The finger left early: the heroine rests, the button is offered again, the bar keeps its height.
void GamePlaySceneGym::interruptExercise(int machine) {
    // exerciseAllowed stays true and only exerciseRunning is cleared, which is what lets the same
    // button start the exercise again.
    stopAllEffect();
    exerciseRunning[machine] = false;
    trainerTimelines[machine]->gotoFrameAndPause(trainerRestFrame);
    trainerTimelines[machine]->play(breathing, true);
    buttonsTimeline->play(machines[machine].buttonAnimation, true);
    timerBar->stopAllActions();
    textTimeline->play("text2", false);
}
