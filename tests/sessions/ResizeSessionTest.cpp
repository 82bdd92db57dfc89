// The screen resized under a running scene (the script line `screen WxH`): the banner squeeze is
// worked out again at once, so that the scene looks as it does when the game starts at that size.
#include <string>
#include <vector>

#include "tests/sessions/SessionCheck.h"

namespace {

struct Resize {
    const char* name;
    /// The `screen` lines played at the launch and then on the hub; the run starts at 960 x 640.
    std::vector<std::string> atLaunch, onHub;
};

const Resize resizes[] = {
    {"Smaller", {}, {"600x400"}},
    {"Larger", {}, {"1280x800"}},
    {"OtherShape", {}, {"1200x500"}},
    {"TwiceInARow", {}, {"600x400", "1200x500"}},
    // The hub entered at 600 x 400, then the window back at its first size.
    {"BackAfterATripThroughASmallerSize", {"600x400"}, {"960x640"}},
};

std::string screenLines(const std::vector<std::string>& sizes) {
    std::string lines;
    for (const std::string& size : sizes) lines += "screen " + size + "\n";
    return lines;
}

/// The hub with the banner shown, a screenshot of it and the squeeze it was given.
std::string hubScript(const Resize& resize, const std::string& screenshot) {
    std::string script = screenLines(resize.atLaunch);
    script += sim::test::contentOf(std::string(KESTROVA_SESSIONS_DIR) + "/launch_to_hub.script");
    script += "wait 1\n" + screenLines(resize.onHub);
    return script + "frames 1\nscreenshot " + screenshot + "\n";
}

/// The last "scale of scene" line's text.
std::string lastSqueeze(const sim::test::Run& run) {
    std::string last;
    for (const std::string& line : sim::test::eventsNamed(run, "log")) {
        std::size_t at = line.find("scale of scene");
        if (at != std::string::npos) last = line.substr(at);
    }
    return last;
}

class ResizeSessionTest : public testing::TestWithParam<Resize> {};

TEST_P(ResizeSessionTest, TheSqueezeAndThePictureAreThoseOfAFreshStartAtTheNewSize) {
    const Resize& resize = GetParam();
    engine::test::TemporaryFolder folder;
    const std::string resized = folder.file("resized.png"), fresh = folder.file("fresh.png");
    engine::test::TemporaryFolder resizedRun, freshRun;
    sim::test::Run afterResize = sim::test::runProgram(KESTROVA_SIM_PROGRAM, {"--seed", "7", "--screen", "960x640"},
                                                       hubScript(resize, resized), resizedRun);
    sim::test::Run freshStart = sim::test::runProgram(
        KESTROVA_SIM_PROGRAM, {"--seed", "7", "--screen", resize.onHub.back()}, hubScript({}, fresh), freshRun);

    ASSERT_EQ(afterResize.status, 0) << afterResize.errors;
    ASSERT_EQ(freshStart.status, 0) << freshStart.errors;
    EXPECT_FALSE(lastSqueeze(freshStart).empty()) << "the hub was not squeezed for the banner";
    EXPECT_EQ(lastSqueeze(afterResize), lastSqueeze(freshStart));
    std::string resizedPicture = sim::test::contentOf(resized);
    EXPECT_FALSE(resizedPicture.empty());
    EXPECT_TRUE(resizedPicture == sim::test::contentOf(fresh)) << "the resized hub differs from a fresh start: a band";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizeSessionTest, testing::ValuesIn(resizes),
                         [](const testing::TestParamInfo<Resize>& info) { return std::string(info.param.name); });

TEST(ResizeSessionTest, ALayerSetBackToFullHeightStaysSoWhenTheScreenIsResized) {
    // The main menu's exit dialog shows the menu at full height; a resize must not squeeze it again.
    engine::test::TemporaryFolder run;
    sim::test::Run played =
        sim::test::runProgram(KESTROVA_SIM_PROGRAM, {}, "wait 10.8\nkey back\nwait 1\nscreen 600x400\n", run);
    ASSERT_EQ(played.status, 0) << played.errors;
    EXPECT_NE(played.trace.find("\"name\":\"exitIn\""), std::string::npos) << "the exit dialog did not open";
    EXPECT_EQ(played.trace.find("device scene height 400"), std::string::npos) << "the menu was squeezed again";
}

}  // namespace
