#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/input/EventDispatcher.h"
#include "script/HostConnection.h"

namespace script {

/// The options a replay needs to make the same choices as the recorded run.
struct RecordingSetup {
    /// The seed the run gave `srand`.
    unsigned seed = 0;
    /// The device's size (pixels).
    int screenWidth = 960;
    /// The device's size (pixels).
    int screenHeight = 640;
    /// Who answered the game's host messages.
    HostMode host = HostMode::simulated;
    /// Whether the run started over the saved settings of an earlier one, which a replay in a new
    /// writable folder does not have.
    bool startedOverSavedSettings = false;
    /// The screen class the run started on after the launch (the simulator's --start); none for
    /// the launch's own.
    std::optional<std::string> startScreen = std::nullopt;
};

/// Writes what a person does to the game as a script that `kestrova-sim` replays: the setup as
/// comment lines at the top, then each touch, back key, change of foreground and resize at the
/// frame it happened, with `frames N` lines for the frames the game ran between them. Each line is flushed
/// at once, so a run that ends in a crash leaves its recording up to within a second of the crash.
class ScriptRecorder {
public:
    /// Writes the setup's comment lines to `output` (not owned; must outlive the recorder).
    ScriptRecorder(std::ostream& output, const RecordingSetup& setup);
    /// Writes the frames run since the last line.
    ~ScriptRecorder();
    /// Not copyable: two copies would write the same frames twice.
    ScriptRecorder(const ScriptRecorder&) = delete;
    /// Not copyable: two copies would write the same frames twice.
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    /// The game has run one frame.
    void frameRan();
    /// A touch of `finger` (1 to `fingerCount`) reached the game at `location` (design points).
    /// Finger 1 is written without its number, as scripts write it.
    void touch(engine::TouchPhase phase, int finger, engine::Vec2 location);
    /// The back key was released.
    void backKey();
    /// The app left the foreground.
    void background();
    /// The app returned to the foreground.
    void foreground();
    /// The device's screen took a new size (pixels).
    void screen(int width, int height);
    /// Writes the frames run since the last line (the end of the recording).
    void finish();
    /// Why the first line that could not be written was lost (a full disk); nothing while every
    /// line was written.
    const std::optional<std::string>& failure() const { return failure_; }

    /// The most frames one `frames` line holds: a second of game time at 30 frames a second.
    static constexpr long framesPerLineAtMost = 30;

private:
    void writeLine(const std::string& line);
    void writeFramesOwed();

    std::ostream& output_;
    long framesOwed_ = 0;
    std::optional<std::string> failure_;
};

/// The arguments of `kestrova-sim` that replay a run made with `setup`, as "--seed N --screen WxH
/// --host sim|none", with "--start CLASS" after them when the run started on a screen class.
std::string replayArguments(const RecordingSetup& setup);

}  // namespace script
