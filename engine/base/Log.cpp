/*
 * Turns printf-style messages into single lines and delivers each to a replaceable sink, to
 * standard error or to both. The logging calls format first, outside the lock, then pass the line
 * and its level to one shared writer. That writer and both setters take the same mutex, so a
 * change of sink or level falls between lines.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

// The host's thread logs too, so the sink is guarded.
std::mutex sinkMutex;
std::function<void(const std::string&)> currentSink;
std::optional<LogLevel> standardErrorLevel;

std::string formatLine(const char* format, va_list arguments) {
    // Measuring uses up an argument list, so it works on a copy and leaves the original for the
    // second pass.
    va_list copy;
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) return format;
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    std::string line(buffer.data(), static_cast<size_t>(length));
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

void write(LogLevel level, const std::string& line) {
    std::lock_guard lock(sinkMutex);
    bool toStandardError = standardErrorLevel ? level >= *standardErrorLevel : !currentSink;
    // The mutex is held during this call, so a sink must not log or call the setters itself.
    if (currentSink) currentSink(line);
    if (toStandardError) std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

void log(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string line = formatLine(format, arguments);
    va_end(arguments);
    write(LogLevel::debug, line);
}

void logWarning(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string line = formatLine(format, arguments);
    va_end(arguments);
    write(LogLevel::warning, line);
}

void setLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(sinkMutex);
    currentSink = std::move(sink);
}

void setStandardErrorLevel(std::optional<LogLevel> lowest) {
    std::lock_guard lock(sinkMutex);
    standardErrorLevel = lowest;
}

}  // namespace engine
