#pragma once

#include <string>

#include "script/TraceWriter.h"

namespace engine {
class Node;
}

namespace script {

/// Turns what the engine reports into trace events while it lives: scene changes, the end of the
/// program, store writes, sounds, log lines, timelines, opened addresses, web requests and screen
/// captures. Make it after the writable folder is set: it opens the settings store to watch it.
class TraceRecorder {
public:
    /// What the recorder watches.
    enum class Scope {
        /// Every event above, the log included.
        everything,
        /// Scene changes, the end of the program, sounds and timelines only: for a front end that
        /// keeps the log, the store's observer and the platform's seams for itself.
        scenesSoundsAndTimelines,
    };

    /// Installs the observers of `scope`, writing to `trace` (which must outlive this object).
    explicit TraceRecorder(TraceWriter& trace, Scope scope = Scope::everything);
    /// Removes the observers it installed; the log goes back to standard error.
    ~TraceRecorder();
    /// Not copyable: the observers are bound to this object.
    TraceRecorder(const TraceRecorder&) = delete;
    /// Not copyable: the observers are bound to this object.
    TraceRecorder& operator=(const TraceRecorder&) = delete;

private:
    void watchDirector();
    void watchStore();
    void watchSound();
    void watchTimelines();
    void watchPlatform();

    TraceWriter& trace_;
    Scope scope_;
};

/// The screen class of a scene: the class of its first child in drawing order if it has one, else
/// the scene's own.
std::string screenClassName(const engine::Node& scene);

}  // namespace script
