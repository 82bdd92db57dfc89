// The longest sessions of the game, played whole: in the sanitizer build of the suite they are the
// pass under AddressSanitizer and UndefinedBehaviorSanitizer, and the round trips are the leak check
// (LeakSanitizer reports at the simulator's exit, which then fails).
#include <ostream>
#include <string>
#include <vector>

#include "tests/sessions/SessionCheck.h"

namespace {

using sessions::test::Session;

constexpr int roundTrips = 100;
constexpr int activitiesOpenFromTheHub = 5;

/// The screen classes of the `running` events of a trace, in order.
std::vector<std::string> runningClasses(const sim::test::Run& run) {
    const std::string marker = R"("ev":"running","class":")";
    std::vector<std::string> classes;
    for (const std::string& line : sim::test::eventsNamed(run, "running")) {
        std::size_t start = line.find(marker);
        if (start == std::string::npos) continue;
        start += marker.size();
        classes.push_back(line.substr(start, line.find('"', start) - start));
    }
    return classes;
}

struct FullPass {
    Session session;
    /// The classes its `scene` lines must report, in order: every screen the pass must reach.
    std::vector<std::string> screens;
};

// One row a pass; the pass from the launch to the level-up joins this table when the Stage has its show.
const FullPass fullPasses[] = {
    {{"launchToHome", "launch_to_home.script", {}, {}},
     {"GamePlaySceneSelection", "GamePlaySceneTreatment", "GamePlaySceneGym", "GamePlaySceneHairSalon",
      "GamePlaySceneMakeUp", "GamePlaySceneDressUp", "GamePlaySceneStage", "GamePlaySceneSelection", "MainMenu"}},
    {{"launchToLevelUp", "full_pass.script", {"--host", "none"}, {}},
     {"Policy", "Splash", "MainMenu", "GamePlaySceneSelection", "GamePlaySceneTreatment", "GamePlaySceneGym",
      "GamePlaySceneGym", "GamePlaySceneHairSalon", "GamePlaySceneMakeUp", "GamePlaySceneDressUp", "GamePlaySceneStage",
      "GamePlaySceneSelection"}},
};

void PrintTo(const FullPass& pass, std::ostream* out) { *out << pass.session.name; }

class FullPassSessionTest : public testing::TestWithParam<FullPass> {};

TEST_P(FullPassSessionTest, ReachesEveryScreenWithoutAnError) {
    sim::test::Run run = sessions::test::playSession(GetParam().session);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(runningClasses(run), GetParam().screens);
    EXPECT_TRUE(sim::test::eventsNamed(run, "error").empty()) << run.trace;
}

INSTANTIATE_TEST_SUITE_P(Passes, FullPassSessionTest, testing::ValuesIn(fullPasses),
                         [](const testing::TestParamInfo<FullPass>& info) { return std::string(info.param.session.name); });

// Hub, an activity, its home button, the hub again: a hundred times over, one process.
TEST(RoundTripTest, AHundredRoundTripsThroughTheActivitiesEndCleanly) {
    std::string script = "wait 10.8\ntapnode playBtn\nwait 4\n";
    for (int trip = 0; trip < roundTrips; ++trip) {
        script += "tapnode level_" + std::to_string(trip % activitiesOpenFromTheHub) + "\nwait 4\nscene\n";
        script += "tapnode home\nwait 3\nscene\n";
    }
    engine::test::TemporaryFolder folder;
    sim::test::Run run = sim::test::runProgram(KESTROVA_SIM_PROGRAM, {}, script, folder);
    EXPECT_EQ(run.status, 0) << run.errors.substr(0, 4000);
    std::vector<std::string> classes = runningClasses(run);
    ASSERT_EQ(classes.size(), 2u * roundTrips);
    for (int trip = 0; trip < roundTrips; ++trip) {
        EXPECT_NE(classes[2 * trip], "GamePlaySceneSelection") << "trip " << trip << " stayed in the hub";
        EXPECT_EQ(classes[2 * trip + 1], "GamePlaySceneSelection") << "trip " << trip;
    }
    EXPECT_TRUE(sim::test::eventsNamed(run, "error").empty());
}

}  // namespace
