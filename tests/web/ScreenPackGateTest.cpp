// The gate before each screen maker of the browser build: a screen whose data packs are missing
// holds the game and comes, with the fade it would have had, once they have arrived.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/actions/InstantActions.h"
#include "screens/ScreenDirectory.h"
#include "tests/engine/EngineFixture.h"
#include "web/ScreenPackGate.h"

namespace {

constexpr float fade = web::ScreenPackGate::screenChangeFadeSeconds;

class ScreenPackGateTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* name : {"Hub", "Gym", "Menu"}) {
            directory.registerScreen(name, [this, name] {
                made.push_back(name);
                engine::Scene* scene = engine::Node::make<engine::Scene>();
                scenes[name] = scene;
                return scene;
            });
        }
        gate.guard(directory);
        running = runScene();
    }

    /// Steps frames as the page's loop does: none while held; the number stepped.
    int stepFrames(int count) {
        int stepped = 0;
        for (; stepped < count && !held; ++stepped) {
            inFrame = true;
            director().stepFrame();
            inFrame = false;
        }
        return stepped;
    }

    /// A change to `name` asked for inside the next frame, as a screen's delayed leave asks.
    void changeInsideNextFrame(const std::string& name) {
        engine::Node* node = addNode(running);
        node->runAction(engine::CallFunc::make([this, name] { director().replaceScene(directory.makeScreen(name), fade); }));
    }

    /// Frames from the one that asked for the change until `name` is the running scene.
    int framesUntilRunning(const std::string& name) {
        int frames = 0;
        while (frames < 100 && (!scenes.contains(name) || director().runningScene() != scenes[name])) {
            if (stepFrames(1) == 0) return -1;
            ++frames;
        }
        return frames;
    }

    std::map<std::string, bool> ready{{"Hub", true}, {"Gym", true}, {"Menu", true}};
    std::vector<std::string> waits;
    int waitsEnded = 0;
    bool held = false;
    bool inFrame = false;
    web::ScreenPackGate gate{
        {.screenReady = [this](const std::string& name) { return ready[name]; },
         .waitFor = [this](const std::string& name) { waits.push_back(name); },
         .endWait = [this] { ++waitsEnded; }},
        {.hold = [this] { held = true; },
         .release = [this] { held = false; },
         .insideFrame = [this] { return inFrame; },
         .frameSeconds = [] { return frame; }}};
    ScreenDirectory directory;
    std::vector<std::string> made;
    std::map<std::string, engine::Scene*> scenes;
    engine::Scene* running = nullptr;
};

TEST_F(ScreenPackGateTest, AScreenWhosePacksAreThereIsMadeAtOnce) {
    engine::Scene* scene = directory.makeScreen("Hub");
    EXPECT_NE(scene, nullptr);
    EXPECT_EQ(made, std::vector<std::string>{"Hub"});
    EXPECT_FALSE(held);
    EXPECT_TRUE(waits.empty());
    director().replaceScene(scene, fade);
}

TEST_F(ScreenPackGateTest, AScreenWaitsHeldForItsPacksAndComesWhenTheyArrive) {
    ready["Gym"] = false;
    director().replaceScene(directory.makeScreen("Gym"), fade);
    EXPECT_TRUE(made.empty());
    EXPECT_TRUE(held);
    EXPECT_EQ(waits, std::vector<std::string>{"Gym"});
    EXPECT_EQ(director().targetScene(), running);
    // The director's note of the empty scene is the gate's, once.
    EXPECT_TRUE(gate.isHeldChangeNote("director: scene is not a new, unowned scene"));
    EXPECT_FALSE(gate.isHeldChangeNote("director: scene is not a new, unowned scene"));
    // Another pack arriving changes nothing.
    gate.packsArrived();
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(waitsEnded, 0);

    ready["Gym"] = true;
    gate.packsArrived();
    EXPECT_EQ(made, std::vector<std::string>{"Gym"});
    EXPECT_EQ(director().targetScene(), scenes["Gym"]);
    EXPECT_FALSE(held);
    EXPECT_EQ(waitsEnded, 1);
    EXPECT_FALSE(gate.waiting());
}

TEST_F(ScreenPackGateTest, ChangesAskedForWhileOneWaitsComeAfterItInOrder) {
    ready["Gym"] = false;
    director().replaceScene(directory.makeScreen("Gym"), fade);
    // Its packs are there, but it was asked for after the Gym.
    director().replaceScene(directory.makeScreen("Menu"), fade);
    EXPECT_TRUE(made.empty());
    ready["Gym"] = true;
    gate.packsArrived();
    EXPECT_EQ(made, (std::vector<std::string>{"Gym", "Menu"}));
    EXPECT_EQ(director().targetScene(), scenes["Menu"]);
    EXPECT_EQ(framesUntilRunning("Menu"), 30);
}

TEST_F(ScreenPackGateTest, AHeldChangeTakesTheFramesItWouldHaveTaken) {
    // With its packs there: the frames from the asking frame until the new scene runs.
    changeInsideNextFrame("Hub");
    int direct = framesUntilRunning("Hub");
    ASSERT_GT(direct, 1);

    running = director().runningScene();
    ready["Gym"] = false;
    changeInsideNextFrame("Gym");
    EXPECT_EQ(stepFrames(5), 1);
    EXPECT_TRUE(held);
    ready["Gym"] = true;
    gate.packsArrived();
    // The asking frame has run already.
    EXPECT_EQ(1 + framesUntilRunning("Gym"), direct);
}

TEST_F(ScreenPackGateTest, AStartAskedForByThePageWaitsTooAndKeepsItsFade) {
    ready["Gym"] = false;
    gate.changeTo("Gym", 0);
    EXPECT_TRUE(held);
    EXPECT_TRUE(made.empty());
    ready["Gym"] = true;
    gate.packsArrived();
    EXPECT_EQ(framesUntilRunning("Gym"), 1);
}

}  // namespace
