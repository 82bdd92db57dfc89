/*
 * Turns the command line into the settings of one run, or into a request for help or a problem
 * text. The shared argument reader splits the arguments and calls back into this code for each
 * option's value, so options are filled in while the reading goes on. Checks that concern several
 * options, and the search for a writable folder, come after it and so do not depend on the order
 * in which options were typed. The environment enters only as a pair of folder strings, where
 * empty means unset.
 */
#include "desktop/DesktopOptions.h"

#include <cstdlib>
#include <random>
#include <string_view>
#include <tuple>
#include <utility>

#include "script/RunArguments.h"

namespace desktop {
namespace {

constexpr const char* gameFolderName = "kestrova";
// Begins and ends with a slash, so it is joined to a home folder stripped of its trailing slashes
// and to a bare folder name.
constexpr const char* homeDataFolder = "/.local/share/";

bool readWindowSize(std::string_view text, DesktopOptions& options) {
    std::optional<std::pair<int, int>> size = script::readPixelSize(text, maximumWindowSide);
    if (!size) return false;
    // Both sides are assigned together and only after a successful reading, so a refused text
    // leaves the default size untouched.
    std::tie(options.windowWidth, options.windowHeight) = *size;
    return true;
}

// Reads the value of one option into `options`; false when the value cannot be used.
bool readValue(std::string_view option, const std::string& value, DesktopOptions& options) {
    if (option == "--assets") {
        options.assetsFolder = value;
    } else if (option == "--writable") {
        options.writableFolder = value;
    } else if (option == "--trace") {
        options.traceFile = value;
    } else if (option == "--script") {
        options.scriptFile = value;
    } else if (option == "--record") {
        options.recordFile = value;
    } else if (option == "--seed") {
        std::optional<unsigned> seed = script::readSeed(value);
        if (!seed) return false;
        options.seed = seed;
    } else if (option == "--host") {
        std::optional<script::HostMode> host = script::readHostMode(value);
        if (!host) return false;
        options.host = *host;
    } else {
        // Reached by "--window", the one value option not named above. A new entry in valueOptions
        // needs its own branch, or its value would be read as a window size.
        return readWindowSize(value, options);
    }
    return true;
}

DesktopOptionsReading unusable(std::string problem) { return {std::nullopt, false, std::move(problem)}; }

// Maps an unset variable to an empty string, since a std::string must not be built from the null
// that getenv returns.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

// An absolute data folder wins over the home folder: "/data" and "/data/" both give
// "/data/kestrova". Otherwise a home of "/home/user/" gives "/home/user/.local/share/kestrova".
// The result has no trailing slash, and is empty when neither folder can be used.
std::optional<std::string> defaultWritableFolder(const UserFolders& folders) {
    // Relative values of XDG_DATA_HOME are to be ignored, as the base directory rules say.
    if (!folders.dataHome.empty() && folders.dataHome.front() == '/') {
        std::string folder = folders.dataHome;
        if (folder.back() != '/') folder += '/';
        return folder + gameFolderName;
    }
    if (folders.home.empty()) return std::nullopt;
    // A home of "/" is stripped to nothing and still gives the absolute path
    // "/.local/share/kestrova".
    std::string home = folders.home;
    while (!home.empty() && home.back() == '/') home.pop_back();
    return home + homeDataFolder + gameFolderName;
}

DesktopOptionsReading readDesktopOptions(const std::vector<std::string>& arguments,
                                         const std::string& defaultAssetsFolder, const UserFolders& folders) {
    DesktopOptions options;
    options.assetsFolder = defaultAssetsFolder;
    // Kept apart from the folder's text so that the environment is consulted only when the option
    // is absent; with --writable, a run needs neither variable.
    bool writableGiven = false;
    script::OptionRules rules{
        .valueOptions = {"--assets", "--writable", "--trace", "--script", "--record", "--seed", "--window", "--host"},
        .flagOptions = {"--verbose"},
        .readValue =
            [&](std::string_view option, const std::string& value) {
                writableGiven = writableGiven || option == "--writable";
                return readValue(option, value, options);
            },
        .setFlag = [&options](std::string_view) { options.verbose = true; },
    };
    script::ArgumentsReading reading = script::readArguments(arguments, rules);
    // Help is answered before a problem is looked at, so a reading that reports both shows the
    // help.
    if (reading.helpWanted) return {std::nullopt, true, ""};
    if (!reading.problem.empty()) return unusable(reading.problem);
    // A script's touches do not pass the mouse: a recording of them would miss them.
    if (options.scriptFile && options.recordFile) return unusable("--record cannot be used with --script");
    // A replay makes the same random choices only with the recorded run's seed.
    if (options.recordFile && !options.seed) options.seed = std::random_device{}();
    if (!writableGiven) {
        std::optional<std::string> folder = defaultWritableFolder(folders);
        if (!folder) return unusable("no user data folder (neither XDG_DATA_HOME nor HOME is set); give --writable DIR");
        options.writableFolder = *folder;
    }
    return {options, false, ""};
}

UserFolders environmentFolders() { return {variable("XDG_DATA_HOME"), variable("HOME")}; }

// The folder names and the default window size are written out here as plain text, so a change to
// those defaults, such as gameFolderName, must be repeated in it.
std::string desktopUsageText() {
    return "usage: kestrova [--assets DIR] [--writable DIR] [--trace FILE] [--script FILE]\n"
           "                [--record FILE] [--seed N] [--window WxH] [--host sim|none] [--verbose]\n"
           "  --assets DIR    the data pack (default: the build's)\n"
           "  --writable DIR  the game's writable folder (default: $XDG_DATA_HOME/kestrova,\n"
           "                  else ~/.local/share/kestrova)\n"
           "  --trace FILE    write what the game does to FILE, one JSON object a line\n"
           "  --script FILE   play a script over the live game in real time; the program ends with it\n"
           "  --record FILE   write what the player does as a script that kestrova-sim replays\n"
           "  --seed N        seed the C library's random numbers with N (recording: chosen at\n"
           "                  random and written into the recording when not given)\n"
           "  --window WxH    the window's size in pixels at start (default: 960x640)\n"
           "  --host sim|none let the simulated host answer (default), or nobody\n"
           "  --verbose       also print the game's own diagnostic lines (warnings always show)\n"
           "Mouse: a click or a drag is a touch. Escape or Backspace: the back key.\n"
           "\n"
           "On a phone a host application around the game shows advertisements and keeps photos.\n"
           "Here a host simulator stands in for it and draws what the host would show:\n"
           "  the banner strip  the dark strip along the top; the game is squeezed below it\n"
           "  the cards         an interstitial advertisement (click its X, or press Escape, to\n"
           "                    close it) and a rewarded video that counts down and closes itself\n"
           "  the photo notice  a photo taken in the game is copied to DIR/gallery/, where DIR is\n"
           "                    the writable folder; the notice names the file\n"
           "The settings (the sound switch, the Stage unlocked by a video, ...) live in\n"
           "DIR/settings.sqlite. To start afresh, quit the game and remove DIR/settings.sqlite*\n"
           "(or all of DIR, photos too), or play with a new folder: --writable NEWDIR.\n";
}

}  // namespace desktop
