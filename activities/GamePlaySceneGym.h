#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "engine/input/TouchHolder.h"
#include "frame/ActivityScene.h"

namespace engine {
class Node;
class PhysicsContactListener;
class PhysicsScene;
class PhysicsWorld;
class Scene;
class Timeline;
}  // namespace engine

/// The gym workout on three machines (hula hoop, exercise machine, bicycle), one after the other:
/// holding a machine's button makes the heroine exercise and fills the timer bar; 10 s of holding
/// in all finish a machine. After the third the next button pulses. The scene runs on a physics
/// world that rejects every contact.
class GamePlaySceneGym : public ActivityScene {
public:
    /// Seconds of holding that fill the timer bar from empty.
    static constexpr float exerciseSeconds = 10.0f;
    static constexpr int machineCount = 3;

    /// Keeps the world for the build, which hands it to `setPhyWorld`.
    explicit GamePlaySceneGym(engine::PhysicsWorld& world);
    /// A physics scene holding a new gym; null when the gym cannot be built.
    static engine::Scene* createScene();
    /// A new gym on `world` (in the autorelease pool); null when it cannot be built.
    static GamePlaySceneGym* create(engine::PhysicsWorld& world);
    std::string_view className() const override { return "GamePlaySceneGym"; }

    /// Keeps the world and puts an edge box the size of the visible area on a node at its centre.
    void setPhyWorld(engine::PhysicsWorld* world);

    void onEnter() override;
    bool onTouchBegan(engine::Touch& touch) override;
    void onTouchMoved(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;

    /// The world the scene runs on; owned by its scene.
    engine::PhysicsWorld* physicsWorld = nullptr;
    /// The node at the centre of the visible area that carries the edge box.
    engine::Node* edgeNode = nullptr;
    std::shared_ptr<engine::PhysicsContactListener> contactListener;

    std::array<engine::Node*, machineCount> girls{};
    std::array<std::shared_ptr<engine::Timeline>, machineCount> trainerTimelines;
    std::array<engine::Node*, machineCount> exerciseButtons{};
    engine::Node* buttonTray = nullptr;
    std::shared_ptr<engine::Timeline> buttonsTimeline;
    engine::Node* textNode = nullptr;
    std::shared_ptr<engine::Timeline> textTimeline;
    /// The frame of the timer bar.
    engine::Node* progressBar = nullptr;
    /// The filling part of the bar: its y scale is the progress, 0 to 1.
    engine::Node* timerBar = nullptr;
    engine::ParticleSystem* bigBurst = nullptr;
    engine::ParticleSystem* touchSparkle = nullptr;

    /// Per machine: its button may start its exercise.
    std::array<bool, machineCount> exerciseAllowed{};
    /// Per machine: the finger is down and its exercise runs.
    std::array<bool, machineCount> exerciseRunning{};
    /// Per machine: the finger that started its exercise; only its lift interrupts it.
    std::array<engine::TouchHolder, machineCount> exerciseFingers{};

protected:
    void resetState() override;
    void buildScene() override;
    void runIntro() override;

private:
    void listenToContacts();
    void leaveWithInterScene(Destination destination);
    void startExercise(int machine, const engine::Touch& touch);
    void completeExercise(int machine);
    void interruptExercise(int machine);

    /// The world handed to `create`, until the build passes it on.
    engine::PhysicsWorld& worldToKeep_;
};
