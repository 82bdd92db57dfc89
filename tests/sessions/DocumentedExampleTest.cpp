// The example of docs/simulator.md, played with the shipped simulator: its trace must be the one shown.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/TemporaryFolder.h"
#include "tests/sim/ProgramRun.h"

namespace {

// The text of the fenced block that follows `marker` in `document`; empty when there is none.
std::string blockAfter(const std::string& document, const std::string& marker) {
    const std::string fence = "```\n";
    std::size_t markerAt = document.find(marker);
    if (markerAt == std::string::npos) return "";
    std::size_t open = document.find(fence, markerAt);
    if (open == std::string::npos) return "";
    std::size_t start = open + fence.size();
    std::size_t close = document.find(fence, start);
    return close == std::string::npos ? "" : document.substr(start, close - start);
}

TEST(DocumentedExampleTest, TheSimulatorGuidesExamplePrintsTheTraceItShows) {
    const std::string guide = sim::test::contentOf(KESTROVA_DOCS_DIR "/simulator.md");
    const std::string script = blockAfter(guide, "## Example");
    const std::string trace = blockAfter(guide, "`kestrova-sim --script example.txt` prints:");
    ASSERT_FALSE(script.empty());
    ASSERT_FALSE(trace.empty());

    engine::test::TemporaryFolder folder;
    sim::test::Run run = sim::test::runProgram(KESTROVA_SIM_PROGRAM, {}, script, folder);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.trace, trace);
}

}  // namespace
