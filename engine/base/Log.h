#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

/// How much a log line matters: a diagnostic of the game's own, or a problem the program goes on
/// past (missing data, a failed write).
enum class LogLevel { debug, warning };

/// Writes one printf-style diagnostic line to the log sink (standard error unless a sink is set).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Writes one printf-style warning line: something is missing or failed and the program goes on.
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Receives every log line, of every level, without its trailing newline. An empty function
/// restores standard error.
void setLogSink(std::function<void(const std::string&)> sink);

/// Lines of `lowest` and above go to standard error too, whether or not a sink is set; lines below
/// it go only to the sink. Without a level (the default) standard error gets every line while no
/// sink is set and none while one is.
void setStandardErrorLevel(std::optional<LogLevel> lowest);

}  // namespace engine
