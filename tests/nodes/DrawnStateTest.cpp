/*
 * Checks which changes to a scene count as a change of the drawn picture. The fixture builds a
 * running scene with a visible sprite, a hidden one and a node without a picture, and lets the
 * state see it once. The test then applies a list of changes one after the other to that same
 * scene and asks after each whether something changed. The cases therefore build on one another,
 * and their order matters.
 */
#include "engine/scene/DrawnState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "NodesFixture.h"
#include "engine/actions/IntervalActions.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"

namespace {

using namespace engine;

/// A running scene with a sprite in a group, and a check that has seen it once.
class DrawnStateTest : public NodesTest {
protected:
    void SetUp() override {
        NodesTest::SetUp();
        writePicture("home.png", 100, 50);
        writePicture("lock.png", 100, 50);
        write("particles/sparks.particles.json", R"({"life": 100, "emissionRate": 30, "maximumParticles": 50})");
        scene = runScene();
        group = addNode(scene, "group");
        sprite = Sprite::make("home.png");
        group->addChild(sprite);
        hidden = Sprite::make("lock.png");
        group->addChild(hidden);
        hidden->setVisible(false);
        plain = addNode(scene, "plain");
        // Takes in the scene as just built; without this call the first case, which changes
        // nothing, would already be reported as a change.
        state.changedSinceLastCheck();
    }

    Scene* scene = nullptr;
    Node* group = nullptr;
    Sprite* sprite = nullptr;
    // Stays in the group while invisible, so that changes to a node that is not drawn can be
    // tried.
    Sprite* hidden = nullptr;
    Node* plain = nullptr;
    DrawnState state;
};

TEST_F(DrawnStateTest, EveryChangeOfWhatIsDrawnIsSeenAndNothingElseIs) {
    struct Case {
        const char* name;
        std::function<void()> change;
        bool seen;
    };
    // The pictures are 50 high. At y -60 the parked one lies wholly below 0, even when scaled by
    // 1.1 to a height of 55, while at y -20 it reaches into view. Hiding it is seen because it was
    // visible just before. The sprite is removed only after the last case that uses it, and the
    // scene is replaced near the end because only the resize, which needs none of its nodes,
    // follows. "particles moving on" runs one frame just like the second case, but now something
    // moves.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a frame with nothing moving", [] { runFrames(1); }, false},
        {"a running delay", [this] { plain->runAction(DelayTime::make(5)); runFrames(3); }, false},
        {"a hidden picture moved", [this] { hidden->setPosition(300, 300); }, false},
        {"an undrawn node's tint", [this] { plain->setColour({10, 20, 30}); }, false},
        {"a picture parked below the screen", [this] { hidden->setVisible(true); hidden->setPosition(300, -60); }, false},
        {"... pulsing there", [this] { hidden->setScale(1.1f); }, false},
        {"... brought up", [this] { hidden->setPosition(300, -20); }, true},
        {"... and hidden again", [this] { hidden->setVisible(false); hidden->setPosition(300, 300); }, true},
        {"a picture moved", [this] { sprite->setPosition(10, 0); }, true},
        {"its parent scaled", [this] { group->setScale(0.9f, 0.84f); }, true},
        {"its parent turned", [this] { group->setRotation(12); }, true},
        {"its opacity", [this] { sprite->setOpacity(90); }, true},
        {"its parent's opacity", [this] { group->setOpacity(200); }, true},
        {"its parent's tint", [this] { group->setColour({200, 255, 255}); }, true},
        {"a new picture", [this] { sprite->setTexture("lock.png"); }, true},
        {"a part of the picture", [this] { sprite->setTextureRect({0, 0, 50, 50}); }, true},
        {"a picture shown", [this] { hidden->setVisible(true); }, true},
        {"a picture drawn above another", [this] { sprite->setGlobalZOrder(3); }, true},
        {"a picture added", [this] { group->addChild(Sprite::make("home.png")); }, true},
        {"a picture removed", [this] { sprite->removeFromParent(); }, true},
        {"particles emitted", [this] { scene->addChild(ParticleSystem::make("particles/sparks.plist")); runFrames(2); }, true},
        {"particles moving on", [] { runFrames(1); }, true},
        {"a scene change's fade", [this] { director().replaceScene(Node::make<Scene>(), 1); runFrames(1); }, true},
        {"the window resized", [this] { director().setFrameSizeInPixels({1280, 800}); }, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        test.change();
        EXPECT_EQ(state.changedSinceLastCheck(), test.seen);
        // Asking again without a change must give false: each check takes the present picture as
        // the new basis for comparison.
        EXPECT_FALSE(state.changedSinceLastCheck());
    }
    // Nothing has changed since the last check, so the true that follows comes from forgetting
    // alone.
    state.forget();
    EXPECT_TRUE(state.changedSinceLastCheck());
}

}  // namespace
