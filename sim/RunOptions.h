#pragma once

#include <optional>
#include <string>
#include <vector>

#include "script/RunArguments.h"

namespace sim {

/// How one run of the simulator is set up, from its command line.
struct RunOptions {
    /// The script file; standard input when not given.
    std::optional<std::string> scriptFile;
    /// The folder of the data pack.
    std::string assetsFolder;
    /// The writable folder; a new temporary folder for the run when not given.
    std::optional<std::string> writableFolder;
    /// The seed for `srand`; the C library's random numbers are left unseeded when not given.
    std::optional<unsigned> seed;
    /// Who answers the game's host messages.
    script::HostMode host = script::HostMode::simulated;
    /// The screen class to run after the launch.
    std::optional<std::string> startClass;
    /// The device's size in pixels.
    int screenWidth = 960;
    /// The device's size in pixels.
    int screenHeight = 640;
};

/// What reading a command line found: options to run with, a request for help, or the reason the
/// arguments cannot be used.
struct OptionsReading {
    /// The options to run with; empty for help or unusable arguments.
    std::optional<RunOptions> options;
    /// `--help` was given: print the usage, run nothing.
    bool helpWanted = false;
    /// Why the arguments cannot be used.
    std::string problem;
};

/// Reads the arguments after the program name; `defaultAssetsFolder` is the data pack of the build.
OptionsReading readRunOptions(const std::vector<std::string>& arguments, const std::string& defaultAssetsFolder);

/// The usage text, one option a line.
std::string usageText();

}  // namespace sim
