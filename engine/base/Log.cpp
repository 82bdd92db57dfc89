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

std::string formatLine(const char* format, va_list arguments) {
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

}  // namespace

void log(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string line = formatLine(format, arguments);
    va_end(arguments);

    std::lock_guard lock(sinkMutex);
    if (currentSink) {
        currentSink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void setLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(sinkMutex);
    currentSink = std::move(sink);
}

}  // namespace engine
