// The runner over the bare application and the test screen, for the runner's own tests.
#include "screens/ScreenDirectory.h"
#include "sim/SimulatorRun.h"
#include "tests/sim/BareApplication.h"
#include "tests/sim/TestScreen.h"

int main(int argc, char** argv) {
    sim::registerTestScreen(screenDirectory());
    return sim::simulatorMain(argc, argv, sim::test::makeBareApplication);
}
