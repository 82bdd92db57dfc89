// kestrova-sim: plays a script against the game headless, in virtual time, and prints the trace.
#include "app/GameApplication.h"
#include "app/GameScreens.h"
#include "app/ScreenRegistry.h"
#include "sim/SimulatorRun.h"

int main(int argc, char** argv) {
    registerGameScreens(screenRegistry());
    return sim::simulatorMain(argc, argv, makeGameApplication);
}
