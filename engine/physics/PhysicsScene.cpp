/*
 * Gives a scene its own physics world, built in the constructor so that it exists before init
 * schedules the callback that steps it; if the base init fails, nothing is scheduled.
 */
#include "engine/physics/PhysicsScene.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

constexpr const char* physicsStepKey = "physicsStep";

}  // namespace

PhysicsScene::PhysicsScene() : world_(std::make_unique<PhysicsWorld>(Director::instance().eventDispatcher())) {}

PhysicsScene::~PhysicsScene() = default;

bool PhysicsScene::init() {
    if (!Scene::init()) return false;
    schedule([this](float seconds) { world_->step(seconds); }, 0, physicsStepKey);
    return true;
}

}  // namespace engine
