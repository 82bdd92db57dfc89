/*
 * Checks how nodes are found by path and how touch scripts are played against a scene. The path
 * tests build a small tree and compare the node found with the one expected. The finger tests play
 * a script while stepping the director, then compare the touches that a listener heard and the
 * error lines in a trace kept in a temporary file. Both fixtures work on the one shared Director,
 * so they reset it before and after a test. Scripts number fingers from 1, while the touch ids
 * heard start at 0.
 */
#include "script/ScriptPlayer.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "script/NodePath.h"
#include "script/ScriptRecorder.h"
#include "script/TraceWriter.h"

namespace {

/// scene > screen > {panel > {button, label}, button (drawn above panel)}
class NodePathTest : public testing::Test {
protected:
    // Two nodes share the name "button" on purpose: one lies inside the panel and the other beside
    // it with a higher z order, so a search has to choose between them.
    void SetUp() override {
        engine::Director::instance().reset();
        scene_ = engine::Node::make<engine::Scene>();
        screen_ = add(scene_, "screen", 0);
        panel_ = add(screen_, "panel", 0);
        panelButton_ = add(panel_, "button", 0);
        label_ = add(panel_, "label", 0);
        topButton_ = add(screen_, "button", 1);
        engine::Director::instance().runWithScene(scene_);
    }
    void TearDown() override { engine::Director::instance().reset(); }

    // The tests merely borrow the returned pointer to compare results; nothing in the fixture
    // deletes a node.
    static engine::Node* add(engine::Node* parent, const char* name, int zOrder) {
        engine::Node* node = engine::Node::make();
        parent->addChild(node, zOrder, name);
        return node;
    }

    engine::Scene* scene_ = nullptr;
    engine::Node* screen_ = nullptr;
    engine::Node* panel_ = nullptr;
    engine::Node* panelButton_ = nullptr;
    engine::Node* label_ = nullptr;
    engine::Node* topButton_ = nullptr;
};

TEST_F(NodePathTest, NarrowsTheDepthFirstSearchStepByStep) {
    struct Case {
        const char* path;
        engine::Node* expected;
    };
    // A step may skip levels, so "panel/button" works without naming the screen, and the next step
    // looks below the node found so far: the label has no children, hence no result for
    // "panel/label/button". An empty step, whether at the start, in the middle, at the end or as
    // the whole path, finds nothing.
    const Case cases[] = {
        {"screen", screen_},
        {"button", panelButton_},  // depth first: inside the panel, drawn before the top button
        {"panel/button", panelButton_},
        {"screen/panel/label", label_},
        {"label", label_},
        {"panel/label/button", nullptr},
        {"missing", nullptr},
        {"panel/", nullptr},
        {"/panel", nullptr},
        {"panel//label", nullptr},
        {"", nullptr},
    };
    for (const Case& check : cases) {
        SCOPED_TRACE(check.path);
        EXPECT_EQ(script::findNodeByPath(*scene_, check.path), check.expected);
    }
}

TEST_F(NodePathTest, FollowsDrawingOrderNotOrderOfAddition) {
    // Lifts the panel from 0 to 2, above the top button at 1. The top button is now drawn first
    // and is found first, although it was added last.
    panel_->setLocalZOrder(2);
    EXPECT_EQ(script::findNodeByPath(*scene_, "button"), topButton_);
}

}  // namespace

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// A scene with a 100 x 100 node "box" at the origin and a listener that claims every touch and
/// writes down each event as "phase id x y"; scripts are played against it frame by frame.
class FingerTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Director& director = engine::Director::instance();
        director.reset();
        engine::Scene* scene = engine::Node::make<engine::Scene>();
        engine::Node* box = engine::Node::make();
        // The size gives the box its centre at 50 50, the point where the node commands are
        // expected to touch.
        box->setContentSize({100, 100});
        scene->addChild(box, 0, "box");
        director.runWithScene(scene);
        listener_ = engine::TouchListener::make();
        // The handlers capture the fixture, so they may run only while it lives. The result of
        // `heard` counts here alone, as the claim on the touch; the other three handlers discard
        // it.
        listener_->onTouchBegan = [this](engine::Touch& touch) { return heard("began", touch); };
        listener_->onTouchMoved = [this](engine::Touch& touch) { heard("moved", touch); };
        listener_->onTouchEnded = [this](engine::Touch& touch) { heard("ended", touch); };
        listener_->onTouchCancelled = [this](engine::Touch& touch) { heard("cancelled", touch); };
        director.eventDispatcher().addListener(listener_, -1);
    }
    void TearDown() override {
        engine::Director::instance().reset();
        // The file is null when a test played nothing.
        if (traceFile_) std::fclose(traceFile_);
    }

    bool heard(const char* phase, const engine::Touch& touch) {
        char event[64];
        // %g drops trailing zeros, so 10.5 and 20 are written as "10.5 20" and the expected texts
        // stay short.
        std::snprintf(event, sizeof event, "%s %d %g %g", phase, touch.id(), double(touch.location().x),
                      double(touch.location().y));
        events_.emplace_back(event);
        return true;
    }

    /// Plays `script` to its end; the `error` lines of the trace.
    std::vector<std::string> play(const std::string& script) {
        // A test may play several scripts. The file of the previous one is closed here, and that
        // of the last one in TearDown.
        if (traceFile_) std::fclose(traceFile_);
        traceFile_ = std::tmpfile();
        script::TraceWriter trace(traceFile_, [] { return 0.0; });
        std::istringstream input(script);
        // The player gets a trace and no other helper, as the scripts here hold touch commands
        // only. The loop then lets the player run lines until it needs a frame, steps the director
        // once, and ends when the player reports that the script is over.
        script::ScriptPlayer player(input, {&trace, nullptr, nullptr, nullptr, nullptr, nullptr});
        while (player.playUntilNextFrame()) engine::Director::instance().stepFrame();
        // C requires a repositioning call between writing to a stream and reading from it; this
        // one also goes back to the first line.
        std::rewind(traceFile_);
        std::vector<std::string> errors;
        // A trace line of more than 255 characters would arrive in pieces and count as several
        // errors.
        char line[256];
        while (std::fgets(line, sizeof line, traceFile_)) errors.emplace_back(line, std::strcspn(line, "\n"));
        // Every line of the trace is taken for an error, so this comparison also fails if a line
        // of another kind was written.
        EXPECT_EQ(player.errorCount(), static_cast<int>(errors.size()));
        return errors;
    }

    std::shared_ptr<engine::TouchListener> listener_;
    std::vector<std::string> events_;
    std::FILE* traceFile_ = nullptr;
};

TEST_F(FingerTest, EachFingerIsATouchOfItsOwnAndALineWithoutOneIsTheFirst) {
    EXPECT_THAT(play("down 10 10\ndown#2 20 20\nmove#2 21 22\nmove 11 10\nup 11 10\nrub#2 box 2\nup#2 3 4\n"
                     "tap#3 5 6\ntapnode#10 box\ndownnode#4 box\ncancel#4 7 8\n"),
                IsEmpty());
    // Finger n shows up as touch n - 1: `tapnode#10` gives id 9. `rub#2 box 2` moves the finger
    // that is already down twice, 8 to the right and 8 to the left of the centre at 50. The cancel
    // ends at its own point, 7 8, not where the finger went down.
    EXPECT_THAT(events_, ElementsAre("began 0 10 10", "began 1 20 20", "moved 1 21 22", "moved 0 11 10", "ended 0 11 10",
                                     "moved 1 58 50", "moved 1 42 50", "ended 1 3 4", "began 2 5 6", "ended 2 5 6",
                                     "began 9 50 50", "ended 9 50 50", "began 3 50 50", "cancelled 3 7 8"));
}

TEST_F(FingerTest, AFingerPutDownTwiceOrLiftedWhileUpIsAnErrorAndSendsNothing) {
    struct Case {
        const char* script;
        /// The line numbers of the `error` events.
        std::vector<int> errorLines;
        std::vector<std::string> events;
    };
    // A refused line changes nothing: after the second `down` fails in the first case, `up 3 3`
    // still ends the touch begun at 1 1. Fingers are tracked separately, so `up#2` is an error
    // while finger 1 is down.
    const Case cases[] = {
        {"down 1 1\ndown 2 2\nup 3 3\n", {2}, {"began 0 1 1", "ended 0 3 3"}},
        {"up 1 1\n", {1}, {}},
        {"cancel#2 1 1\n", {1}, {}},
        {"down 1 1\nup#2 1 1\n", {2}, {"began 0 1 1"}},
        {"down#2 1 1\ntap#2 5 5\ntapnode#2 box\ndownnode#2 box\n", {2, 3, 4}, {"began 1 1 1"}},
        {"downnode box\nupnode box\nupnode box\ncancel 1 1\n", {3, 4}, {"began 0 50 50", "ended 0 50 50"}},
        // A node that is missing leaves the finger as it was.
        {"downnode#2 nowhere\nup#2 1 1\n", {1, 2}, {}},
    };
    for (const Case& check : cases) {
        SCOPED_TRACE(check.script);
        // The list of events would otherwise grow from case to case. Finger state needs no
        // clearing, as a new player starts with none down, even after a case that left one held.
        events_.clear();
        std::vector<std::string> errors = play(check.script);
        std::vector<int> errorLines;
        // The searched text is 7 characters long, so adding 7 lands on the number, and std::stoi
        // stops at the first character after it: `"line":2` gives 2.
        for (const std::string& error : errors) errorLines.push_back(std::stoi(error.substr(error.find("\"line\":") + 7)));
        EXPECT_EQ(errorLines, check.errorLines);
        EXPECT_EQ(events_, check.events);
    }
}

// What a front end with several fingers records plays back as the same touches, finger by finger.
TEST_F(FingerTest, ARecordingOfTwoFingersPlaysBackAsTheSameTouches) {
    std::ostringstream recording;
    {
        // The block ends the recorder's life before the text is read, so that nothing it still
        // holds back is missing from the script.
        script::ScriptRecorder recorder(recording, {});
        recorder.touch(engine::TouchPhase::began, 1, {10.5f, 20});
        recorder.touch(engine::TouchPhase::began, 2, {30, 40.25f});
        recorder.frameRan();
        recorder.touch(engine::TouchPhase::moved, 2, {31, 41});
        recorder.touch(engine::TouchPhase::ended, 1, {11, 21});
        recorder.frameRan();
        recorder.touch(engine::TouchPhase::cancelled, 2, {32, 42});
    }
    EXPECT_THAT(play(recording.str()), IsEmpty());
    // Fingers 1 and 2 come back as ids 0 and 1. The frames between the events leave no mark here;
    // what counts is the order and the exact points.
    EXPECT_THAT(events_, ElementsAre("began 0 10.5 20", "began 1 30 40.25", "moved 1 31 41", "ended 0 11 21",
                                     "cancelled 1 32 42"));
}

}  // namespace
