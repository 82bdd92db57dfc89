/*
 * Turns the command line into the options of one run, or into the reason why there are none. The
 * shared argument reader gets the option names and a callback, and the callback writes each value
 * straight into a RunOptions that already holds the defaults. A value that cannot be used makes
 * the callback return false. When the reading ends in help or a problem, the partly filled options
 * are dropped and an empty optional is returned.
 */
#include "sim/RunOptions.h"

#include <string_view>
#include <tuple>

namespace sim {
namespace {

bool readScreen(std::string_view text, RunOptions& options) {
    std::optional<std::pair<int, int>> size = script::readPixelSize(text, script::maximumScreenSide);
    if (!size) return false;
    std::tie(options.screenWidth, options.screenHeight) = *size;
    return true;
}

// Reads the value of one option into `options`; false when the value cannot be used.
bool readValue(std::string_view option, const std::string& value, RunOptions& options) {
    if (option == "--screen") return readScreen(value, options);
    if (option == "--script") {
        options.scriptFile = value;
    } else if (option == "--assets") {
        options.assetsFolder = value;
    } else if (option == "--writable") {
        options.writableFolder = value;
    } else if (option == "--seed") {
        std::optional<unsigned> seed = script::readSeed(value);
        if (!seed) return false;
        // Kept as an optional, so a seed of 0 still counts as given and reaches `srand`; an empty
        // one skips that call.
        options.seed = seed;
    } else if (option == "--host") {
        std::optional<script::HostMode> host = script::readHostMode(value);
        if (!host) return false;
        options.host = *host;
    } else if (option == "--start") {
        options.startClass = value;
    }
    // A name without a branch above also ends here and counts as read, so a new entry in
    // `valueOptions` needs its own branch, or its value is dropped silently.
    return true;
}

}  // namespace

OptionsReading readRunOptions(const std::vector<std::string>& arguments, const std::string& defaultAssetsFolder) {
    RunOptions options;
    options.assetsFolder = defaultAssetsFolder;
    // The callback writes through a reference to the local `options`, so these rules must not
    // outlive this call.
    script::OptionRules rules{
        .valueOptions = {"--script", "--assets", "--writable", "--seed", "--host", "--start", "--screen"},
        .flagOptions = {},
        .readValue = [&options](std::string_view option, const std::string& value) { return readValue(option, value, options); },
        .setFlag = {},
    };
    script::ArgumentsReading reading = script::readArguments(arguments, rules);
    if (reading.helpWanted || !reading.problem.empty()) return {std::nullopt, reading.helpWanted, reading.problem};
    return {options, false, ""};
}

std::string usageText() {
    return "usage: kestrova-sim [--script FILE] [--assets DIR] [--writable DIR] [--seed N]\n"
           "                    [--host sim|none] [--start CLASS] [--screen WxH]\n"
           "  --script FILE   the script to play (default: standard input)\n"
           "  --assets DIR    the data pack (default: the build's)\n"
           "  --writable DIR  the game's writable folder (default: a new temporary folder)\n"
           "  --seed N        seed the C library's random numbers with N\n"
           "  --host sim|none let the simulated host answer, or leave the host to the script\n"
           "  --start CLASS   run this screen class after the launch\n"
           "  --screen WxH    the device's size in pixels (default: 960x640)\n"
           "The trace goes to standard output, one JSON object a line.\n";
}

}  // namespace sim
