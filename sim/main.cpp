// kestrova-sim: plays a script against the game headless, in virtual time, and prints the trace.
#include "app/GameApplication.h"
#include "app/GameScreens.h"
#include "screens/ScreenDirectory.h"
#include "sim/SimulatorRun.h"

int main(int argc, char** argv) {
    registerGameScreens(screenDirectory());
    return sim::simulatorMain(argc, argv, makeGameApplication);
}
