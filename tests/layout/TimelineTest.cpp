/*
 * Plays timelines from layout files on real node trees in a running scene and checks the poses
 * that result. A timeline is made from a file, put on a node with runOn, and from then on is moved
 * by an action on that node whenever the engine runs a frame; play and gotoFrameAndPause set its
 * position and show it at once if it has a node. The tests also cover the loose tie between the
 * two: either may go away first, and a timeline without a node keeps its state but shows nothing.
 * Most numbers follow from two timeline frames per engine frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/layout/LayoutFile.h"

namespace {

using namespace engine;

/// A panel with a star (moved by "slide", frames 0-10) and a badge (faded in by "fade", frames
/// 20-30), at 60 timeline frames a second: two timeline frames per engine frame.
constexpr const char* panelLayout = R"({
  "root": {"name": "panel", "children": [
    {"name": "star", "position": [7, 7], "children": [{"name": "glow"}]},
    {"name": "badge", "opacity": 77},
    {"name": "box", "children": [{"name": "star"}]}
  ]},
  "timeline": {
    "frameRate": 60,
    "animations": {"slide": {"start": 0, "end": 10}, "fade": {"start": 20, "end": 30}},
    "tracks": [
      {"node": "star", "property": "position", "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 10, "value": [100, 50]}]},
      {"node": "badge", "property": "opacity", "keys": [{"frame": 20, "value": 0}, {"frame": 30, "value": 250}]}
    ]
  }
})";

// Each test gets its own scene and a newly written panel file, so poses left by one test can't
// reach the next.
class TimelineTest : public LayoutTest {
protected:
    // The base set-up has to come first: it points the file lookup at the temporary pack and
    // empties the layout cache before the panel is written.
    void SetUp() override {
        LayoutTest::SetUp();
        scene = runScene();
        write("panel.layout.json", panelLayout);
    }
    /// The layout of `file`, added to the running scene.
    Node* addLayout(const std::string& file = "panel.csb") {
        Node* root = loadLayout(file);
        // The scene keeps the tree alive. A loaded root that is not added anywhere is released at
        // the end of the next engine frame.
        scene->addChild(root);
        return root;
    }
    /// A timeline of `file` running on `node`.
    static std::shared_ptr<Timeline> timelineOn(Node* node, const std::string& file = "panel.csb") {
        // The caller has to keep the returned pointer: the node's action does not keep the
        // timeline alive, and dropping the last pointer ends the animation.
        std::shared_ptr<Timeline> timeline = Timeline::make(file);
        timeline->runOn(node);
        return timeline;
    }
    // The panel holds two nodes called star; this finds its direct child, the one the slide track
    // moves, and not the one inside the box.
    static Vec2 starPosition(Node* panel) { return panel->findChild("star")->position(); }

    Scene* scene = nullptr;
};

// The slide is 10 timeline frames long, so it takes 5 engine frames, and each moves the star by
// 100 * 2 / 10 = 20.
TEST_F(TimelineTest, OnceAnimationEndsExactlyOnItsLastFrameAndStaysThere) {
    Node* panel = addLayout();
    auto timeline = timelineOn(panel);
    timeline->play("slide", false);
    EXPECT_EQ(starPosition(panel), (Vec2{0, 0})) << "the first frame is applied at once";
    EXPECT_TRUE(timeline->isPlaying());
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        runFrames(1);
        EXPECT_FLOAT_EQ(starPosition(panel).x, 20.0f * frame);
        EXPECT_EQ(timeline->currentFrame(), 2 * frame);
        EXPECT_TRUE(timeline->isPlaying());
    }
    runFrames(1);
    // Compared exactly and not as nearly equal, because the end must be the last key's own value
    // and not a sum that comes close to it.
    EXPECT_EQ(starPosition(panel), (Vec2{100, 50}));
    EXPECT_FALSE(timeline->isPlaying());
    // Many more frames must change nothing, and the finished animation still counts as the current
    // one.
    runFrames(30);
    EXPECT_EQ(starPosition(panel), (Vec2{100, 50}));
    EXPECT_EQ(timeline->currentFrame(), 10);
    EXPECT_EQ(timeline->currentAnimation(), "slide");
}

// A loop is as long as its end minus its start, here 10. The end frame is shown when it is hit
// exactly, and anything beyond wraps.
TEST_F(TimelineTest, LoopedAnimationWrapsToItsStart) {
    Node* panel = addLayout();
    auto timeline = timelineOn(panel);
    timeline->play("slide", true);
    // Engine frame 5 lands on timeline frame 10 and shows x 100. Engine frame 6 would be timeline
    // frame 12, which wraps to 2 and shows 20, so the start pose is not shown a second time.
    const std::pair<int, float> expected[] = {{1, 20}, {2, 40}, {3, 60}, {4, 80}, {5, 100},
                                              {6, 20}, {7, 40}, {10, 100}, {11, 20}, {15, 100}};
    int engineFrame = 0;
    for (auto [frame, x] : expected) {
        SCOPED_TRACE(frame);
        // The table gives totals counted from the start, so only the difference to the last row is
        // run, for example 3 frames from row 7 to row 10.
        runFrames(frame - engineFrame);
        engineFrame = frame;
        EXPECT_FLOAT_EQ(starPosition(panel).x, x);
        EXPECT_TRUE(timeline->isPlaying());
    }
}

// The engine runs 30 frames a second here, so a file advances by its own rate divided by 30 per
// engine frame.
TEST_F(TimelineTest, FramesAdvanceAtTheFilesFrameRate) {
    struct Case {
        const char* frameRateMember;
        int engineFrames;
        int timelineFrame;
    };
    // At 24 a step is 0.8, and 5 steps make exactly frame 4. The last case leaves the member out
    // and gets the same result as 60.
    const Case cases[] = {
        {R"("frameRate": 60,)", 3, 6},
        {R"("frameRate": 30,)", 3, 3},
        {R"("frameRate": 24,)", 5, 4},
        {"", 3, 6},
    };
    int index = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.frameRateMember);
        // A new name for each case, since a file already parsed under that name would be taken
        // from the cache with the old rate.
        std::string file = "rate" + std::to_string(index++) + ".layout.json";
        write(file, std::string(R"({"root": {"name": "r", "children": [{"name": "star"}]}, "timeline": {)") +
                        test.frameRateMember + R"("animations": {"run": {"start": 0, "end": 100}}, "tracks": [
            {"node": "star", "property": "position", "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 100, "value": [100, 0]}]}
            ]}})");
        Node* root = addLayout(file);
        auto timeline = timelineOn(root, file);
        timeline->play("run", false);
        runFrames(test.engineFrames);
        EXPECT_EQ(timeline->currentFrame(), test.timelineFrame);
        // The track goes from 0 to 100 over 100 frames, so x equals the frame number, and the
        // check shows that the frame was really applied to the node.
        EXPECT_FLOAT_EQ(starPosition(root).x, static_cast<float>(test.timelineFrame));
    }
}

TEST_F(TimelineTest, JumpAppliesTheWholePoseAtThatFrameAndPauses) {
    Node* panel = addLayout();
    auto timeline = timelineOn(panel);
    timeline->play("slide", true);
    runFrames(2);
    // Frame 5 belongs to the slide, yet the badge changes too: a jump applies the tracks of the
    // whole file, not only those that move in the current animation.
    timeline->gotoFrameAndPause(5);
    EXPECT_EQ(starPosition(panel), (Vec2{50, 25}));
    EXPECT_EQ(panel->findChild("badge")->opacity(), 0) << "before its first key a track holds that key's value";
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->currentFrame(), 5);
    runFrames(10);
    EXPECT_EQ(starPosition(panel), (Vec2{50, 25}));

    // Frame 40 lies behind the last key of both tracks and outside both animations; it is
    // accepted, and each track holds its last value.
    timeline->gotoFrameAndPause(40);
    EXPECT_EQ(starPosition(panel), (Vec2{100, 50}));
    EXPECT_EQ(panel->findChild("badge")->opacity(), 250);

    // A play after a jump begins at the animation's first frame and not at the frame jumped to.
    timeline->play("slide", false);
    EXPECT_EQ(starPosition(panel), (Vec2{0, 0}));
    runFrames(1);
    EXPECT_FLOAT_EQ(starPosition(panel).x, 20);
}

// The pause comes at timeline frame 2, with x 20. If time went on counting while paused, the first
// frame after the resume would show more than 40.
TEST_F(TimelineTest, PauseHoldsTheAnimationWhereItIsAndResumeGoesOnFromThere) {
    Node* panel = addLayout();
    auto timeline = timelineOn(panel);
    timeline->play("slide", false);
    runFrames(1);
    timeline->pause();
    EXPECT_FALSE(timeline->isPlaying());
    runFrames(5);
    EXPECT_FLOAT_EQ(starPosition(panel).x, 20);
    timeline->resume();
    runFrames(1);
    EXPECT_FLOAT_EQ(starPosition(panel).x, 40);
    EXPECT_EQ(timeline->currentAnimation(), "slide");

    // A jump after the pause wins: resume no longer starts the animation.
    timeline->pause();
    // The timeline stood at frame 4, so a resume that still worked would reach frame 10 in the
    // three engine frames below. Staying at 5 shows that the jump replaced the paused animation.
    timeline->gotoFrameAndPause(5);
    timeline->resume();
    runFrames(3);
    EXPECT_EQ(timeline->currentFrame(), 5);
}

TEST_F(TimelineTest, TracksAddressNodesByNamesRelativeToTheTimelinesNode) {
    struct Case {
        const char* path;
        const char* expectedNode;  // as the test finds it from the root
    };
    // An empty path and a dot mean the timeline's own node, and dots between slashes are skipped.
    // A single name is also found deeper down, as glow is below star, while star picks the direct
    // child before the one in the box.
    const Case cases[] = {
        {"", "."}, {".", "."}, {"star", "star"}, {"box/star", "box/star"}, {"glow", "star/glow"},
        {"star/glow", "star/glow"}, {"./box/./star", "box/star"},
    };
    int index = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        std::string file = "path" + std::to_string(index++) + ".layout.json";
        write(file, std::string(R"({"root": {"name": "root", "children": [
              {"name": "star", "children": [{"name": "glow"}]}, {"name": "box", "children": [{"name": "star"}]}]},
            "timeline": {"animations": {"turn": {"start": 0, "end": 1}}, "tracks": [
              {"node": ")") + test.path + R"(", "property": "rotation", "keys": [{"frame": 0, "value": 30}]}]}})");
        Node* root = addLayout(file);
        auto timeline = timelineOn(root, file);
        // The first frame is applied by the call itself, so no engine frame has to run before the
        // tree is searched.
        timeline->play("turn", false);

        std::vector<Node*> turned;
        // Walks the whole tree instead of asking for the expected node only, so that a path which
        // also turns a second node is noticed.
        std::function<void(Node*)> collect = [&](Node* node) {
            if (node->rotation() == 30) turned.push_back(node);
            for (Node* child : node->children()) collect(child);
        };
        collect(root);
        Node* expected = root;
        if (std::string(test.expectedNode) != ".") {
            std::string steps = test.expectedNode;
            // Takes one name per round. For "star/glow" the first round reads "star" and moves on
            // to 5; the second finds no slash, reads up to the size 9, and leaves 10, which ends
            // the loop.
            for (std::size_t begin = 0; begin <= steps.size();) {
                std::size_t end = std::min(steps.find('/', begin), steps.size());
                expected = expected->findChild(steps.substr(begin, end - begin));
                begin = end + 1;
            }
        }
        // Exactly one node may be turned. With two nodes named star in the tree, a lookup by bare
        // name alone could pick the wrong one or both.
        ASSERT_EQ(turned.size(), 1u);
        EXPECT_EQ(turned[0], expected);
    }
}

// Six tracks drive one node, which shows that they don't overwrite each other. The single number
// given for scale at frame 0 stands for both axes, while the pair at frame 10 sets them apart.
TEST_F(TimelineTest, EachPropertyFollowsItsKeys) {
    write("props.layout.json", R"({"root": {"name": "root", "children": [{"name": "star"}]},
      "timeline": {"frameRate": 60, "animations": {"all": {"start": 0, "end": 10}}, "tracks": [
        {"node": "star", "property": "position", "keys": [{"frame": 0, "value": [0, 0], "ease": "cubicInOut"},
                                                          {"frame": 10, "value": [100, 10]}]},
        {"node": "star", "property": "scale", "keys": [{"frame": 0, "value": 1}, {"frame": 10, "value": [2, 3]}]},
        {"node": "star", "property": "rotation", "keys": [{"frame": 0, "value": 0}, {"frame": 10, "value": 90}]},
        {"node": "star", "property": "opacity", "keys": [{"frame": 0, "value": 0}, {"frame": 10, "value": 255}]},
        {"node": "star", "property": "colour", "keys": [{"frame": 0, "value": [0, 0, 0]}, {"frame": 10, "value": [255, 100, 50]}]},
        {"node": "star", "property": "visible", "keys": [{"frame": 0, "value": true}, {"frame": 6, "value": false}]}
      ]}})");
    Node* root = addLayout("props.csb");
    Node* star = root->findChild("star");
    auto timeline = timelineOn(root, "props.csb");
    struct Case {
        int frame;
        float x, scaleX, scaleY, rotation;
        std::uint8_t opacity;
        Colour3 colour;
        bool visible;
    };
    // At frame 4 the linear tracks are at 0.4: scale 1 + 0.4 * 1 and 1 + 0.4 * 2, opacity 255 *
    // 0.4 = 102. At frame 5 half of 255 is 127.5, and 128 shows that bytes are rounded, not cut
    // off. The position alone follows the curve, and visibility flips on its key at 6.
    const Case cases[] = {
        {0, 0, 1, 1, 0, 0, {0, 0, 0}, true},
        {4, 100 * easing::cubicInOut(0.4f), 1.4f, 1.8f, 36, 102, {102, 40, 20}, true},
        {5, 50, 1.5f, 2, 45, 128, {128, 50, 25}, true},
        {6, 100 * easing::cubicInOut(0.6f), 1.6f, 2.2f, 54, 153, {153, 60, 30}, false},
        {10, 100, 2, 3, 90, 255, {255, 100, 50}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.frame);
        timeline->gotoFrameAndPause(test.frame);
        EXPECT_FLOAT_EQ(star->position().x, test.x);
        EXPECT_FLOAT_EQ(star->scaleX(), test.scaleX);
        EXPECT_FLOAT_EQ(star->scaleY(), test.scaleY);
        EXPECT_FLOAT_EQ(star->rotation(), test.rotation);
        EXPECT_EQ(star->opacity(), test.opacity);
        EXPECT_EQ(star->colour(), test.colour);
        EXPECT_EQ(star->isVisible(), test.visible);
    }
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(TimelineTest, TwoTimelinesOnOneNodeEachDriveTheirOwnTracks) {
    // This file has a timeline and no root: the tracks look for their nodes below whatever node
    // the timeline runs on, so the badge comes from the panel's file.
    write("pulse.layout.json", R"({"timeline": {"animations": {"pulse": {"start": 0, "end": 4}}, "tracks": [
        {"node": "badge", "property": "scale", "keys": [{"frame": 0, "value": 1}, {"frame": 4, "value": 3}]}]}})");
    struct Case {
        const char* name;
        const char* secondFile;
        const char* secondAnimation;
        std::function<void(Node* badge, int engineFrame)> checkBadge;
    };
    // The pulse is 4 frames long, so it shows frame 2 (scale 2) after odd engine frames and frame
    // 4 (scale 3) after even ones.
    const Case cases[] = {
        {"timelines of two files", "pulse.csb", "pulse",
         [](Node* badge, int frame) { EXPECT_FLOAT_EQ(badge->scaleX(), frame % 2 == 0 ? 3.0f : 2.0f); }},
        {"two timelines of one file", "panel.csb", "fade",
         [](Node* badge, int frame) {
             // 2 timeline frames an engine frame from frame 20 of 20-30: offsets 2, 4, 6, 8, 10, 2, ...
             const int offsets[] = {10, 2, 4, 6, 8};
             // Opacity rises by 250 over 10 frames, which is 25 for each frame past 20. Every
             // fifth engine frame lands on the end, hence offset 10 in place 0 of the table.
             EXPECT_EQ(badge->opacity(), 25 * offsets[frame % 5]);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Node* panel = addLayout();
        auto slide = timelineOn(panel);
        auto second = timelineOn(panel, test.secondFile);
        // Each timeline brings an action of its own, so the second does not replace the first,
        // even when both come from one file.
        EXPECT_EQ(panel->numberOfRunningActions(), 2);
        slide->play("slide", false);
        second->play(test.secondAnimation, true);
        Node* badge = panel->findChild("badge");
        for (int frame = 1; frame <= 12; ++frame) {
            SCOPED_TRACE(frame);
            runFrames(1);
            // The slide ends after 5 engine frames and then holds 100, while the other timeline
            // goes on looping through all 12.
            EXPECT_FLOAT_EQ(starPosition(panel).x, std::min(20.0f * frame, 100.0f));
            test.checkBadge(badge, frame);
        }
        EXPECT_FALSE(slide->isPlaying());
        EXPECT_TRUE(second->isPlaying());
    }
}

TEST_F(TimelineTest, UnknownAnimationIsLoggedAndChangesNothing) {
    Node* panel = addLayout();
    auto timeline = timelineOn(panel);
    std::vector<TimelineEvent> events;
    Timeline::setObserver([&](const TimelineEvent& event) { events.push_back(event); });
    timeline->play("slide", false);
    runFrames(2);
    // The request fails as a whole: the loop flag is not taken over either, and the slide goes on
    // from x 40 to 60 as if nothing had been called.
    timeline->play("tAction_9", true);
    EXPECT_EQ(logLinesWith({"panel.layout.json", "tAction_9"}), 1);
    EXPECT_EQ(timeline->currentAnimation(), "slide");
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_FLOAT_EQ(starPosition(panel).x, 40);
    runFrames(1);
    EXPECT_FLOAT_EQ(starPosition(panel).x, 60);
    // The observer heard only the first play; a play that finds no animation is not reported.
    EXPECT_EQ(events.size(), 1u);
    EXPECT_FALSE(timeline->hasAnimation("tAction_9"));
    EXPECT_TRUE(timeline->hasAnimation("fade"));
}

TEST_F(TimelineTest, TrackForAMissingNodeIsLoggedOnceAndSkipped) {
    write("ghost.layout.json", R"({"root": {"name": "root", "children": [{"name": "star"}]},
      "timeline": {"animations": {"go": {"start": 0, "end": 10}}, "tracks": [
        {"node": "ghost", "property": "opacity", "keys": [{"frame": 0, "value": 0}]},
        {"node": "star", "property": "position", "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 10, "value": [10, 0]}]}
      ]}})");
    Node* root = addLayout("ghost.csb");
    auto timeline = timelineOn(root, "ghost.csb");
    // Looping for 20 engine frames and then jumping applies the tracks many times, yet the missing
    // node may be logged only once.
    timeline->play("go", true);
    runFrames(20);
    timeline->gotoFrameAndPause(10);
    EXPECT_FLOAT_EQ(starPosition(root).x, 10);
    // The quote after the name matters: the file is called ghost as well, and only the node's name
    // is directly followed by a quote.
    EXPECT_EQ(logLinesWith({"ghost.layout.json", "ghost\""}), 1);
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(TimelineTest, PlayBeforeRunOnShowsNothingUntilTheTimelineRunsOnANode) {
    Node* panel = addLayout();
    std::shared_ptr<Timeline> timeline = Timeline::make("panel.csb");
    timeline->play("slide", false);
    // Without a node there is no action to move the timeline, so these frames pass it by and it
    // waits at the start of the slide.
    runFrames(3);
    EXPECT_EQ(starPosition(panel), (Vec2{7, 7}));
    EXPECT_TRUE(timeline->isPlaying());

    timeline->runOn(panel);
    EXPECT_EQ(starPosition(panel), (Vec2{0, 0})) << "the frame it is at is shown at once";
    // The full 5 engine frames are needed from here, which confirms that the 3 frames before runOn
    // were not counted.
    runFrames(5);
    EXPECT_EQ(starPosition(panel), (Vec2{100, 50}));
    EXPECT_FALSE(timeline->isPlaying());
}

// The node's owner may stop its actions without knowing about the timeline, so the timeline has to
// notice that by itself and report no node.
TEST_F(TimelineTest, StoppingTheNodesActionsDetachesTheTimelineUntilItRunsAgain) {
    Node* panel = addLayout();
    auto timeline = timelineOn(panel);
    timeline->play("slide", true);
    runFrames(2);
    panel->stopAllActions();
    EXPECT_EQ(timeline->node(), nullptr);
    runFrames(2);
    EXPECT_FLOAT_EQ(starPosition(panel).x, 40);
    // Both calls change only the timeline's own state while it has no node; the star stays at 40
    // until runOn shows frame 8, which is x 80.
    timeline->play("slide", true);
    timeline->gotoFrameAndPause(8);
    EXPECT_FLOAT_EQ(starPosition(panel).x, 40) << "nothing visible while it runs on no node";

    timeline->runOn(panel);
    EXPECT_FLOAT_EQ(starPosition(panel).x, 80);
    timeline->play("slide", true);
    runFrames(1);
    EXPECT_FLOAT_EQ(starPosition(panel).x, 20);
}

// Holding a timeline does not keep its node alive. When the node goes, the timeline's link to it
// is cleared, so later calls don't reach a destroyed tree.
TEST_F(TimelineTest, NodeDestroyedWhileItsTimelineIsHeldLeavesTheTimelineUsable) {
    Node* panel = addLayout();
    auto timeline = timelineOn(panel);
    timeline->play("slide", true);
    runFrames(1);
    panel->removeFromParent();
    runFrames(1);  // the tree released the panel at the end of that frame
    EXPECT_EQ(timeline->node(), nullptr);
    timeline->play("slide", false);
    timeline->gotoFrameAndPause(3);
    // Moving the timeline by hand is allowed without a node too, as are the play and the jump
    // before it.
    timeline->advance(1);
    runFrames(3);

    // The same has to hold for a tree that never became part of a scene and is released by the
    // engine's end-of-frame clean-up.
    Node* unadded = loadLayout("panel.csb");
    timeline->runOn(unadded);
    runFrames(1);  // never added: released with the frame
    EXPECT_EQ(timeline->node(), nullptr);
    timeline->play("fade", true);
}

TEST_F(TimelineTest, ReleasedTimelineLeavesNoActionOnItsNode) {
    Node* panel = addLayout();
    auto timeline = timelineOn(panel);
    timeline->play("slide", true);
    EXPECT_EQ(panel->numberOfRunningActions(), 1);
    // The test held the only pointer, so this destroys the timeline in the middle of its loop. Its
    // action has to leave the panel with it, or the next frame would use a timeline that is gone.
    timeline.reset();
    EXPECT_EQ(panel->numberOfRunningActions(), 0);
    runFrames(3);
    // The star stays at the first frame's pose; its place in the layout, 7 and 7, is not restored.
    EXPECT_EQ(starPosition(panel), (Vec2{0, 0}));
}

TEST_F(TimelineTest, RunningOnAnotherNodeLeavesTheFirst) {
    Node* first = addLayout();
    Node* second = addLayout();
    auto timeline = timelineOn(first);
    // A timeline has one node at a time, so running it on the second takes its action off the
    // first.
    timeline->runOn(second);
    EXPECT_EQ(first->numberOfRunningActions(), 0);
    EXPECT_EQ(second->numberOfRunningActions(), 1);
    timeline->runOn(second);
    EXPECT_EQ(second->numberOfRunningActions(), 1) << "running on the same node again keeps one action";
    timeline->play("slide", false);
    runFrames(5);
    // The first panel still has its layout position: the timeline had not played anything while it
    // ran there.
    EXPECT_EQ(starPosition(first), (Vec2{7, 7}));
    EXPECT_EQ(starPosition(second), (Vec2{100, 50}));
    // Passing null is the way to take a timeline off its node without giving it another.
    timeline->runOn(nullptr);
    EXPECT_EQ(second->numberOfRunningActions(), 0);
}

TEST_F(TimelineTest, NodeNamesTheFirstTimelineThatRunsOnItWhileItRuns) {
    Node* panel = addLayout();
    Node* plainAction = panel->findChild("badge");
    // The delay gives the badge a running action that is no timeline, so a lookup that just took
    // the first action would be caught.
    plainAction->runAction(engine::DelayTime::make(5));
    EXPECT_EQ(Timeline::runningOn(*panel), nullptr);
    EXPECT_EQ(Timeline::runningOn(*plainAction), nullptr) << "other actions are no timeline";

    auto first = timelineOn(panel);
    auto second = timelineOn(panel);
    EXPECT_EQ(Timeline::runningOn(*panel), first.get());
    // When the first one leaves, the second moves up: the answer follows the order in which they
    // started among those still running.
    first->runOn(nullptr);
    EXPECT_EQ(Timeline::runningOn(*panel), second.get());
    panel->stopAllActions();
    EXPECT_EQ(Timeline::runningOn(*panel), nullptr);
}

// Counts events as well as their content: the slide reaching its end during the 10 frames is not
// reported, nor is the play of an unknown animation, which leaves three.
TEST_F(TimelineTest, ObserverHearsEveryPlayAndPause) {
    Node* panel = addLayout();
    std::vector<TimelineEvent> events;
    Timeline::setObserver([&](const TimelineEvent& event) { events.push_back(event); });
    std::shared_ptr<Timeline> timeline = Timeline::make("panel.csb");
    // Nothing can be reported here, as an event names the node; it is told by the runOn below,
    // with the name panel.
    timeline->play("fade", true);
    timeline->runOn(panel);
    timeline->play("slide", false);
    runFrames(10);
    timeline->gotoFrameAndPause(3);
    timeline->play("missing", false);

    using Kind = TimelineEvent::Kind;
    struct Expected {
        Kind kind;
        const char* node;
        const char* animation;
        bool loop;
        int frame;
    };
    const Expected expected[] = {
        // Told before the timeline ran on a node: reported when it starts to.
        {Kind::play, "panel", "fade", true, 20},
        {Kind::play, "panel", "slide", false, 0},
        {Kind::pause, "panel", "slide", false, 3},
    };
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t index = 0; index < events.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(events[index].kind, expected[index].kind);
        EXPECT_EQ(events[index].node, expected[index].node);
        EXPECT_EQ(events[index].animation, expected[index].animation);
        // The loop flag is compared for plays and the frame for pauses, so the frame numbers in
        // the table's play rows only document where each animation starts.
        if (events[index].kind == Kind::play) {
            EXPECT_EQ(events[index].loop, expected[index].loop);
        } else {
            EXPECT_EQ(events[index].frame, expected[index].frame);
        }
    }
}

// The call-back runs while the node's actions are being stepped. If the timeline's action comes
// after it in the same frame, it could move straight on to frame 2 and show x 20, and the first
// frame would never be seen.
TEST_F(TimelineTest, PlayFromAnActionCallBackShowsTheFirstFrameForThatEngineFrame) {
    for (bool timelineFirst : {true, false}) {
        SCOPED_TRACE(timelineFirst ? "timeline's action first" : "call-back first");
        Node* panel = addLayout();
        std::shared_ptr<Timeline> timeline = Timeline::make("panel.csb");
        // Starting the timeline before or after the call-back puts its action on either side of it
        // in the node's order; both must give the same two frames.
        if (timelineFirst) timeline->runOn(panel);
        panel->runAction(CallFunc::make([&] { timeline->play("slide", false); }));
        if (!timelineFirst) timeline->runOn(panel);
        runFrames(1);
        EXPECT_EQ(starPosition(panel), (Vec2{0, 0}));
        runFrames(1);
        EXPECT_FLOAT_EQ(starPosition(panel).x, 20);
    }
}

TEST_F(TimelineTest, MissingOrBrokenFileGivesATimelineWithoutAnimations) {
    // The text stops after the colon, so the file exists but can't be parsed, in contrast to the
    // absent one.
    write("broken.layout.json", R"({"timeline": )");
    for (const char* file : {"absent.csb", "broken.csb"}) {
        SCOPED_TRACE(file);
        logLines.clear();
        Node* panel = addLayout();
        std::shared_ptr<Timeline> timeline = Timeline::make(file);
        EXPECT_EQ(logLines.size(), 1u);
        EXPECT_FALSE(timeline->hasAnimation("slide"));
        // Even without a readable file the timeline has the default rate, the same one that a file
        // without the member gets.
        EXPECT_EQ(timeline->frameRate(), 60);
        timeline->runOn(panel);
        timeline->play("slide", true);
        timeline->gotoFrameAndPause(5);
        runFrames(2);
        // With no tracks there is nothing to apply, so playing and jumping leave the star where
        // the layout put it.
        EXPECT_EQ(starPosition(panel), (Vec2{7, 7}));
    }
}

TEST_F(TimelineTest, TimelineNotHeldBySharedPointerRefusesToRun) {
    Node* panel = addLayout();
    // Built on the stack from the parsed file's timeline data, which skips make and so leaves no
    // shared pointer to it. Running is refused with a log line and without leaving an action on
    // the panel.
    Timeline timeline(layoutFileFor("panel.csb")->timeline);
    timeline.runOn(panel);
    EXPECT_EQ(timeline.node(), nullptr);
    EXPECT_EQ(panel->numberOfRunningActions(), 0);
    EXPECT_EQ(logLinesWith({"shared_ptr"}), 1);
}

}  // namespace
