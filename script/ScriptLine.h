#pragma once

#include <string>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/storage/SettingsStore.h"

namespace script {

/// What a script line asks for.
enum class ScriptCommand {
    wait,
    frames,
    down,
    move,
    up,
    cancel,
    tap,
    downNode,
    moveNode,
    upNode,
    tapNode,
    rub,
    keyBack,
    host,
    set,
    get,
    node,
    scene,
    screenshot,
    background,
    foreground,
    screen,
};

/// One usable script line with its arguments; members a command does not take stay empty.
struct ScriptLine {
    /// What the line asks for.
    ScriptCommand command = ScriptCommand::scene;
    /// Seconds of game time (wait).
    double seconds = 0;
    /// Frames (frames) or move events (rub).
    long count = 0;
    /// Design points (down, move, up, cancel, tap).
    engine::Vec2 point;
    /// The finger of a touch line, 1 to `fingerCount` (`down#2`); 1 when the line names none.
    int finger = 1;
    /// Device pixels (screen).
    int screenWidth = 0;
    /// Device pixels (screen).
    int screenHeight = 0;
    /// Node name or path (the node commands), key (set, get), file (screenshot), text (host).
    std::string text;
    /// The value to store (set).
    engine::StoredValue value;
};

/// A script line after parsing: nothing to do (blank or comment), a line to carry out, or a
/// malformed one with the reason.
struct ParsedScriptLine {
    /// Nothing to do, a line to carry out, or a line that cannot be used.
    enum class Kind { blank, usable, malformed };
    /// Which of the three this line is.
    Kind kind = Kind::blank;
    /// The line to carry out (usable).
    ScriptLine line;
    /// Why the line cannot be used (malformed).
    std::string problem;
};

/// The most game time one `wait` may ask for (seconds): a day, far beyond any session, so that a
/// typing slip cannot hang the run.
inline constexpr double maximumWaitSeconds = 60.0 * 60 * 24;
/// The most frames (`frames`) or move events (`rub`) one line may ask for: a day at 30 frames a second.
inline constexpr long maximumFramesPerLine = 30L * 60 * 60 * 24;

/// How many fingers a script can hold down at once, numbered from 1.
inline constexpr int fingerCount = 10;
/// Separates a touch verb from its finger number (`tap#2`).
inline constexpr char fingerMark = '#';

/// Parses one line of a script (without its line end). `#` starts a comment, except inside the
/// text of `host` and the value of `set KEY string`, which run to the end of the line, and right
/// after a touch verb, where it introduces the finger number (`move#3 10 20`).
ParsedScriptLine parseScriptLine(std::string_view text);

}  // namespace script
