// kestrova-sim: plays a script against the game headless, in virtual time, and prints the trace.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/ScreenRegistry.h"
#include "sim/RunOptions.h"
#include "sim/SimulatorRun.h"
#include "sim/TestScreen.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    sim::OptionsReading reading = sim::readRunOptions(arguments, KESTROVA_ASSETS_DIR);
    if (reading.helpWanted) {
        std::fputs(sim::usageText().c_str(), stdout);
        return sim::exitCompleted;
    }
    if (!reading.options) {
        std::fprintf(stderr, "kestrova-sim: %s\n%s", reading.problem.c_str(), sim::usageText().c_str());
        return sim::exitUnusableArguments;
    }
    const sim::RunOptions& options = *reading.options;
    sim::registerTestScreen(screenRegistry());

    if (!options.scriptFile) return sim::runSimulation(options, std::cin, stdout);
    std::ifstream script(*options.scriptFile);
    if (!script) {
        std::fprintf(stderr, "kestrova-sim: cannot read the script %s\n", options.scriptFile->c_str());
        return sim::exitUnusableArguments;
    }
    return sim::runSimulation(options, script, stdout);
}
