/*
 * Drops a crate into a walled physics world and checks how it falls and rests, and how contact
 * listeners can let it pass through the floor. The world is built on the director's event
 * dispatcher and finds its contact listeners there. Most tests step the fixture's world by hand;
 * the last one leaves the stepping to a running PhysicsScene with a world of its own.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/physics/PhysicsScene.h"
#include "tests/engine/EngineFixture.h"

namespace {

using namespace engine;

constexpr Size area{960, 640};
constexpr Vec2 centre{480, 320};
constexpr Size crate{20, 20};
constexpr float border = 3;
// Five seconds at 30 steps a second. Falling 320 points at 98 points per second squared takes
// about 2.6 seconds, so a crate has time to reach the floor and, if contacts are rejected, to drop
// well below it.
constexpr int stepsToSettle = 150;

/// A world with an edge box around the design area, and a crate dropped from its centre.
class PhysicsWorldTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        startWorld();
    }
    void TearDown() override {
        // Goes before the base class cleans up, because the world was given the director's event
        // dispatcher.
        world.reset();
        EngineTest::TearDown();
    }
    /// A new world holding only the edge box, and no contact listener.
    void startWorld() {
        // Removes the listeners of an earlier case, which would otherwise answer for the new
        // world's contacts. Replacing the world also destroys its bodies, so pointers to them must
        // not be used after this call.
        director().eventDispatcher().removeAllListeners();
        world = std::make_unique<PhysicsWorld>(director().eventDispatcher());
        // The edge box is added first, and tests rely on finding it at the front of the body list.
        world->addEdgeBox(centre, area, defaultPhysicsMaterial, border, {0, 0});
    }
    PhysicsBody* dropCrate() { return world->addBox(centre, crate, defaultPhysicsMaterial); }
    void step(int count) {
        for (int index = 0; index < count; ++index) world->step(frame);
    }
    // The caller sets the callbacks after the listener has been added; they are looked up when a
    // contact happens, so this order works.
    std::shared_ptr<PhysicsContactListener> listenOn(Node* node) {
        auto listener = PhysicsContactListener::make();
        director().eventDispatcher().addListener(listener, node);
        return listener;
    }

    Scene* scene = nullptr;
    std::unique_ptr<PhysicsWorld> world;
};

TEST_F(PhysicsWorldTest, EdgeBoxIsAStaticFrameOfFourWallsCentredOnTheAreasEdges) {
    PhysicsBody* edges = world->bodies().front().get();
    EXPECT_FALSE(edges->isDynamic());
    EXPECT_EQ(edges->shapeCount(), 4u);
    // A wall 3 points thick centred on an edge sticks out by 1.5, so the bounds run from -1.5 to
    // 961.5 across and to 641.5 upwards. The tolerance of 0.5 leaves room for the skin.
    Rect bounds = edges->bounds();
    // Box2D pads each polygon by its skin of 0.01 m (0.32 points).
    EXPECT_NEAR(bounds.minX(), -border / 2, 0.5f);
    EXPECT_NEAR(bounds.minY(), -border / 2, 0.5f);
    EXPECT_NEAR(bounds.maxX(), area.width + border / 2, 0.5f);
    EXPECT_NEAR(bounds.maxY(), area.height + border / 2, 0.5f);
}

TEST_F(PhysicsWorldTest, OffsetMovesTheWallsAwayFromTheBodysCentre) {
    PhysicsBody* shifted = world->addEdgeBox(centre, {100, 100}, defaultPhysicsMaterial, border, {50, -20});
    // The offset applies to the walls within the body, so the position stays at (480, 320) while
    // the walls centre on (530, 300).
    EXPECT_EQ(shifted->position(), centre);
    EXPECT_NEAR(shifted->bounds().centre().x, centre.x + 50, 0.01f);
    EXPECT_NEAR(shifted->bounds().centre().y, centre.y - 20, 0.01f);
}

TEST_F(PhysicsWorldTest, CrateFallsUnderGravityAndComesToRestOnTheFloor) {
    PhysicsBody* body = dropCrate();
    // A third of a second, long before the crate can reach the floor.
    step(10);
    EXPECT_LT(body->position().y, centre.y);
    EXPECT_LT(body->velocity().y, 0);
    // It bounces (restitution 0.5) and then lies still.
    step(2 * stepsToSettle);
    // The floor's top is at 1.5 and half the crate is 10, so its centre rests near 11.5.
    EXPECT_NEAR(body->position().y, border / 2 + crate.height / 2, 1.0f);
    EXPECT_NEAR(body->velocity().y, 0, 1.0f);
}

TEST_F(PhysicsWorldTest, RejectedContactLetsTheCrateFallThroughTheFloor) {
    struct Case {
        const char* name;
        bool beginAccepts;
        bool preSolveAccepts;
        bool fallsThrough;
    };
    // One refusal at either stage is enough to let the crate through; both have to accept for the
    // floor to hold.
    const Case cases[] = {
        {"both accept", true, true, false},
        {"begin rejects", false, true, true},
        {"pre-solve rejects", true, false, true},
        {"both reject", false, false, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh world and no old listeners for each case, as the last crate and its callbacks
        // would disturb this one.
        startWorld();
        auto listener = listenOn(scene);
        int solved = 0;
        listener->onContactBegin = [&test](PhysicsContact&) { return test.beginAccepts; };
        listener->onContactPreSolve = [&test](PhysicsContact&) { return test.preSolveAccepts; };
        listener->onContactPostSolve = [&solved](PhysicsContact&) { ++solved; };
        PhysicsBody* body = dropCrate();
        step(stepsToSettle);
        EXPECT_EQ(body->position().y < 0, test.fallsThrough);
        // The post-solve callback is heard for contacts that were really solved, so a rejected
        // contact must never reach it.
        EXPECT_EQ(solved > 0, !test.fallsThrough);
    }
}

TEST_F(PhysicsWorldTest, ContactNamesBothBodiesAndAnyListenerCanReject) {
    auto accepting = listenOn(scene);
    // Added after the accepting listener, so its refusal has to count although another one has
    // already agreed.
    auto rejecting = listenOn(scene);
    std::vector<PhysicsBody*> touched;
    accepting->onContactBegin = [&touched](PhysicsContact& contact) {
        touched = {contact.bodyA, contact.bodyB};
        return true;
    };
    rejecting->onContactBegin = [](PhysicsContact&) { return false; };
    PhysicsBody* body = dropCrate();
    step(stepsToSettle);
    ASSERT_EQ(touched.size(), 2u);
    // Exactly one of the two is the crate. Which of them comes as bodyA is left open.
    EXPECT_TRUE((touched[0] == body) != (touched[1] == body));
    EXPECT_TRUE(touched[0] == world->bodies().front().get() || touched[1] == world->bodies().front().get());
    EXPECT_LT(body->position().y, 0);
}

TEST_F(PhysicsWorldTest, RemovedListenersAreNotAsked) {
    auto listener = listenOn(scene);
    listener->onContactPreSolve = [](PhysicsContact&) { return false; };
    // The test still holds the listener, so the object lives on; being off the dispatcher is what
    // keeps it from being asked. The crate then stays above the floor.
    director().eventDispatcher().removeAllListeners();
    PhysicsBody* body = dropCrate();
    step(stepsToSettle);
    EXPECT_GT(body->position().y, 0);
}

TEST_F(PhysicsWorldTest, PhysicsSceneStepsItsWorldWithEveryFrameWhileItRuns) {
    auto* physicsScene = Node::make<PhysicsScene>();
    // This world belongs to the scene and has no edge box, so the crate falls freely.
    PhysicsBody* body = physicsScene->physicsWorld().addBox(centre, crate, defaultPhysicsMaterial);
    director().runWithScene(physicsScene);
    // Starting the scene must not step the world by itself; the fall begins with the first frame.
    EXPECT_EQ(body->position(), centre);
    runFrames(30);
    // One second of free fall from rest: half of 98 points per second squared, within the solver's step.
    EXPECT_NEAR(centre.y - body->position().y, 49, 2);
    EXPECT_NEAR(body->velocity().y, -98, 1);
}

}  // namespace
