#pragma once

#include <cstdio>
#include <functional>
#include <istream>
#include <memory>
#include <string>

#include "engine/platform/Application.h"

#include "sim/RunOptions.h"

namespace sim {

/// Exit status: the script ran to its end, or the game ended the program with status 0.
inline constexpr int exitCompleted = 0;
/// Exit status: some script line could not be carried out (an `error` event was printed).
inline constexpr int exitScriptErrors = 1;
/// Exit status: the trace or a recording could not be written whole (as for script errors, the run
/// did not do all it was asked).
inline constexpr int exitOutputLost = 1;
/// Exit status: the command line cannot be used.
inline constexpr int exitUnusableArguments = 2;

/// Whether `folder` can hold the settings store: its store file can be read, or a file can be made
/// there. A folder such as /proc/self passes for a folder but holds nothing.
bool canHoldSettings(const std::string& folder);

/// Makes the application a run launches.
using ApplicationMaker = std::function<std::unique_ptr<engine::Application>()>;

/// Launches the application headless as `options` say, plays `script` against it in virtual time
/// and writes the trace to `traceOutput`. Returns the exit status. The screens named by `--start`
/// must be registered in the process's screen registry before.
int runSimulation(const RunOptions& options, std::istream& script, std::FILE* traceOutput,
                  const ApplicationMaker& makeApplication);

/// The whole program: reads the command line, runs and returns the exit status.
int simulatorMain(int argc, char** argv, const ApplicationMaker& makeApplication);

}  // namespace sim
