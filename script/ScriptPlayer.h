#pragma once

#include <array>
#include <deque>
#include <functional>
#include <istream>
#include <string>

#include "script/ScriptLine.h"
#include "script/TraceWriter.h"

namespace engine {
class Node;
}

namespace script {

/// What a script reaches beyond the director and the settings store, supplied by the front end.
struct ScriptServices {
    /// Where answers (`value`, `node`, `running`) and `error` events go; must outlive the player.
    TraceWriter* trace = nullptr;
    /// Hands a text to the game's native entry, as the host's message.
    std::function<void(const std::string& text)> deliverHostText;
    /// Draws the current frame into a PNG file; false when it cannot be written.
    std::function<bool(const std::string& path)> saveScreenshot;
    /// The app leaves the foreground.
    std::function<void()> enterBackground;
    /// The app returns to the foreground.
    std::function<void()> enterForeground;
    /// The device's screen takes a new size (pixels).
    std::function<void(int width, int height)> resizeScreen;
};

/// Plays a script line by line against the running game. Each touch line names its finger (1 when
/// none), and each finger is its own touch; a finger put down twice or lifted while up is an error.
/// The front end alternates between `playUntilNextFrame` and running one frame, so the same player
/// serves virtual and real time.
/// Touches and keys go to the director between frames; lines that take time (`wait`, `frames`,
/// `tap`, the node taps, `rub`) span several turns.
class ScriptPlayer {
public:
    /// Reads lines from `script` as it goes (not owned; must outlive the player).
    ScriptPlayer(std::istream& script, ScriptServices services);

    /// Carries out script lines until a frame must pass; false when the script has ended or the
    /// game has ended the program, so that no further frame is wanted.
    bool playUntilNextFrame();
    /// How many `error` events the script caused.
    int errorCount() const { return errors_; }

    /// The touch id the director is given for a script finger (1 to `fingerCount`): finger 1 is touch 0.
    static constexpr int touchIdOf(int finger) { return finger - 1; }
    /// How far `rub` moves either side of the node's centre (points, in x).
    static constexpr float rubOffset = 8;
    /// The longest line text an error echoes whole (bytes).
    static constexpr std::size_t longestEchoedLine = 200;
    /// How much of a longer line an error echoes (bytes).
    static constexpr std::size_t echoedPrefix = 80;
    /// The longest script line read (bytes): a longer one, such as an endless file without line
    /// ends, is an error that ends the script.
    static constexpr std::size_t longestLine = 16 * 1024 * 1024;

private:
    /// An action repeated `repetitions` times, with `framesAfterEach` frames after each run.
    struct Step {
        std::function<void(long repetition)> action;
        long repetitions = 1;
        long framesAfterEach = 0;
    };

    /// What reading the next line found.
    enum class LineRead { line, end, tooLong, readError };
    LineRead readLine();
    bool startNextLine();
    void runNextRepetition();
    void carryOut(const ScriptLine& line);
    void touchAt(const ScriptLine& line, engine::Vec2 point);
    void touchNode(const ScriptLine& line);
    /// Whether the line's finger may do what the line asks (put down only when up, lifted only
    /// when down); reports an `error` when not.
    bool fingerAllows(const ScriptLine& line);
    void rub(const ScriptLine& line);
    void reportNode(const ScriptLine& line);
    void reportValue(const std::string& key);
    void reportRunning();
    void saveScreenshot(const std::string& path);
    /// The node at a script path in the newest scene-change target; null (and an `error`) if none.
    engine::Node* findNode(const std::string& path);
    void reportError(const std::string& problem);

    std::istream& script_;
    ScriptServices services_;
    std::deque<Step> steps_;
    /// Which fingers the script holds down, by finger number - 1.
    std::array<bool, fingerCount> fingerDown_{};
    long nextRepetition_ = 0;
    long framesOwed_ = 0;
    long lineNumber_ = 0;
    std::string lineText_;
    std::string readChunk_;
    int errors_ = 0;
};

/// `text` as an error echoes it: whole up to `ScriptPlayer::longestEchoedLine` bytes, else its
/// first `ScriptPlayer::echoedPrefix` bytes followed by "... (N bytes)".
std::string shortenedLine(const std::string& text);

}  // namespace script
