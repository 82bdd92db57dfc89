/*
 * Writes a play session as script text, one line per event, with the frames between events folded
 * into counts. Frames only raise a counter; each event method first writes out the frames owed and
 * then its own line, so the event lands at its frame on replay. Thus 75 frames and a touch give
 * "frames 30", "frames 30", "frames 15" and then the touch. All output passes through writeLine,
 * which keeps the first failure.
 */
#include "script/ScriptRecorder.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "script/ScriptLine.h"

namespace script {
namespace {

const char* touchCommand(engine::TouchPhase phase) {
    switch (phase) {
        case engine::TouchPhase::began:
            return "down";
        case engine::TouchPhase::moved:
            return "move";
        case engine::TouchPhase::ended:
            return "up";
        case engine::TouchPhase::cancelled:
            return "cancel";
    }
    return "cancel";
}

// The shortest text that reads back as the same float: a replay touches the very same point.
std::string coordinate(float value) {
    char text[32];
#if defined(__cpp_lib_to_chars)
    // to_chars writes no terminating zero, so the string is built from the range up to the
    // returned end.
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : "0";
#else
    // Emscripten's C++ library has no floating-point to_chars: the fewest decimals that read back.
    for (int decimals = 0; decimals <= std::numeric_limits<float>::max_digits10; ++decimals) {
        // For 12.5, no decimals gives "12", which reads back as another number, and one decimal
        // gives "12.5", which is kept.
        std::snprintf(text, sizeof text, "%.*f", decimals, double(value));
        if (std::strtof(text, nullptr) == value) return text;
    }
    // Reached by values that nine decimals cannot restore, such as 1e-20; nine significant digits
    // are enough for a float.
    std::snprintf(text, sizeof text, "%.*g", std::numeric_limits<float>::max_digits10, double(value));
    return text;
#endif
}

const char* hostModeName(HostMode mode) { return mode == HostMode::none ? "none" : "sim"; }

}  // namespace

std::string replayArguments(const RecordingSetup& setup) {
    std::string arguments = "--seed " + std::to_string(setup.seed) + " --screen " + std::to_string(setup.screenWidth) +
                            "x" + std::to_string(setup.screenHeight) + " --host " + hostModeName(setup.host);
    if (setup.startScreen) arguments += " --start " + *setup.startScreen;
    return arguments;
}

ScriptRecorder::ScriptRecorder(std::ostream& output, const RecordingSetup& setup) : output_(output) {
    writeLine("# Recorded by kestrova. Replay: kestrova-sim " + replayArguments(setup) + " --script FILE");
    writeLine("# seed " + std::to_string(setup.seed));
    writeLine("# screen " + std::to_string(setup.screenWidth) + "x" + std::to_string(setup.screenHeight));
    writeLine(std::string("# host ") + hostModeName(setup.host));
    if (setup.startScreen) writeLine("# start " + *setup.startScreen);
    if (setup.startedOverSavedSettings) {
        writeLine("# The run started over saved settings; a replay in a new writable folder may differ.");
    }
}

ScriptRecorder::~ScriptRecorder() { finish(); }

void ScriptRecorder::frameRan() {
    // Writing at the limit also resets the count, so an event right after a full group adds no
    // "frames 0" line.
    if (++framesOwed_ == framesPerLineAtMost) writeFramesOwed();
}

void ScriptRecorder::touch(engine::TouchPhase phase, int finger, engine::Vec2 location) {
    writeFramesOwed();
    std::string verb = touchCommand(phase);
    if (finger != 1) verb += fingerMark + std::to_string(finger);
    writeLine(verb + " " + coordinate(location.x) + " " + coordinate(location.y));
}

void ScriptRecorder::backKey() {
    writeFramesOwed();
    writeLine("key back");
}

void ScriptRecorder::background() {
    writeFramesOwed();
    writeLine("background");
}

void ScriptRecorder::foreground() {
    writeFramesOwed();
    writeLine("foreground");
}

void ScriptRecorder::screen(int width, int height) {
    writeFramesOwed();
    writeLine("screen " + std::to_string(width) + "x" + std::to_string(height));
}

// Calling this again, as the destructor does, writes nothing because no frames are owed any more.
void ScriptRecorder::finish() { writeFramesOwed(); }

void ScriptRecorder::writeFramesOwed() {
    if (framesOwed_ == 0) return;
    writeLine("frames " + std::to_string(framesOwed_));
    framesOwed_ = 0;
}

void ScriptRecorder::writeLine(const std::string& line) {
    // Cleared so that an error left by an earlier call is not reported as this one's cause.
    errno = 0;
    output_ << line << '\n' << std::flush;
    // A failed stream stays failed, so later lines fail too; only the first reason is kept.
    if (!output_ && !failure_) failure_ = errno != 0 ? std::strerror(errno) : "the output refused it";
}

}  // namespace script
