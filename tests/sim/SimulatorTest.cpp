#include "tests/sim/SimulatorFixture.h"

namespace {

TEST_F(SimulatorTest, Probe) {
    Run result = run("scene\ntapnode home\nget touchState\nnode home\ntapnode next\nscene\nwait 1\nnode next\nkey back\nscene\n",
                     {"--host", "none", "--start", "TestScreen"});
    std::cout << result.trace << result.errors << result.status << "\n";
}

}  // namespace
