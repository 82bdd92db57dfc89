/*
 * Plays short scripts on the simulator and checks its trace, its error output and its exit status.
 * All but the last test start the program as a child process through the fixture's run, then
 * compare JSON trace lines, either whole or picked by event name. Time in the trace advances in
 * frames of 1/30 s, not with the wall clock, so exact times can be expected. The status is 0 when
 * nothing failed, 1 when the script had an error and 2 when the arguments could not be used.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>

#include "screens/ScreenDirectory.h"
#include "sim/SimulatorRun.h"
#include "tests/sim/BareApplication.h"
#include "tests/sim/SimulatorFixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(SimulatorTest, TracesATestScreenSessionEventByEvent) {
    // Each tap takes one frame, so the clock reads 0.033 after the first and 0.067 after the
    // second; wait 1 adds 30 frames and gives 1.067. The comment line and the blank line take no
    // time and are not errors.
    Run result = run(
        "# a short session on the test screen\n"
        "scene\n"
        "tapnode home\n"
        "get touchState\n"
        "node home\n"
        "\n"
        "tapnode next\n"
        "scene\n"
        "wait 1\n"
        "node next\n"
        "key back\n"
        "scene\n",
        {"--host", "none", "--start", "TestScreen"});

    EXPECT_EQ(result.status, 0) << result.errors;
    // ElementsAre fixes both order and number, so an extra event fails the test too. A scene event
    // reports that a screen starts, while a running event answers the script's scene line. The
    // last scene line has no answer because key back has already ended the game.
    EXPECT_THAT(
        result.lines,
        ElementsAre(
            R"({"t":0.000,"ev":"scene","class":"TestScreen"})",
            R"({"t":0.000,"ev":"send","text":"{\"calling_method_name\":\"loadAdMobBanner\"}"})",
            R"({"t":0.000,"ev":"running","class":"TestScreen"})",
            // The tap: down, one frame, up.
            R"({"t":0.033,"ev":"effect","file":"sounds/selection.mp3","loop":false})",
            R"({"t":0.033,"ev":"store","key":"touchState","value":false})",
            R"({"t":0.033,"ev":"send","text":"{\"calling_method_name\":\"showAd\"}"})",
            R"({"t":0.033,"ev":"value","key":"touchState","value":false})",
            R"({"t":0.033,"ev":"node","name":"home","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[60.0,560.0],"box":[20.0,530.0,80.0,60.0],"world":[20.0,530.0,80.0,60.0],"picture":"home.png","frame":null})",
            // The fade to the next screen: the incoming screen is the target at once.
            R"({"t":0.067,"ev":"scene","class":"TestScreen"})",
            R"({"t":0.067,"ev":"send","text":"{\"calling_method_name\":\"loadAdMobBanner\"}"})",
            R"({"t":0.067,"ev":"running","class":"TestScreen"})",
            // The first screen runs on during the fade; the second is ready 0.4 s after its 0.5 s fade.
            R"({"t":0.400,"ev":"log","text":"ready"})",
            R"({"t":0.967,"ev":"log","text":"ready"})",
            R"({"t":1.067,"ev":"node","name":"next","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[900.0,560.0],"box":[850.0,525.0,100.0,70.0],"world":[850.0,525.0,100.0,70.0],"picture":"next_btn.png","frame":null})",
            R"({"t":1.067,"ev":"exit","status":0})"));
}

TEST_F(SimulatorTest, StopsReadingTheScriptWhenTheGameEnds) {
    // The second line would be an error if it were read, and the third would print a running
    // event. The absence of both shows that nothing after key back is played.
    Run result = run("key back\nnot a command\nscene\n", {"--start", "TestScreen", "--host", "none"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.lines.back(), R"({"t":0.000,"ev":"exit","status":0})");
    EXPECT_THAT(eventsNamed(result, "error"), IsEmpty());
    EXPECT_THAT(eventsNamed(result, "running"), IsEmpty());
}

TEST_F(SimulatorTest, RunsOverNoSceneWithoutAStartClass) {
    // The scene line is still answered when no scene runs, with null as the class, and it does not
    // count as an error.
    Run result = run("scene\nwait 0.1\n");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_THAT(eventsNamed(result, "running"), ElementsAre(R"({"t":0.000,"ev":"running","class":null})"));
    EXPECT_THAT(eventsNamed(result, "scene"), IsEmpty());
}

TEST_F(SimulatorTest, HostAndSetLinesPlayTheHostWhenNoneAnswers) {
    // No screen is started, so the host's message has to be handled without one. A string value
    // takes the rest of its line as it stands, including the # that would open a comment at the
    // start of a line.
    Run result = run(
        "host {\"calling_method_name\":\"returnFromBanner\",\"calling_method_params\":{\"bundleid\":\"150\"}}\n"
        "set isUnityPlaying bool false\n"
        "set rulesMetaResponce string {\"useCase\": 2} # all of it\n"
        "set cLevel int -3\n"
        "get adData\n"
        "get rulesMetaResponce\n"
        "get neverWritten\n",
        {"--host", "none"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_THAT(eventsNamed(result, "recv"),
                ElementsAre(R"({"t":0.000,"ev":"recv","text":"{\"calling_method_name\":\"returnFromBanner\",\"calling_method_params\":{\"bundleid\":\"150\"}}"})"));
    // The first two stores come from the host's message, whose text "150" becomes the number 150.
    // The other three come from the set lines, each with the type its line names.
    EXPECT_THAT(eventsNamed(result, "store"),
                ElementsAre(R"({"t":0.000,"ev":"store","key":"adData","value":150})",
                            R"({"t":0.000,"ev":"store","key":"scaleY","value":true})",
                            R"({"t":0.000,"ev":"store","key":"isUnityPlaying","value":false})",
                            R"({"t":0.000,"ev":"store","key":"rulesMetaResponce","value":"{\"useCase\": 2} # all of it"})",
                            R"({"t":0.000,"ev":"store","key":"cLevel","value":-3})"));
    // Asking for a key that was never written gives null and leaves the status at 0.
    EXPECT_THAT(eventsNamed(result, "value"),
                ElementsAre(R"({"t":0.000,"ev":"value","key":"adData","value":150})",
                            R"({"t":0.000,"ev":"value","key":"rulesMetaResponce","value":"{\"useCase\": 2} # all of it"})",
                            R"({"t":0.000,"ev":"value","key":"neverWritten","value":null})"));
}

TEST_F(SimulatorTest, TheSimulatedHostAnswersTheGame) {
    // No --host is given, so this run also relies on the simulated host being the default.
    Run result = run("wait 1\nget adData\n", {"--start", "TestScreen"});
    EXPECT_EQ(result.status, 0) << result.errors;
    // At start a rewarded video is ready; the banner request is answered half a second later.
    EXPECT_THAT(eventsNamed(result, "recv"),
                ElementsAre(R"({"t":0.000,"ev":"recv","text":"{\"calling_method_name\":\"returnFromUnity\",\"calling_method_params\":{\"bundleid\":\"0\"}}"})",
                            R"({"t":0.467,"ev":"recv","text":"{\"calling_method_name\":\"returnFromBanner\",\"calling_method_params\":{\"bundleid\":\"100\"}}"})"));
    EXPECT_THAT(eventsNamed(result, "store"),
                ElementsAre(R"({"t":0.000,"ev":"store","key":"unityAdLoaded","value":true})",
                            R"({"t":0.467,"ev":"store","key":"adData","value":100})",
                            R"({"t":0.467,"ev":"store","key":"scaleY","value":true})"));
    EXPECT_THAT(eventsNamed(result, "value"), ElementsAre(R"({"t":1.000,"ev":"value","key":"adData","value":100})"));
}

TEST_F(SimulatorTest, WithoutAHostTheGamesMessagesGoUnanswered) {
    // The script is that of the test above and only the host differs, so the null for adData shows
    // that the 100 there came from the host's answer.
    Run result = run("wait 1\nget adData\n", {"--start", "TestScreen", "--host", "none"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_THAT(eventsNamed(result, "send"), ElementsAre(R"({"t":0.000,"ev":"send","text":"{\"calling_method_name\":\"loadAdMobBanner\"}"})"));
    EXPECT_THAT(eventsNamed(result, "recv"), IsEmpty());
    EXPECT_THAT(eventsNamed(result, "value"), ElementsAre(R"({"t":1.000,"ev":"value","key":"adData","value":null})"));
}

TEST_F(SimulatorTest, UnusableLinesAreErrorsAndTheScriptGoesOn) {
    // Four kinds of failure: a node that does not exist, a wait that is not a number, a missing
    // child of an existing node, and a command without its arguments. The last line is valid and
    // must still be played.
    Run result = run("tapnode nowhere\nwait soon\nnode home/missing\nrub\nscene\n",
                     {"--start", "TestScreen", "--host", "none"});
    // One bad line is enough for status 1, even though a later line succeeds.
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(eventsNamed(result, "error"),
                ElementsAre(R"({"t":0.000,"ev":"error","line":1,"text":"tapnode nowhere"})",
                            R"({"t":0.000,"ev":"error","line":2,"text":"wait soon"})",
                            R"({"t":0.000,"ev":"error","line":3,"text":"node home/missing"})",
                            R"({"t":0.000,"ev":"error","line":4,"text":"rub"})"));
    EXPECT_THAT(eventsNamed(result, "running"), ElementsAre(R"({"t":0.000,"ev":"running","class":"TestScreen"})"));
    EXPECT_NE(result.errors.find("script line 1"), std::string::npos);
}

TEST_F(SimulatorTest, AVeryLongBadLineIsEchoedAsAShortPrefixWithItsLength) {
    // The command and its space take 8 bytes, which with the 10,000,000 letters makes the 10000008
    // reported below.
    const std::string longLine = "tapnode " + std::string(10'000'000, 'x');
    Run result = run(longLine + "\nscene\n", {"--start", "TestScreen", "--host", "none"});
    EXPECT_EQ(result.status, 1);
    // The echo keeps the first 80 bytes of the line: 8 for the command and its space, then 72
    // letters.
    const std::string shown = "tapnode " + std::string(72, 'x') + "... (10000008 bytes)";
    EXPECT_THAT(eventsNamed(result, "error"),
                ElementsAre(R"({"t":0.000,"ev":"error","line":1,"text":")" + shown + R"("})"));
    // The whole error output has to stay short, not just the trace. The failure message is cut for
    // the same reason, or a failing test would print millions of letters.
    EXPECT_LT(result.errors.size(), 200u) << result.errors.substr(0, 200);
    // "no node " is 8 characters long as well, so 72 letters again make 80 before the dots.
    EXPECT_NE(result.errors.find("script line 1: no node " + std::string(72, 'x') + "..."), std::string::npos);
    EXPECT_THAT(eventsNamed(result, "running"), ElementsAre(R"({"t":0.000,"ev":"running","class":"TestScreen"})"));
}

// A script that never ends its line, or whose reading fails, is not a script that has played.
TEST_F(SimulatorTest, AnEndlessLineOrAReadErrorEndsTheScriptWithAnError) {
    struct Case {
        const char* script;
        const char* reason;
    };
    // /dev/zero supplies bytes without end and never a line break, so only a limit on the line's
    // length can stop the reading. That limit is 16 x 1024 x 1024 = 16777216 bytes.
    const Case cases[] = {
        {"/dev/zero", "longer than 16777216 bytes"},
        // Reading a process's memory from address 0 fails with an input/output error.
        {"/proc/self/mem", "cannot be read further"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.script);
        Run result = run("", {"--script", test.script, "--start", "TestScreen", "--host", "none"});
        EXPECT_EQ(result.status, 1);
        // Exactly one error is expected: reading stops there instead of trying again and reporting
        // the same failure over and over.
        EXPECT_EQ(eventsNamed(result, "error").size(), 1u) << result.trace.substr(0, 400);
        EXPECT_NE(result.errors.find(std::string("script line 1: ")), std::string::npos) << result.errors.substr(0, 400);
        EXPECT_NE(result.errors.find(test.reason), std::string::npos) << result.errors.substr(0, 400);
    }
}

TEST_F(SimulatorTest, LinesReadInChunksKeepEveryByteAndTheLastLineWithoutItsEnd) {
    // Long enough to need many reads, yet far below the limit of 16777216 bytes. A byte lost or
    // doubled between two reads would change the key that is printed back.
    const std::string longName(200'000, 'n');
    Run result = run("get " + longName + "\nget last", {"--start", "TestScreen", "--host", "none"});
    EXPECT_EQ(result.status, 0) << result.errors.substr(0, 400);
    EXPECT_THAT(eventsNamed(result, "value"),
                ElementsAre(R"({"t":0.000,"ev":"value","key":")" + longName + R"(","value":null})",
                            R"({"t":0.000,"ev":"value","key":"last","value":null})"));
}

TEST_F(SimulatorTest, UnusableArgumentsEndTheRunWithStatusTwo) {
    std::ofstream(file("plain-file")) << "not a folder";
    // The fixture puts --assets with the test pack in front of these words. The missing pack is
    // still the one used, because the last of a repeated option counts.
    const std::vector<std::vector<std::string>> unusable = {
        {"--bogus"},
        {"--start", "NoSuchScreen"},
        {"--script", file("missing-script.txt")},
        {"--script", assets()},
        {"--assets", file("missing-pack")},
        {"--writable", file("plain-file")},
        {"--screen", "0x640"},
        {"--host", "phone"},
        {"--seed"},
        {"--writable", "--seed"},
        // A folder that holds nothing: no store can live there.
        {"--writable", "/proc/self"},
    };
    for (const std::vector<std::string>& arguments : unusable) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        Run result = run("scene\n", arguments);
        EXPECT_EQ(result.status, 2);
        // The script's scene line would have printed a running event, so an empty trace shows that
        // the arguments were refused before any line was played.
        EXPECT_THAT(result.trace, IsEmpty());
        EXPECT_NE(result.errors.find("kestrova-sim: "), std::string::npos);
    }
}

TEST_F(SimulatorTest, WaitsRoundToWholeFramesAndInputTakesItsFrames) {
    // At 30 frames a second, 0.4 s is 12 frames, 0.01 s is 0.3 and rounds to none, and 0.05 s is
    // 1.5 and rounds to 2, giving 0.467. Then come 3 frames, 1 for the tap and 4 for the rub, up
    // to 0.733. The separate down, move, up and cancel lines take no frames.
    Run result = run(
        "wait 0.4\nscene\n"
        "wait 0.01\nscene\n"
        "wait 0.05\nscene\n"
        "frames 3\nscene\n"
        "tap 480 320\nscene\n"
        "rub home 4\nscene\n"
        "down 1 1\nmove 2 2\nup 2 2\ndown#2 2 2\ncancel#2 2 2\nscene\n",
        {"--start", "TestScreen", "--host", "none"});
    EXPECT_EQ(result.status, 0) << result.errors;
    std::vector<std::string> times;
    // The time starts after the five characters {"t": and is five characters long, as in 0.400.
    // This holds only while a run stays below 10 seconds.
    for (const std::string& line : eventsNamed(result, "running")) times.push_back(line.substr(5, 5));
    EXPECT_THAT(times, ElementsAre("0.400", "0.400", "0.467", "0.567", "0.600", "0.733", "0.733"));
}

TEST_F(SimulatorTest, BackgroundStopsTheFrameLoopAndPausesTheMusic) {
    // The trace's clock goes on through the wait in the background, which is why the music resumes
    // at 1.000. The screen's delay starts counting only then and ends at 1.400, within the last
    // wait of 0.5 s.
    Run result = run("background\nwait 1\nforeground\nwait 0.5\n", {"--start", "TestScreen", "--host", "none"});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_THAT(eventsNamed(result, "music"),
                ElementsAre(R"({"t":0.000,"ev":"music","op":"pause"})", R"({"t":1.000,"ev":"music","op":"resume"})"));
    // The screen's 0.4 s delay only runs while the loop does.
    EXPECT_THAT(eventsNamed(result, "log"), ElementsAre(R"({"t":1.400,"ev":"log","text":"ready"})"));
}

TEST_F(SimulatorTest, TheWritableFolderKeepsTheStoreFromOneLaunchToTheNext) {
    std::vector<std::string> arguments = {"--host", "none", "--writable", file("installed")};
    // An assertion, since the second launch has nothing to read back if the first one failed.
    ASSERT_EQ(run("set firstLoad bool false\n", arguments).status, 0);
    Run second = run("get firstLoad\n", arguments);
    // The value must be the only line: loading a kept store prints no store event, and a script
    // that simply runs out prints no exit event.
    EXPECT_THAT(second.lines, ElementsAre(R"({"t":0.000,"ev":"value","key":"firstLoad","value":false})"));
}

TEST_F(SimulatorTest, TwoRunsOfAScriptPrintTheSameTrace) {
    // Mixes touches, waits, a host message and a spell in the background, so that many sources of
    // events have to repeat exactly. The simulated host is on as well and adds its own answers.
    const std::string script =
        "tapnode home\nwait 0.7\ndownnode next\nrub next 5\nupnode next\nwait 2\n"
        "host {\"calling_method_name\":\"returnFromUnity\",\"calling_method_params\":{\"bundleid\":\"5\"}}\n"
        "node next\nbackground\nforeground\nwait 0.3\nscene\n";
    Run first = run(script, {"--start", "TestScreen", "--seed", "3"});
    Run second = run(script, {"--start", "TestScreen", "--seed", "3"});
    EXPECT_EQ(first.status, 0) << first.errors;
    // Two empty traces would also be equal, so the run must first prove that it printed something
    // worth comparing.
    EXPECT_GT(first.lines.size(), 20u);
    EXPECT_EQ(first.trace, second.trace);
}

struct ScreenshotCase {
    int width;
    int height;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside the struct.
// Without it, a failing case would be shown as raw bytes.
void PrintTo(const ScreenshotCase& screen, std::ostream* output) { *output << screen.width << "x" << screen.height; }

class ScreenshotTest : public SimulatorTest, public testing::WithParamInterface<ScreenshotCase> {
protected:
    // Counts x and y from the top left corner. Both must lie inside the picture, as nothing here
    // checks them.
    static SDL_Colour pixelAt(SDL_Surface* picture, int x, int y) {
        Uint32 pixel = 0;
        // The pitch is the length of a row in bytes. It can exceed width times pixel size because
        // rows may be padded, so it cannot be worked out from the width.
        const auto* row = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch;
        // Copies only as many bytes as one pixel has. A loaded picture may use 3 bytes for each,
        // and reading 4 at the last pixel could run past the end of the data.
        std::memcpy(&pixel, row + x * picture->format->BytesPerPixel, picture->format->BytesPerPixel);
        SDL_Colour colour{};
        SDL_GetRGBA(pixel, picture->format, &colour.r, &colour.g, &colour.b, &colour.a);
        return colour;
    }
    // Leaves alpha out, so a difference in opacity alone does not fail the test.
    static void expectColour(SDL_Colour actual, SDL_Colour expected) {
        EXPECT_EQ(actual.r, expected.r);
        EXPECT_EQ(actual.g, expected.g);
        EXPECT_EQ(actual.b, expected.b);
    }
};

TEST_P(ScreenshotTest, WritesAPictureOfTheSceneAtTheScreensSize) {
    const ScreenshotCase& screen = GetParam();
    std::string screenSize = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    Run result = run("screenshot " + file("shot.png") + "\n", {"--start", "TestScreen", "--screen", screenSize});
    ASSERT_EQ(result.status, 0) << result.errors;

    // The loaded surface belongs to this test, which frees it at the end.
    SDL_Surface* picture = IMG_Load(file("shot.png").c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    EXPECT_EQ(picture->w, screen.width);
    EXPECT_EQ(picture->h, screen.height);
    // Design points to pixels, y from the top: home's centre (60, 560), next's (900, 560).
    float scaleX = screen.width / 960.0f;
    // Each axis has its own scale, because 1920x1080 is not the shape of the 960x640 design: it
    // gives 2 across and 1.6875 down.
    float scaleY = screen.height / 640.0f;
    // Design y grows upwards and picture rows grow downwards, hence the subtraction. At 1920x1080
    // the row is 80 x 1.6875 = 135, with home at column 120 and next at 1800; at 480x320 it is row
    // 40, with columns 30 and 450.
    int buttonRow = static_cast<int>((640 - 560) * scaleY);
    expectColour(pixelAt(picture, static_cast<int>(60 * scaleX), buttonRow), homeColour);
    expectColour(pixelAt(picture, static_cast<int>(900 * scaleX), buttonRow), nextColour);
    // No button covers the middle of the screen, so the black background must show there.
    expectColour(pixelAt(picture, screen.width / 2, screen.height / 2), SDL_Colour{0, 0, 0, 255});
    SDL_FreeSurface(picture);
}

// The design size itself, half of it, and a larger size of another shape.
INSTANTIATE_TEST_SUITE_P(DeviceSizes, ScreenshotTest,
                         testing::Values(ScreenshotCase{960, 640}, ScreenshotCase{480, 320}, ScreenshotCase{1920, 1080}),
                         [](const testing::TestParamInfo<ScreenshotCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and each name must be unique; 960x640 meets both rules.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(SimulatorTest, AScreenshotThatCannotBeWrittenIsAnError) {
    Run result = run("screenshot " + file("no-such-folder/shot.png") + "\n", {"--host", "none"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(eventsNamed(result, "error").size(), 1u);
}

// In-process: the C library's random numbers live in this process.
TEST_F(SimulatorTest, SeedsRandomNumbersOnlyWhenAsked) {
    struct Case {
        const char* what;
        std::optional<unsigned> seed;
        unsigned expectedSequence;
    };
    // Must differ from the 7 of the first case, or the two cases could not be told apart.
    constexpr unsigned callersSeed = 99;
    for (Case check : {Case{"--seed 7", 7u, 7u}, Case{"no seed", std::nullopt, callersSeed}}) {
        SCOPED_TRACE(check.what);
        // Puts the generator in a known state before the run, so that a run without a seed can be
        // seen to leave it alone.
        std::srand(callersSeed);
        sim::RunOptions options;
        options.assetsFolder = assets();
        options.seed = check.seed;
        options.host = script::HostMode::none;
        std::istringstream script("frames 2\n");
        std::FILE* trace = std::tmpfile();
        ASSERT_EQ(sim::runSimulation(options, script, trace, sim::test::makeBareApplication), 0);
        std::fclose(trace);
        // With seed 7 this must be the first number of sequence 7, and without a seed the first of
        // sequence 99. The run itself must therefore draw no numbers, which is why it uses the
        // bare application and no start class.
        int drawn = std::rand();
        // Restarts the expected sequence, so that the next call gives its first number for the
        // comparison.
        std::srand(check.expectedSequence);
        EXPECT_EQ(drawn, std::rand());
    }
}

}  // namespace
