#pragma once

#include <optional>
#include <string>
#include <vector>

#include "script/RunArguments.h"

namespace desktop {

/// How the desktop game is started, from its command line.
struct DesktopOptions {
    /// The folder of the data pack.
    std::string assetsFolder;
    /// The game's writable folder (settings store, capture file, gallery).
    std::string writableFolder;
    /// Where the trace goes; no trace when not given.
    std::optional<std::string> traceFile;
    /// A script played over the live game in real time; the program ends with it.
    std::optional<std::string> scriptFile;
    /// Where what the player does is written as a script for `kestrova-sim`; no recording when not given.
    std::optional<std::string> recordFile;
    /// The seed for `srand`; the C library's random numbers are left unseeded when not given. A
    /// recording without one is given a random seed.
    std::optional<unsigned> seed;
    /// The window's size at start (pixels).
    int windowWidth = 960;
    /// The window's size at start (pixels).
    int windowHeight = 640;
    /// Who answers the game's host messages.
    script::HostMode host = script::HostMode::simulated;
    /// Whether the game's own diagnostic log lines go to standard error too (warnings always do).
    bool verbose = false;
};

/// The environment the default writable folder comes from; unset variables are empty.
struct UserFolders {
    /// $XDG_DATA_HOME.
    std::string dataHome;
    /// $HOME.
    std::string home;
};

/// What reading a command line found: options to run with, a request for help, or the reason the
/// arguments cannot be used.
struct DesktopOptionsReading {
    /// The options, when they can be used.
    std::optional<DesktopOptions> options;
    /// --help or -h was given.
    bool helpWanted = false;
    /// Why the arguments cannot be used.
    std::string problem;
};

/// The largest window side `--window` accepts (pixels): what a replay of its recording accepts.
inline constexpr int maximumWindowSide = script::maximumScreenSide;

/// The user's data folder for the game: $XDG_DATA_HOME/kestrova when that is an absolute path,
/// else $HOME/.local/share/kestrova; nothing without either.
std::optional<std::string> defaultWritableFolder(const UserFolders& folders);

/// Reads the arguments after the program name; `defaultAssetsFolder` is the data pack of the build.
DesktopOptionsReading readDesktopOptions(const std::vector<std::string>& arguments,
                                         const std::string& defaultAssetsFolder, const UserFolders& folders);

/// The folders of this process's environment.
UserFolders environmentFolders();

/// The usage text: one option a line, then what the window shows and where the game keeps its files.
std::string desktopUsageText();

}  // namespace desktop
