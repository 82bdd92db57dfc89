/*
 * Checks the script text that ScriptRecorder writes to a stream. The recorder puts out its setup
 * as comments when it is built, then one line for an event, and counts the frames in between until
 * the next event or its own end writes them down. The tests therefore either read the header while
 * the recorder lives or destroy it first to get the complete text. A table runs short sessions
 * through this, and the last test sends recorded moves back through the line parser.
 */
#include "script/ScriptRecorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "script/ScriptLine.h"

namespace {

using engine::TouchPhase;
using script::ScriptRecorder;

// std::getline drops the line ends, and a newline at the very end of the text adds no empty line
// to the result.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream input(text);
    for (std::string line; std::getline(input, line);) lines.push_back(line);
    return lines;
}

/// The lines after the setup's comments.
std::vector<std::string> recordedLines(const std::function<void(ScriptRecorder&)>& events) {
    std::ostringstream output;
    {
        // Lives in a block of its own because frames still being counted are written when the
        // recorder is destroyed; without the block "framesOnly" would come out empty.
        ScriptRecorder recorder(output, {});
        events(recorder);
    }
    std::vector<std::string> lines;
    for (const std::string& line : linesOf(output.str())) {
        // Taking the first character needs a line that is not empty, so this relies on the
        // recorder writing no blank lines.
        if (line.front() != '#') lines.push_back(line);
    }
    return lines;
}

void runFrames(ScriptRecorder& recorder, int count) {
    for (int frame = 0; frame < count; ++frame) recorder.frameRan();
}

TEST(ScriptRecorder, WritesTheSetupAsCommentsThatNameTheReplaysArguments) {
    std::ostringstream output;
    // The values are the seed, the width, the height and the host mode, in that order. The
    // recorder is still alive when the output is read, so the header must be written by its
    // constructor.
    ScriptRecorder recorder(output, {4242, 1280, 800, script::HostMode::none});
    // The first two literals join into a single line, which makes the header four lines long.
    EXPECT_EQ(linesOf(output.str()),
              (std::vector<std::string>{
                  "# Recorded by kestrova. Replay: kestrova-sim --seed 4242 --screen 1280x800 --host none "
                  "--script FILE",
                  "# seed 4242", "# screen 1280x800", "# host none"}));
}

TEST(ScriptRecorder, SaysWhenTheRunStartedOverSavedSettings) {
    std::ostringstream output;
    script::RecordingSetup setup;
    setup.startedOverSavedSettings = true;
    ScriptRecorder recorder(output, setup);
    // Looks at the last line alone: the warning comes after the rest of the header.
    EXPECT_EQ(linesOf(output.str()).back(),
              "# The run started over saved settings; a replay in a new writable folder may differ.");
}

TEST(ScriptRecorder, NamesTheStartScreenAmongTheReplaysArguments) {
    std::ostringstream output;
    script::RecordingSetup setup;
    // The start screen appears twice, as `--start` in the replay command and as a comment of its
    // own; both are absent when it is not set, as the first test shows. The other values seen here
    // are the defaults of the setup.
    setup.startScreen = "GamePlaySceneGym";
    ScriptRecorder recorder(output, setup);
    EXPECT_EQ(linesOf(output.str()),
              (std::vector<std::string>{
                  "# Recorded by kestrova. Replay: kestrova-sim --seed 0 --screen 960x640 --host sim --start "
                  "GamePlaySceneGym --script FILE",
                  "# seed 0", "# screen 960x640", "# host sim", "# start GamePlaySceneGym"}));
}

// One session: the calls made on a new recorder and the lines expected after its header. The name
// becomes part of the test's name, so it must be unique and hold no spaces or signs.
struct RecordingCase {
    const char* name;
    std::function<void(ScriptRecorder&)> events;
    std::vector<std::string> expected;
};

class RecordedSession : public testing::TestWithParam<RecordingCase> {};

TEST_P(RecordedSession, WritesEachEventAtItsFrame) { EXPECT_EQ(recordedLines(GetParam().events), GetParam().expected); }

// Rows differ in how frames and events interleave. Frames are added up and written just before the
// next event, and frames after the last event close the script.
INSTANTIATE_TEST_SUITE_P(
    Events, RecordedSession,
    testing::Values(
        RecordingCase{"nothing", [](ScriptRecorder&) {}, {}},
        RecordingCase{"framesOnly", [](ScriptRecorder& recorder) { runFrames(recorder, 7); }, {"frames 7"}},
        RecordingCase{"eventBeforeTheFirstFrame",
                      [](ScriptRecorder& recorder) {
                          // No frame has run yet, so the script starts with the touch itself and
                          // not with a "frames 0" line.
                          recorder.touch(TouchPhase::began, 1, {480, 150});
                          runFrames(recorder, 2);
                      },
                      {"down 480 150", "frames 2"}},
        RecordingCase{"dragWithEventsInOneFrame",
                      [](ScriptRecorder& recorder) {
                          runFrames(recorder, 3);
                          recorder.touch(TouchPhase::began, 1, {100, 200});
                          recorder.frameRan();
                          recorder.touch(TouchPhase::moved, 1, {110.5f, 200});
                          // No frame ran between the two moves, so they stay two lines with
                          // nothing between them; they are not merged into the later position.
                          recorder.touch(TouchPhase::moved, 1, {121.25f, 199.75f});
                          runFrames(recorder, 2);
                          recorder.touch(TouchPhase::ended, 1, {130, 199});
                      },
                      {"frames 3", "down 100 200", "frames 1", "move 110.5 200", "move 121.25 199.75", "frames 2",
                       "up 130 199"}},
        RecordingCase{"focusAndBackKey",
                      [](ScriptRecorder& recorder) {
                          recorder.frameRan();
                          recorder.touch(TouchPhase::began, 1, {5, 6});
                          recorder.touch(TouchPhase::cancelled, 1, {5, 6});
                          recorder.background();
                          // Frames go on being counted while the app is in the background, so a
                          // replay waits just as long before it returns.
                          runFrames(recorder, 4);
                          recorder.foreground();
                          recorder.backKey();
                          recorder.frameRan();
                      },
                      {"frames 1", "down 5 6", "cancel 5 6", "background", "frames 4", "foreground", "key back",
                       "frames 1"}},
        RecordingCase{"twoFingersEachWithItsNumber",
                      [](ScriptRecorder& recorder) {
                          // Finger 1 is written without a number and the others with "#" and
                          // theirs, which matches how the parser reads a line without one.
                          recorder.touch(TouchPhase::began, 1, {10, 20});
                          recorder.touch(TouchPhase::began, 2, {30, 40});
                          recorder.frameRan();
                          recorder.touch(TouchPhase::moved, 2, {31, 41});
                          recorder.touch(TouchPhase::ended, 1, {10, 20});
                          // Finger 10 was not put down before. The recorder writes what it is told
                          // and leaves it to the player to judge whether the finger was down.
                          recorder.touch(TouchPhase::cancelled, 10, {31, 41});
                      },
                      {"down 10 20", "down#2 30 40", "frames 1", "move#2 31 41", "up 10 20", "cancel#10 31 41"}},
        RecordingCase{"resizes",
                      [](ScriptRecorder& recorder) {
                          runFrames(recorder, 2);
                          recorder.screen(600, 400);
                          recorder.frameRan();
                          recorder.screen(960, 640);
                      },
                      {"frames 2", "screen 600x400", "frames 1", "screen 960x640"}},
        RecordingCase{"longWaitsInLinesOfASecond",
                      [](ScriptRecorder& recorder) {
                          // With the limit of 30 that the expected lines show, 2 * 30 + 5 is 65
                          // frames, split into 30, 30 and 5. The rest is written because the back
                          // key follows.
                          runFrames(recorder, 2 * ScriptRecorder::framesPerLineAtMost + 5);
                          recorder.backKey();
                      },
                      {"frames 30", "frames 30", "frames 5", "key back"}}),
    [](const testing::TestParamInfo<RecordingCase>& info) { return std::string(info.param.name); });

TEST(ScriptRecorder, ALineThatCannotBeWrittenIsReportedWithTheReason) {
    std::ostringstream good;
    EXPECT_FALSE(ScriptRecorder(good, {}).failure());
    // /dev/full is a Linux device that refuses every write for lack of space. A file stream
    // buffers its text, so the error shows only once the recorder has flushed, and the reason
    // compared below is the system's own message.
    std::ofstream full("/dev/full");
    ScriptRecorder recorder(full, {});
    recorder.touch(TouchPhase::began, 1, {1, 2});
    EXPECT_EQ(recorder.failure(), std::optional<std::string>("No space left on device"));
}

TEST(ScriptRecorder, LinesReadBackAsTheSameTouch) {
    // Window pixels turned into design points are rarely round numbers.
    const engine::Vec2 points[] = {{0, 0}, {480, 150}, {1.0f / 3, 640.0f * 7 / 9}, {959.99994f, 1e-7f}, {-2.5f, 641}};
    int finger = 0;
    for (engine::Vec2 point : points) {
        // Starts at 1 and returns to 1 after fingerCount, so the number stays valid however many
        // points are listed; the five points here use fingers 1 to 5.
        finger = finger % script::fingerCount + 1;
        std::vector<std::string> lines =
            recordedLines([point, finger](ScriptRecorder& recorder) { recorder.touch(TouchPhase::moved, finger, point); });
        // Stops the test if the count is wrong, since the next lines read the first element.
        ASSERT_EQ(lines.size(), 1u);
        SCOPED_TRACE(lines[0]);
        script::ParsedScriptLine parsed = script::parseScriptLine(lines[0]);
        ASSERT_EQ(parsed.kind, script::ParsedScriptLine::Kind::usable) << parsed.problem;
        EXPECT_EQ(parsed.line.command, script::ScriptCommand::move);
        EXPECT_EQ(parsed.line.finger, finger);
        // Compares exactly, not within a tolerance: the recorder must write enough digits for a
        // value such as 1/3 to come back as the very same float, or a replay would drift from the
        // recording.
        EXPECT_EQ(parsed.line.point.x, point.x);
        EXPECT_EQ(parsed.line.point.y, point.y);
    }
}

}  // namespace
