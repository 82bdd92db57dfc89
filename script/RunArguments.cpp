/*
 * Turns command-line words into checked values and tests whether a folder is usable for settings.
 * `readArguments` knows no option itself: it walks the words, sorts them by the caller's
 * `OptionRules` and hands each over through the two call-backs. The value readers accept a text
 * only as a whole, so trailing characters make it unusable.
 */
#include "script/RunArguments.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "engine/storage/SettingsAccess.h"

namespace script {
namespace {

constexpr std::string_view optionPrefix = "--";
constexpr const char* probeFilePattern = ".kestrova-probe-XXXXXX";

template <typename Integer>
std::optional<Integer> wholeNumber(std::string_view text) {
    Integer value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `from_chars` stops at the first character it cannot use, so "12a" would read as 12 without
    // the end check. It also refuses a leading '+' and, for unsigned types, a '-'.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool listed(const std::vector<std::string_view>& options, std::string_view option) {
    return std::find(options.begin(), options.end(), option) != options.end();
}

}  // namespace

std::optional<HostMode> readHostMode(std::string_view text) {
    if (text == "sim") return HostMode::simulated;
    if (text == "none") return HostMode::none;
    return std::nullopt;
}

std::optional<unsigned> readSeed(std::string_view text) { return wholeNumber<unsigned>(text); }

std::optional<std::pair<int, int>> readPixelSize(std::string_view text, int maximumSide) {
    std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) return std::nullopt;
    // "1024x768" splits at its first 'x' into 1024 and 768; in "1024x768x2" the second part is
    // "768x2", which is no whole number.
    std::optional<int> width = wholeNumber<int>(text.substr(0, cross));
    std::optional<int> height = wholeNumber<int>(text.substr(cross + 1));
    auto usable = [maximumSide](std::optional<int> side) { return side && *side > 0 && *side <= maximumSide; };
    if (!usable(width) || !usable(height)) return std::nullopt;
    return std::pair{*width, *height};
}

bool canHoldSettings(const std::string& folder) {
    const std::string storePath = (std::filesystem::path(folder) / engine::settingsFileName).string();
    // Opening for reading does not create the store, so the check leaves no empty settings file
    // behind.
    int store = ::open(storePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (store >= 0) {
        ::close(store);
        return true;
    }
    // `mkstemp` writes the name it chose over the six X, so the pattern must be a writable copy,
    // and `unlink` then removes the file really made.
    std::string probe = (std::filesystem::path(folder) / probeFilePattern).string();
    int made = ::mkstemp(probe.data());
    if (made < 0) return false;
    ::close(made);
    ::unlink(probe.c_str());
    return true;
}

ArgumentsReading readArguments(const std::vector<std::string>& arguments, const OptionRules& rules) {
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& option = arguments[index];
        // Options before the help request have already reached the call-backs by now.
        if (option == "--help" || option == "-h") return {true, ""};
        if (listed(rules.flagOptions, option)) {
            rules.setFlag(option);
            continue;
        }
        if (!listed(rules.valueOptions, option)) return {false, "unknown argument " + option};
        // The next option is not this one's value: "--writable --seed" lacks the folder.
        if (index + 1 == arguments.size() || arguments[index + 1].starts_with(optionPrefix))
            return {false, option + " needs a value"};
        // Moves past the value so that the loop does not read it as an option. Only "--" marks the
        // next option, so a value such as "-5" gets through to `readValue`.
        const std::string& value = arguments[++index];
        if (value.empty() || !rules.readValue(option, value)) return {false, "unusable value for " + option + ": " + value};
    }
    return {};
}

}  // namespace script
