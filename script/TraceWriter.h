#pragma once

#include <jansson.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace script {

/// Writes the trace: one compact JSON object a line, `"t"` (seconds of game time, three decimals)
/// and `"ev"` first, then the event's members in the order given; each line is flushed at once.
/// A line that cannot be written (full disk) marks the trace failed; later lines are still tried.
/// Safe to call from any thread.
class TraceWriter {
public:
    /// Writes to `output` (not owned, kept open by the caller); `clockSeconds` tells the game time.
    TraceWriter(std::FILE* output, std::function<double()> clockSeconds);

    /// Writes one event; takes over `members` (a JSON object, or null for none).
    void write(std::string_view event, json_t* members);
    /// Why the first line that could not be written was lost; nothing while every line was written.
    std::optional<std::string> failure() const;

    /// An event's members packed by Jansson's `json_pack` `format`; when they cannot be packed (a
    /// number JSON cannot hold, a member missing), an object whose one member "unformatted" says
    /// why, so that the line shows it lost its members.
    static json_t* members(const char* format, ...);
    /// A JSON string of `text`; bytes that are not UTF-8 become U+FFFD, so any text can be traced.
    static json_t* text(std::string_view text);
    /// The trace line of an event at `seconds`; takes over `members` (a JSON object, or null).
    static std::string formatLine(double seconds, std::string_view event, json_t* members);

private:
    std::FILE* output_;
    std::function<double()> clockSeconds_;
    mutable std::mutex mutex_;
    std::optional<std::string> failure_;
};

}  // namespace script
