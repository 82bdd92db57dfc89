/*
 * Checks how the director changes scenes, fades, passes on touches, stops and ends, by stepping
 * frames by hand. Journal scenes append their life-cycle calls to one shared list, so a test can
 * compare the exact order in which the old scene leaves and the new one arrives. Fades last 0.5 s,
 * which is 15 frames; the frame counts in the tests follow from that. A replacement asked for
 * during a fade waits until the fade is over. The last test covers the mapping from window to
 * design coordinates.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"

namespace {

using namespace engine;

// Kept outside the scenes, because a scene still reports its own destruction here.
std::vector<std::string> hooks;

/// A scene that writes its life-cycle hooks into `hooks`.
class JournalScene : public Scene {
public:
    explicit JournalScene(std::string label = "") : label_(std::move(label)) {}
    ~JournalScene() override { hooks.push_back(label_ + " destroyed"); }
    void onEnter() override {
        // The base class acts first in each hook, so an entry means that the engine's part of the
        // step is done.
        Scene::onEnter();
        hooks.push_back(label_ + " entered");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        hooks.push_back(label_ + " finished");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        hooks.push_back(label_ + " exit starts");
    }
    void onExit() override {
        Scene::onExit();
        hooks.push_back(label_ + " exited");
    }
    void onFrameSizeChanged() override {
        Scene::onFrameSizeChanged();
        hooks.push_back(label_ + " resized");
    }

private:
    std::string label_;
};

class DirectorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hooks.clear();
    }
    void TearDown() override {
        // The base goes first, since scenes destroyed there still append to the list; clearing
        // before it would leave their entries behind.
        EngineTest::TearDown();
        hooks.clear();
    }
    static JournalScene* makeScene(const char* label) { return Node::make<JournalScene>(label); }
};

TEST_F(DirectorTest, FirstSceneIsEnteredAndFinishedAtOnce) {
    std::vector<std::string> targets;
    director().setSceneChangeObserver([&](Scene&) { targets.push_back("target"); });
    director().runWithScene(makeScene("a"));
    EXPECT_EQ(hooks, (std::vector<std::string>{"a entered", "a finished"}));
    EXPECT_EQ(targets.size(), 1u);
}

TEST_F(DirectorTest, FadeEntersTheNewSceneAtOnceAndRetiresTheOldOneWhenItEnds) {
    director().runWithScene(makeScene("a"));
    hooks.clear();
    JournalScene* incoming = makeScene("b");
    director().replaceScene(incoming, 0.5f);
    EXPECT_EQ(hooks, (std::vector<std::string>{"a exit starts", "b entered"}));
    EXPECT_EQ(director().targetScene(), incoming);
    EXPECT_TRUE(director().isInTransition());

    // Fourteen of the fade's 15 frames change nothing. The fifteenth retires the old scene
    // completely, destruction included, before the new one is told that the transition has
    // finished.
    runFrames(14);
    EXPECT_EQ(hooks.size(), 2u);
    runFrames(1);
    EXPECT_EQ(hooks, (std::vector<std::string>{"a exit starts", "b entered", "a exited", "a destroyed", "b finished"}));
    EXPECT_EQ(director().runningScene(), incoming);
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(DirectorTest, ANewFrameSizeIsToldToBothScenesOfAFadeAndASameSizeToNone) {
    director().runWithScene(makeScene("a"));
    director().replaceScene(makeScene("b"), 0.5f);
    director().replaceScene(makeScene("queued"), 0.5f);
    hooks.clear();
    director().setFrameSizeInPixels({600, 400});
    // The repeated size must add no entries. The queued scene is not told either, as it has not
    // been entered yet.
    director().setFrameSizeInPixels({600, 400});
    EXPECT_EQ(hooks, (std::vector<std::string>{"a resized", "b resized"}));
    EXPECT_FLOAT_EQ(director().viewScaleY(), 400.0f / 640);
}

TEST_F(DirectorTest, NoInputReachesAnyoneDuringAFade) {
    Scene* first = makeScene("a");
    director().runWithScene(first);
    int touches = 0;
    auto listener = TouchListener::make();
    listener->onTouchBegan = [&](Touch&) { ++touches; return true; };
    JournalScene* incoming = makeScene("b");
    director().eventDispatcher().addListener(listener, incoming);
    director().replaceScene(incoming, 0.5f);
    // The listener's scene has already been entered, so only the fade holds the touches back. Each
    // round touches before it steps, which puts all 15 touches inside the fade; the one after the
    // loop comes when it is over.
    for (int frame = 0; frame < 15; ++frame) {
        director().handleTouch(TouchPhase::began, 1, {1, 1});
        director().handleTouch(TouchPhase::ended, 1, {1, 1});
        director().stepFrame();
    }
    EXPECT_EQ(touches, 0);
    director().handleTouch(TouchPhase::began, 1, {1, 1});
    EXPECT_EQ(touches, 1);
}

TEST_F(DirectorTest, ScreenGoesBlackHalfwayThroughTheFadeAndShowsTheNewSceneAfter) {
    Scene* first = makeScene("a");
    director().runWithScene(first);
    Scene* second = makeScene("b");
    director().replaceScene(second, 0.5f);
    EXPECT_EQ(director().drawnScene(), first);
    EXPECT_FLOAT_EQ(director().fadeBlackness(), 0);
    // The screen darkens over the first half of the fade, 7.5 frames, so 4 frames give 4 / 7.5,
    // about 0.53. After 8 frames the middle is passed and the new scene is drawn, and after 15 the
    // blackness is back to 0.
    runFrames(4);
    EXPECT_EQ(director().drawnScene(), first);
    EXPECT_NEAR(director().fadeBlackness(), 4 / 7.5, 1e-4);
    runFrames(4);
    EXPECT_EQ(director().drawnScene(), second);
    runFrames(7);
    EXPECT_FLOAT_EQ(director().fadeBlackness(), 0);
}

TEST_F(DirectorTest, ReplacementAskedForDuringAFadeFollowsIt) {
    director().runWithScene(makeScene("a"));
    director().replaceScene(makeScene("b"), 0.5f);
    JournalScene* third = makeScene("c");
    director().replaceScene(third, 0.5f);
    // The target is the scene asked for last, even while the fade to b is still running.
    EXPECT_EQ(director().targetScene(), third);
    runFrames(15);
    // The first fade is over after 15 frames and the one to c has taken its place without a gap.
    EXPECT_TRUE(director().isInTransition());
    runFrames(15);
    EXPECT_EQ(director().runningScene(), third);
    EXPECT_EQ(hooks.back(), "c finished");
}

/// A scene that makes a node when it is made and adds it only when it is entered, as screens that
/// build first and show on entering do; whether the node was still there to add.
class BuiltBeforeEnteredScene : public Scene {
public:
    BuiltBeforeEnteredScene() : built_(Node::make()) {}
    void onEnter() override {
        Scene::onEnter();
        // built_ is a bare pointer that does not keep the node alive. The pool is asked before the
        // node is used, so a node released too early fails the test instead of being read after
        // its end.
        keptUntilEntered = autoreleasePool().holds(built_);
        if (keptUntilEntered) addChild(built_);
    }
    bool keptUntilEntered = false;

private:
    Node* built_;
};

TEST_F(DirectorTest, SceneQueuedBehindAFadeKeepsWhatItBuiltUntilItIsEntered) {
    director().runWithScene(makeScene("a"));
    director().replaceScene(makeScene("b"), 0.5f);
    runFrames(3);
    auto* queued = Node::make<BuiltBeforeEnteredScene>();
    director().replaceScene(queued, 0.5f);
    // Three frames of the first fade have passed. Its other 12 and the second fade's 15 make 27,
    // so 30 frames are enough. The built node has to last through the wait, and the empty pool at
    // the end shows that it then belongs to its scene alone.
    runFrames(30);
    ASSERT_EQ(director().runningScene(), queued);
    EXPECT_TRUE(queued->keptUntilEntered);
    EXPECT_EQ(queued->children().size(), 1u);
    EXPECT_EQ(autoreleasePool().size(), 0u);
}

TEST_F(DirectorTest, SceneChangeFromTheOldScenesOwnCallBackIsSafe) {
    Scene* first = makeScene("a");
    director().runWithScene(first);
    // The action runs inside scene a and replaces it without a fade. Destroying a within the call
    // would take away the very action that is still running.
    first->runAction(CallFunc::make([] { Director::instance().replaceScene(Node::make<JournalScene>("b"), 0); }));
    runFrames(3);
    EXPECT_EQ(hooks.back(), "b finished");
}

TEST_F(DirectorTest, StoppedFrameLoopAdvancesTheClockButNothingElse) {
    Scene* scene = runScene();
    bool fired = false;
    scene->runAction(Sequence::make(DelayTime::make(0.1f), CallFunc::make([&] { fired = true; })));
    director().stopAnimation();
    // Ten frames are well past the 0.1 s delay, yet the action waits while game time grows by
    // about 0.33 s. After the restart, 3 frames make up the 0.1 s.
    runFrames(10);
    EXPECT_FALSE(fired);
    EXPECT_NEAR(director().gameTime(), 10 * frame, 1e-5);
    director().startAnimation();
    runFrames(3);
    EXPECT_TRUE(fired);
}

TEST_F(DirectorTest, EndingTheProgramIsReportedOnceWithItsStatus) {
    std::vector<int> statuses;
    director().setExitObserver([&](int status) { statuses.push_back(status); });
    director().end(0);
    // The first end decides the status: this second call adds no report, so 3 does not appear in
    // the list.
    director().end(3);
    EXPECT_TRUE(director().hasEnded());
    EXPECT_EQ(statuses, std::vector<int>{0});
}

TEST_F(DirectorTest, ExactFitStretchesEachAxisOnItsOwn) {
    struct Case {
        Size frame;
        float scaleX, scaleY;
        Vec2 window, design;
    };
    // Each scale is the frame size over 960 x 640, so 1080 / 640 gives 1.6875. Window y runs down
    // and design y runs up: the window's top left maps to (0, 640) and its bottom right to (960,
    // 0). In the square frame, x = 400 divided by 800 / 960 gives 480.
    const Case cases[] = {
        {{960, 640}, 1, 1, {0, 0}, {0, 640}},
        {{1920, 1080}, 2, 1.6875f, {1920, 1080}, {960, 0}},
        {{1920, 1080}, 2, 1.6875f, {960, 540}, {480, 320}},
        {{800, 800}, 800.0f / 960, 1.25f, {400, 0}, {480, 640}},
    };
    for (const Case& test : cases) {
        director().setFrameSizeInPixels(test.frame);
        director().setDesignResolution({960, 640});
        EXPECT_FLOAT_EQ(director().viewScaleX(), test.scaleX);
        EXPECT_FLOAT_EQ(director().viewScaleY(), test.scaleY);
        Vec2 design = director().convertWindowToDesign(test.window);
        EXPECT_NEAR(design.x, test.design.x, 1e-3);
        EXPECT_NEAR(design.y, test.design.y, 1e-3);
    }
}

}  // namespace
