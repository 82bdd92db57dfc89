#pragma once

#include <cstdio>
#include <functional>
#include <istream>
#include <memory>
#include <string>

#include "engine/platform/Application.h"

#include "script/ExitStatus.h"
#include "sim/RunOptions.h"

namespace sim {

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
