/*
 * Turns command-line words into a `RunOptions`, a help request or the first problem met.
 * `readRunOptions` walks the arguments in pairs: `takesValue` admits the option name, the next
 * argument is taken as its value, and `readValue` converts and stores it. The readers for seeds,
 * host modes and pixel sizes answer with an empty optional on bad text, which becomes a problem
 * message here.
 */
#include "sim/RunOptions.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <tuple>

namespace sim {
namespace {

constexpr std::string_view optionPrefix = "--";

// The end check refuses trailing characters and the error check refuses overflow: "12x" stops at
// the x, and "4294967296" does not fit a 32-bit `unsigned`. `from_chars` takes no leading blank or
// plus sign, and a minus only for signed types.
template <typename Integer>
std::optional<Integer> wholeNumber(std::string_view text) {
    Integer value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool readScreen(std::string_view text, RunOptions& options) {
    std::optional<std::pair<int, int>> size = readPixelSize(text, maximumScreenSide);
    if (!size) return false;
    std::tie(options.screenWidth, options.screenHeight) = *size;
    return true;
}

OptionsReading unusable(std::string problem) { return {std::nullopt, false, std::move(problem)}; }

// Reads the value of one option into `options`; false when the value cannot be used.
bool readValue(std::string_view option, const std::string& value, RunOptions& options) {
    // An empty argument, as a shell passes for "", is refused for each option, so no option stores
    // an empty path or class name.
    if (value.empty()) return false;
    if (option == "--screen") return readScreen(value, options);
    if (option == "--script") {
        options.scriptFile = value;
    } else if (option == "--assets") {
        options.assetsFolder = value;
    } else if (option == "--writable") {
        options.writableFolder = value;
    } else if (option == "--seed") {
        std::optional<unsigned> seed = readSeed(value);
        if (!seed) return false;
        options.seed = seed;
    } else if (option == "--host") {
        std::optional<HostMode> host = readHostMode(value);
        if (!host) return false;
        options.host = *host;
    } else if (option == "--start") {
        options.startClass = value;
    }
    return true;
}

bool takesValue(std::string_view option) {
    // `readValue` needs a branch for each name listed here: a listed name without one would be
    // accepted and its value dropped.
    for (std::string_view known : {"--script", "--assets", "--writable", "--seed", "--host", "--start", "--screen"}) {
        if (option == known) return true;
    }
    return false;
}

}  // namespace

std::optional<HostMode> readHostMode(std::string_view text) {
    if (text == "sim") return HostMode::simulated;
    if (text == "none") return HostMode::none;
    return std::nullopt;
}

std::optional<unsigned> readSeed(std::string_view text) { return wholeNumber<unsigned>(text); }

std::optional<std::pair<int, int>> readPixelSize(std::string_view text, int maximumSide) {
    // Splits at the first x: "960x640" gives 960 and 640, while "1x2x3" leaves "2x3" as the
    // height, which is not a whole number.
    std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    std::optional<int> width = wholeNumber<int>(text.substr(0, cross));
    std::optional<int> height = wholeNumber<int>(text.substr(cross + 1));
    auto usable = [maximumSide](std::optional<int> side) { return side && *side > 0 && *side <= maximumSide; };
    if (!usable(width) || !usable(height)) return std::nullopt;
    return std::pair{*width, *height};
}

OptionsReading readRunOptions(const std::vector<std::string>& arguments, const std::string& defaultAssetsFolder) {
    RunOptions options;
    options.assetsFolder = defaultAssetsFolder;
    // A repeated option overwrites the earlier value. Help wins only if the loop reaches it: after
    // an unknown argument the problem is returned first.
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& option = arguments[index];
        if (option == "--help" || option == "-h") return {std::nullopt, true, ""};
        if (!takesValue(option)) return unusable("unknown argument " + option);
        // The next option is not this one's value: "--writable --seed" lacks the folder.
        if (index + 1 == arguments.size() || arguments[index + 1].starts_with(optionPrefix))
            return unusable(option + " needs a value");
        // Stepping `index` here keeps the value from being read as an option. A single dash passes
        // the check above, so "--seed -1" fails later, as an unusable value.
        const std::string& value = arguments[++index];
        if (!readValue(option, value, options)) return unusable("unusable value for " + option + ": " + value);
    }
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
