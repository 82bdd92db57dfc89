// Pictures of the pack whose headers claim 16384 x 16384 pixels over their own few bytes: each is
// refused when it is loaded, so its node has no size and no touch box, and the game plays on.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/TemporaryFolder.h"
#include "tests/reliability/BrokenPack.h"
#include "tests/sessions/SessionCheck.h"

namespace {

using reliability::BrokenFile;
using reliability::Damage;

constexpr int walkTimeLimitSeconds = 300;

// One row of the test: the picture to damage, how the simulator is started and driven, and what
// its trace must and must not hold.
struct LyingPicture {
    const char* name;
    const char* picture;
    std::vector<std::string> arguments;
    std::string script;
    /// Trace lines that must appear in this order (others may come between).
    std::vector<std::string> expected;
    /// Texts that must not appear in the trace.
    std::vector<std::string> absent;
};

// The expected lines carry exact times that follow from the waits in the script: 3 + 2 seconds
// lead to 5.033, and 10.8 + 2 to 12.833. Changing a wait means changing these times too. In the
// first row the zero width and height and the null picture show that the button kept its place but
// has no area.
const LyingPicture lyingPictures[] = {
    {"homeButtonSwallowsNoTap",
     "home.png",
     {"--start", "GamePlaySceneSelection", "--host", "none"},
     "wait 3\nnode home\ntapnode level_0\nwait 2\nscene\n",
     {R"({"t":3.000,"ev":"node","name":"home","visible":true,"opacity":255,"scale":[1.0,1.0],"pos":[60.0,60.0],)"
      R"("box":[60.0,60.0,0.0,0.0],"world":[60.0,60.0,0.0,0.0],"picture":null,"frame":null})",
      R"({"t":5.033,"ev":"running","class":"GamePlaySceneTreatment"})"},
     {R"("class":"MainMenu")"}},
    {"exitDialogsYesDoesNotTakeThePlayTap",
     "yes.png",
     {},
     "wait 10.8\ntapnode playBtn\nwait 2\nscene\n",
     {R"({"t":12.833,"ev":"running","class":"GamePlaySceneSelection"})"},
     {R"("ev":"exit")"}},
};

// GoogleTest finds this by its name and prints the picture's file name for a row instead of its
// raw bytes.
void PrintTo(const LyingPicture& row, std::ostream* out) { *out << row.picture; }

class LyingPictureTest : public testing::TestWithParam<LyingPicture> {};

TEST_P(LyingPictureTest, IsRefusedAtLoadAndLeavesEveryButtonReachable) {
    const LyingPicture& row = GetParam();
    // The seed 0 has no effect, because the header damage uses no random numbers.
    reliability::BrokenPack pack(KESTROVA_ASSETS_DIR, BrokenFile{row.picture, Damage::hugePictureHeader}, 0);
    engine::test::TemporaryFolder folder;
    std::vector<std::string> arguments = row.arguments;
    arguments.insert(arguments.end(), {"--assets", pack.path()});
    reliability::WalkResult walk =
        reliability::runWalk(KESTROVA_SIM_PROGRAM, arguments, row.script, folder, walkTimeLimitSeconds);
    // Stops the test here, so that the trace of a crashed or hung run is not compared.
    ASSERT_TRUE(walk.endedCleanly) << walk.ending << "\n" << walk.errors;

    std::vector<std::string> lines;
    std::istringstream trace(walk.trace);
    for (std::string line; std::getline(trace, line);) lines.push_back(line);
    EXPECT_EQ(sessions::test::missingInOrder(lines, row.expected), std::vector<std::string>{}) << walk.trace;
    for (const std::string& text : row.absent) EXPECT_EQ(walk.trace.find(text), std::string::npos) << text;
    // The closing quote is part of the search, so the logged text must end with this file name.
    const std::string refusal = std::string(R"("text":"picture cannot be read: )") + row.picture + "\"";
    std::size_t first = walk.trace.find(refusal);
    EXPECT_NE(first, std::string::npos) << "the refusal is logged";
    // If the first search found nothing, npos + 1 wraps to 0 and this searches the whole trace
    // again, so only the check above fails.
    EXPECT_EQ(walk.trace.find(refusal, first + 1), std::string::npos) << "the refusal is logged once";
}

// GoogleTest allows only letters, digits and underscores in these names, so `name` is used and not
// the file name with its dot.
INSTANTIATE_TEST_SUITE_P(Pictures, LyingPictureTest, testing::ValuesIn(lyingPictures),
                         [](const testing::TestParamInfo<LyingPicture>& info) { return std::string(info.param.name); });

}  // namespace
