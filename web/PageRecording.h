#pragma once

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "script/ScriptRecorder.h"
#include "script/TraceRecorder.h"
#include "script/TraceWriter.h"

namespace web {

/// A session on the page recorded as a script that `kestrova-sim` replays, and beside it the page's
/// own trace of what the replay can be compared by: scene changes, sounds and timelines, in the
/// simulator's trace lines. Both are kept in memory for the page to take.
class PageRecording {
public:
    /// Writes the recording's setup lines and starts the trace; make it before the game launches.
    explicit PageRecording(const script::RecordingSetup& setup);
    /// Removes the trace's observers.
    ~PageRecording();
    /// Not copyable: the trace's observers are bound to this object.
    PageRecording(const PageRecording&) = delete;
    /// Not copyable.
    PageRecording& operator=(const PageRecording&) = delete;

    /// Where the page's input is written.
    script::ScriptRecorder& recorder() { return recorder_; }
    /// The recording so far, up to the frame just run.
    std::string script();
    /// The trace lines so far; empty when the browser gave no memory for them.
    std::string_view trace() const;

private:
    std::ostringstream text_;
    script::ScriptRecorder recorder_;
    char* traceBuffer_ = nullptr;
    std::size_t traceSize_ = 0;
    std::FILE* traceFile_ = nullptr;
    std::optional<script::TraceWriter> traceWriter_;
    std::optional<script::TraceRecorder> traceRecorder_;
};

}  // namespace web
