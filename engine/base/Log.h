#pragma once

#include <functional>
#include <string>

namespace engine {

/// Writes one printf-style line to the log sink (standard error unless a sink is set).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Receives every log line, without its trailing newline. An empty function restores standard error.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace engine
