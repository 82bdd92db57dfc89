/*
 * Checks how actions advance on a node when frames of exactly 1/30 s are stepped by hand. Expected
 * results are therefore whole frame numbers: a delay of 0.4 s ends on frame 12. Each test starts
 * actions on the fixture's node, steps the director, and then reads the node's values or the flags
 * and counters that call-backs have set. The later tests cover what happens when a node stops,
 * leaves the scene or removes itself while its actions are under way.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseAction.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"

namespace {

using namespace engine;

class ActionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The base SetUp must run before this, because it resets the director that the new scene
        // is handed to. The node hangs in the running scene, so stepping a frame advances its
        // actions.
        node = addNode(runScene(), "subject");
    }
    /// Frames run until `done` turns true (at most `limit`), or -1.
    static int framesUntil(const bool& done, int limit = 200) {
        // The flag is taken by reference, so a call-back that sets the caller's variable during
        // stepFrame ends the loop. It is read after the step, so the smallest answer is 1, and
        // frames are counted from this call, not from the start of the test.
        for (int frames = 1; frames <= limit; ++frames) {
            director().stepFrame();
            if (done) return frames;
        }
        return -1;
    }
    Node* node = nullptr;
};

TEST_F(ActionTest, DelayedCallBackFiresOnTheFrameThatCompletesTheDelay) {
    struct Case {
        float seconds;
        int frame;
    };
    // The frame is the first one at which the summed time reaches the delay: 0.66 s is 19.8 frames
    // and so fires on 20, and a delay of 0 still needs one frame. The exact multiples, such as 0.3
    // s on frame 9, fail if rounding errors in the summed frame times make the call one frame
    // late.
    for (Case timing : {Case{0.4f, 12}, Case{0.3f, 9}, Case{1.0f, 30}, Case{0.66f, 20}, Case{1.6f, 48}, Case{0.0f, 1}}) {
        SCOPED_TRACE(timing.seconds);
        bool fired = false;
        node->runAction(Sequence::make(DelayTime::make(timing.seconds), CallFunc::make([&] { fired = true; })));
        EXPECT_EQ(framesUntil(fired), timing.frame);
    }
}

TEST_F(ActionTest, SequenceCarriesTimeFromOneStepToTheNext) {
    std::vector<std::pair<char, std::uint64_t>> calls;
    // The name is captured by copy because the parameter is gone by the time the call-back runs,
    // while the journal is captured by reference so that the test sees the entries.
    auto mark = [&](char name) { return CallFunc::make([&, name] { calls.emplace_back(name, director().frameCount()); }); };
    // The first mark takes no time and falls on frame 1 without delaying the rest. The delays add
    // up to 0.8 s, so 'c' is due on frame 24; a step that waited for a new frame before starting
    // would push it later.
    node->runAction(Sequence::make(mark('a'), DelayTime::make(0.4f), mark('b'), DelayTime::make(0.1f),
                                   DelayTime::make(0.3f), mark('c')));
    runFrames(30);
    std::vector<std::pair<char, std::uint64_t>> expected{{'a', 1}, {'b', 12}, {'c', 24}};
    EXPECT_EQ(calls, expected);
}

TEST_F(ActionTest, TweensEndExactlyOnTheirTargetValues) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Action>()> make;
        std::function<void(Node&)> check;
    };
    // The expected values of the relative tweens build on the start values set in the loop below:
    // (5, 5) moved by (10, 5) gives (15, 10), and 10 degrees turned by 90 gives 100.
    const std::vector<Case> cases{
        {"move to", [] { return MoveTo::make(0.5f, {100, -20}); },
         [](Node& n) { EXPECT_EQ(n.position(), Vec2(100, -20)); }},
        {"move by", [] { return MoveBy::make(0.5f, {10, 5}); }, [](Node& n) { EXPECT_EQ(n.position(), Vec2(15, 10)); }},
        {"scale to", [] { return ScaleTo::make(0.2f, 0.8f, 1.5f); },
         [](Node& n) { EXPECT_FLOAT_EQ(n.scaleX(), 0.8f); EXPECT_FLOAT_EQ(n.scaleY(), 1.5f); }},
        {"rotate by", [] { return RotateBy::make(0.3f, 90); }, [](Node& n) { EXPECT_FLOAT_EQ(n.rotation(), 100); }},
        {"fade out", [] { return FadeOut::make(0.3f); }, [](Node& n) { EXPECT_EQ(n.opacity(), 0); }},
        {"fade in", [] { return FadeIn::make(0.3f); }, [](Node& n) { EXPECT_EQ(n.opacity(), 255); }},
        {"fade to", [] { return FadeTo::make(0.3f, 128); }, [](Node& n) { EXPECT_EQ(n.opacity(), 128); }},
        {"tint to", [] { return TintTo::make(0.2f, 190, 190, 190); },
         [](Node& n) { EXPECT_EQ(n.colour(), (Colour3{190, 190, 190})); }},
        {"eased move", [] { return easeCubicInOut(MoveTo::make(0.4f, {7, 7})); },
         [](Node& n) { EXPECT_EQ(n.position(), Vec2(7, 7)); }},
    };
    for (const Case& tween : cases) {
        SCOPED_TRACE(tween.name);
        // All cases share one node, so the values that they start from are set again each time.
        // None is zero, which lets a relative tween be told from an absolute one.
        node->setPosition(5, 5);
        node->setRotation(10);
        node->setOpacity(40);
        node->runAction(tween.make());
        // The longest tween takes 0.5 s, or 15 frames, so 30 frames also show that nothing moves
        // on after the end.
        runFrames(30);
        tween.check(*node);
        // A finished action must leave the node by itself; otherwise the actions of earlier cases
        // would pile up on it.
        EXPECT_EQ(node->numberOfRunningActions(), 0);
    }
}

TEST_F(ActionTest, EasedMoveFollowsItsCurveOnTheWay) {
    node->runAction(easeCubicInOut(MoveTo::make(1.0f, {100, 0})));
    runFrames(15);
    EXPECT_NEAR(node->position().x, 50, 0.01);
    runFrames(15);
    EXPECT_NEAR(node->position().x, 100, 0.01);

    // The second move starts from where the first one left the node, at 100. After 9 of its 36
    // frames the curve gives 4 * 0.25^3 = 0.0625, so the node has covered 6.25 of the 100 points.
    node->runAction(easeCubicInOut(MoveTo::make(1.2f, {0, 0})));
    runFrames(9);  // a quarter of the way in time, 6.25% of it in distance
    EXPECT_NEAR(node->position().x, 100 - 6.25, 0.01);
}

TEST_F(ActionTest, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    bool fired = false;
    node->runAction(Sequence::make(Spawn::make(MoveTo::make(0.2f, {10, 0}), ScaleTo::make(0.5f, 2.0f)),
                                   CallFunc::make([&] { fired = true; })));
    // After 6 frames the 0.2 s move is complete but the 0.5 s scaling is not. The scaling ends on
    // frame 15, so the step after the Spawn fires 9 frames further on.
    runFrames(6);
    EXPECT_EQ(node->position(), Vec2(10, 0));
    EXPECT_LT(node->scaleX(), 2.0f);
    EXPECT_EQ(framesUntil(fired), 9);
    EXPECT_FLOAT_EQ(node->scaleX(), 2.0f);
}

TEST_F(ActionTest, RepeatRunsItsActionTheGivenNumberOfTimes) {
    int calls = 0;
    node->runAction(Repeat::make(Sequence::make(MoveBy::make(0.1f, {10, 0}), CallFunc::make([&] { ++calls; })), 3));
    // One round takes 3 frames and all three take 9, so 30 frames leave ample room for an unwanted
    // fourth round to show.
    runFrames(30);
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(node->position().x, 30);
}

TEST_F(ActionTest, RepeatForeverKeepsItsCadence) {
    int calls = 0;
    node->runAction(RepeatForever::make(Sequence::make(DelayTime::make(0.1f), CallFunc::make([&] { ++calls; }))));
    runFrames(30);
    EXPECT_EQ(calls, 10);
    // The long run brings out drift: at 3 frames a round, 300 more frames must add exactly 100
    // calls. Losing a little time at each restart would leave the count short.
    runFrames(300);
    EXPECT_EQ(calls, 110);
}

TEST_F(ActionTest, BounceEasedPulseEndsEachCycleAtItsLastScale) {
    node->setScale(0.4f);
    // A bounce curve goes backwards at times, so the sequence inside is given progress that falls
    // as well as rises, even across the borders of its steps. Each cycle must still end at the
    // last step's scale of 1.0.
    node->runAction(RepeatForever::make(easeBounceInOut(Sequence::make(
        DelayTime::make(0.3f), ScaleTo::make(0.3f, 1.1f), DelayTime::make(0.3f), ScaleTo::make(0.3f, 1.0f)))));
    float largest = 0;
    for (int cycle = 1; cycle <= 3; ++cycle) {
        // The four steps of 0.3 s make a cycle of 1.2 s, which is 36 frames.
        for (int frame = 0; frame < 36; ++frame) {
            director().stepFrame();
            largest = std::max(largest, node->scaleX());
        }
        SCOPED_TRACE(cycle);
        EXPECT_NEAR(node->scaleX(), 1.0f, 1e-4);
    }
    // The tolerance is wide because the scale is sampled once a frame, and no frame needs to fall
    // exactly on the peak of 1.1.
    EXPECT_NEAR(largest, 1.1f, 0.02f);
}

TEST_F(ActionTest, StoppingAllActionsCancelsPendingCallBacks) {
    bool fired = false;
    node->runAction(Sequence::make(DelayTime::make(0.2f), CallFunc::make([&] { fired = true; })));
    node->runAction(RepeatForever::make(MoveBy::make(0.1f, {1, 0})));
    // Three frames are 0.1 s, halfway through the delay, so the call-back is still pending when
    // the actions are stopped.
    runFrames(3);
    node->stopAllActions();
    Vec2 stoppedAt = node->position();
    runFrames(30);
    EXPECT_FALSE(fired);
    EXPECT_EQ(node->position(), stoppedAt);
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(ActionTest, CallBackThatStopsItsNodeEndsTheRestOfThatFrame) {
    bool laterStepRan = false;
    bool otherActionRan = false;
    // Both sequences are due on frame 3. The stop must hold back the next step of the sequence
    // that is running and also the other action due in that same frame.
    node->runAction(Sequence::make(DelayTime::make(0.1f), CallFunc::make([&] { node->stopAllActions(); }),
                                   CallFunc::make([&] { laterStepRan = true; })));
    node->runAction(Sequence::make(DelayTime::make(0.1f), CallFunc::make([&] { otherActionRan = true; })));
    runFrames(10);
    EXPECT_FALSE(laterStepRan);
    EXPECT_FALSE(otherActionRan);
}

TEST_F(ActionTest, ActionsOfANodeThatIsNotRunningWaitUntilItEnters) {
    Node* holder = addNode(node, "holder");
    Node* child = addNode(holder, "child");
    // The child was running because its holder was; leaving takes the whole subtree out of the
    // running state.
    holder->onExit();  // as a scene change does to the tree it takes away
    bool fired = false;
    child->runAction(Sequence::make(DelayTime::make(0.4f), CallFunc::make([&] { fired = true; })));
    runFrames(30);
    EXPECT_FALSE(fired);
    holder->onEnter();
    // The full 12 frames are still needed, so none of the 30 frames spent outside counted towards
    // the delay.
    EXPECT_EQ(framesUntil(fired), 12);
}

TEST_F(ActionTest, ActionStartedByACallBackBeginsOnTheNextFrame) {
    std::uint64_t innerFrame = 0;
    node->runAction(Sequence::make(DelayTime::make(0.1f), CallFunc::make([&] {
        node->runAction(CallFunc::make([&] { innerFrame = director().frameCount(); }));
    })));
    runFrames(10);
    // The outer call-back fires on frame 3. The action that it starts has no length of its own but
    // waits for frame 4 and does not join the frame in progress.
    EXPECT_EQ(innerFrame, 4u);
}

TEST_F(ActionTest, RemovingANodeStopsItsActions) {
    bool fired = false;
    node->runAction(Sequence::make(DelayTime::make(0.1f), CallFunc::make([&] { fired = true; })));
    // The test holds no claim on the node after this, so it checks the flag alone and does not
    // touch the pointer again.
    node->removeFromParent();
    runFrames(10);
    EXPECT_FALSE(fired);
}

TEST_F(ActionTest, NodeThatRemovesItselfFromACallBackIsReleasedSafely) {
    int callsAfterRemoval = 0;
    // The node goes away while its own sequence is being stepped. The step after RemoveSelf must
    // not run, and the scene must have no child left.
    node->runAction(Sequence::make(DelayTime::make(0.1f), RemoveSelf::make(),
                                   CallFunc::make([&] { ++callsAfterRemoval; })));
    runFrames(10);
    EXPECT_EQ(callsAfterRemoval, 0);
    EXPECT_EQ(director().runningScene()->children().size(), 0u);
}

}  // namespace
