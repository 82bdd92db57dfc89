#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/HostConnection.h"

namespace script {

/// The largest device side a script's `screen` line and `--screen` accept (pixels).
inline constexpr int maximumScreenSide = 8192;

/// The host mode written "sim" or "none"; nothing for anything else.
std::optional<HostMode> readHostMode(std::string_view text);

/// A seed for `srand` written as a whole number from 0 to 4294967295; nothing when unusable.
std::optional<unsigned> readSeed(std::string_view text);

/// A pixel size written "WxH" with both sides from 1 to `maximumSide`; nothing when unusable.
std::optional<std::pair<int, int>> readPixelSize(std::string_view text, int maximumSide);

/// Whether `folder` can hold the settings store: its store file can be read, or a file can be made
/// there. A folder such as /proc/self passes for a folder but holds nothing.
bool canHoldSettings(const std::string& folder);

/// The options a program's command line knows.
struct OptionRules {
    /// The options followed by a value ("--seed N").
    std::vector<std::string_view> valueOptions;
    /// The options that stand alone ("--verbose").
    std::vector<std::string_view> flagOptions;
    /// Takes one option's value (never empty); false when the value cannot be used.
    std::function<bool(std::string_view option, const std::string& value)> readValue;
    /// Takes one option that stands alone.
    std::function<void(std::string_view option)> setFlag;
};

/// What reading a command line found: a request for help, or why the arguments cannot be used.
struct ArgumentsReading {
    /// `--help` or `-h` was given: print the usage, run nothing.
    bool helpWanted = false;
    /// Why the arguments cannot be used; empty when they can.
    std::string problem;
};

/// Reads the arguments after the program name by `rules`, stopping at help or the first problem.
ArgumentsReading readArguments(const std::vector<std::string>& arguments, const OptionRules& rules);

}  // namespace script
