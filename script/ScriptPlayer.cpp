/*
 * Plays a script against the running game, frame by frame. `playUntilNextFrame` is the pump: it
 * returns whenever the game has to run a frame, and between frames it works off queued steps or
 * reads the next line. A line either acts at once in `carryOut` or queues steps with the number of
 * frames to let pass after each. The next line is read only when the queue is empty and no frame
 * is owed, so lines do not overlap. Problems in a line go through `reportError`, and the script
 * carries on unless reading itself failed.
 */
#include "script/ScriptPlayer.h"

#include <cmath>
#include <cstdio>

#include "engine/input/EventDispatcher.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/storage/SettingsAccess.h"
#include "script/NodePath.h"
#include "script/StoredValueJson.h"
#include "script/TraceRecorder.h"

namespace script {
namespace {

engine::Director& director() { return engine::Director::instance(); }

/// How much of a line one read takes in (bytes).
constexpr std::size_t readChunkBytes = 64 * 1024;

long framesFor(double seconds) {
    // Rounded because one divided by a stored interval may miss the whole rate slightly. At an
    // interval of 1/30 the rate is 30, so 0.5 seconds are 15 frames, while 0.01 seconds round to
    // none.
    double framesPerSecond = std::round(1.0 / director().animationInterval());
    return std::lround(seconds * framesPerSecond);
}

// The node's own content rectangle carried through its transform to world coordinates; its centre
// is where the node commands touch.
engine::Rect worldBox(const engine::Node& node) {
    engine::Size size = node.contentSize();
    return node.nodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
}

json_t* pair(float first, float second) { return json_pack("[f,f]", double(first), double(second)); }

json_t* rectangle(const engine::Rect& rect) {
    return json_pack("[f,f,f,f]", double(rect.origin.x), double(rect.origin.y), double(rect.size.width),
                     double(rect.size.height));
}

/// The picture file a sprite shows as the game named it; null for a node that shows none.
json_t* pictureOf(const engine::Node& node) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(&node);
    if (!sprite || !sprite->texture() || sprite->file().empty()) return json_null();
    return TraceWriter::text(sprite->file());
}

/// The frame of the timeline that runs on the node; null without one.
json_t* timelineFrameOf(const engine::Node& node) {
    const engine::Timeline* timeline = engine::Timeline::runningOn(node);
    return timeline ? json_integer(timeline->currentFrame()) : json_null();
}

// The default serves `down` and `downnode`. Taps do not come here, since `touchAt` queues their
// two phases itself.
engine::TouchPhase phaseOf(ScriptCommand command) {
    switch (command) {
        case ScriptCommand::move:
        case ScriptCommand::moveNode:
            return engine::TouchPhase::moved;
        case ScriptCommand::up:
        case ScriptCommand::upNode:
            return engine::TouchPhase::ended;
        case ScriptCommand::cancel:
            return engine::TouchPhase::cancelled;
        default:
            return engine::TouchPhase::began;
    }
}

void sendTouch(engine::TouchPhase phase, int finger, engine::Vec2 point) {
    director().handleTouch(phase, ScriptPlayer::touchIdOf(finger), point);
}

// Taps belong here but not in `liftsFinger`: a tap needs a free finger, and it lifts that finger
// itself. `move` and `movenode` are in neither group, so `fingerAllows` lets them pass.
bool putsFingerDown(ScriptCommand command) {
    return command == ScriptCommand::down || command == ScriptCommand::downNode || command == ScriptCommand::tap ||
           command == ScriptCommand::tapNode;
}

bool liftsFinger(ScriptCommand command) {
    return command == ScriptCommand::up || command == ScriptCommand::upNode || command == ScriptCommand::cancel;
}

}  // namespace

// The stream is held by reference and must outlive the player. `services.trace` is used without a
// null check, so it must be set; the other services may be left empty.
ScriptPlayer::ScriptPlayer(std::istream& script, ScriptServices services)
    : script_(script), services_(std::move(services)) {}

// True means that the caller should run one frame and call again; false means that the play is
// over. For a tap, the first call sends the touch and returns true, and the next call lifts the
// finger and goes straight on to the following line.
bool ScriptPlayer::playUntilNextFrame() {
    for (;;) {
        // Asked on every turn, since the line or step just carried out may have ended the game;
        // frames still owed and steps still queued are then dropped.
        if (director().hasEnded()) return false;
        if (framesOwed_ > 0) {
            --framesOwed_;
            return true;
        }
        if (!steps_.empty()) {
            runNextRepetition();
            continue;
        }
        if (!startNextLine()) return false;
    }
}

// Reads the next line into lineText_ in chunks, so that no more than `longestLine` bytes of it are
// ever held. A read error is not the end of the script.
ScriptPlayer::LineRead ScriptPlayer::readLine() {
    lineText_.clear();
    readChunk_.resize(readChunkBytes);
    // Remembers bytes taken by earlier chunks, for a last line that ends exactly where a chunk
    // does: the next read then takes nothing, yet there is a line to return.
    bool readAnything = false;
    for (;;) {
        script_.getline(readChunk_.data(), static_cast<std::streamsize>(readChunk_.size()));
        if (script_.bad()) return LineRead::readError;
        std::streamsize taken = script_.gcount();
        readAnything = readAnything || taken > 0;
        // `getline` raises the fail bit without the end-of-file bit when the buffer fills before a
        // line end. Those two bits tell a finished line, a full chunk and the end of the file
        // apart.
        const bool lineEndTaken = !script_.fail() && !script_.eof();
        const bool chunkFull = script_.fail() && !script_.eof();
        // The line end is counted by `gcount` but not stored, so one byte less is copied: "tap"
        // with its line end counts 4 and gives 3.
        lineText_.append(readChunk_.data(), static_cast<std::size_t>(lineEndTaken ? taken - 1 : taken));
        if (lineText_.size() > longestLine) return LineRead::tooLong;
        if (chunkFull) {
            // While the fail bit is set, the next `getline` would take nothing, so it is cleared
            // before the rest of the line is read.
            script_.clear();
            continue;
        }
        // At the end of the file a last line without its line end still counts.
        return lineEndTaken || readAnything ? LineRead::line : LineRead::end;
    }
}

// False ends the script: at its end, after a read error, or at a line that is too long, whose
// unread rest would otherwise pass for a new line. A malformed line is reported and returns true,
// so the play continues.
bool ScriptPlayer::startNextLine() {
    LineRead read = readLine();
    if (read == LineRead::end) return false;
    // Counted before anything is reported, so that an error names the line it is about; blank and
    // comment lines count too.
    ++lineNumber_;
    if (read == LineRead::readError) {
        reportError("the script cannot be read further; it ends here");
        return false;
    }
    if (read == LineRead::tooLong) {
        reportError("the line is longer than " + std::to_string(longestLine) + " bytes; the script ends here");
        return false;
    }
    // Removed here as well as in the parser, so that an error echoes the line without it.
    if (!lineText_.empty() && lineText_.back() == '\r') lineText_.pop_back();
    ParsedScriptLine parsed = parseScriptLine(lineText_);
    if (parsed.kind == ParsedScriptLine::Kind::malformed) {
        reportError(parsed.problem);
        return true;
    }
    if (parsed.kind == ParsedScriptLine::Kind::usable) carryOut(parsed.line);
    return true;
}

// Runs the front step once, or drops it when its runs are used up. The drop takes a turn of its
// own after the last run's frames have passed, and a step with 0 repetitions, as from `rub` with
// count 0, is dropped without acting.
void ScriptPlayer::runNextRepetition() {
    Step& step = steps_.front();
    if (nextRepetition_ >= step.repetitions) {
        steps_.pop_front();
        nextRepetition_ = 0;
        return;
    }
    long repetition = nextRepetition_++;
    // Set rather than added to: the pump gets here only when no frame is owed.
    framesOwed_ = step.framesAfterEach;
    // A copy: the action may not outlive its step, which is dropped once its last run is done.
    std::function<void(long)> action = step.action;
    // The steps of `wait` and `frames` have no action and only let frames pass.
    if (action) action(repetition);
}

// Called only when no step is queued and no frame is owed. Most commands finish here; `wait`,
// `frames`, `rub` and the taps queue steps that the pump then plays. A service left empty makes
// its line do nothing, except for `screenshot`, which reports an error.
void ScriptPlayer::carryOut(const ScriptLine& line) {
    switch (line.command) {
        case ScriptCommand::wait:
            steps_.push_back({nullptr, 1, framesFor(line.seconds)});
            return;
        case ScriptCommand::frames:
            steps_.push_back({nullptr, 1, line.count});
            return;
        case ScriptCommand::down:
        case ScriptCommand::move:
        case ScriptCommand::up:
        case ScriptCommand::cancel:
        case ScriptCommand::tap:
            if (fingerAllows(line)) touchAt(line, line.point);
            return;
        case ScriptCommand::downNode:
        case ScriptCommand::moveNode:
        case ScriptCommand::upNode:
        case ScriptCommand::tapNode:
            if (fingerAllows(line)) touchNode(line);
            return;
        case ScriptCommand::rub:
            rub(line);
            return;
        case ScriptCommand::keyBack:
            director().handleKey(engine::KeyCode::back, false);
            return;
        case ScriptCommand::host:
            if (services_.deliverHostText) services_.deliverHostText(line.text);
            return;
        case ScriptCommand::set:
            // The parser stores a bool, a 32-bit integer or a string, so what is neither of the
            // first two must be the string.
            if (const bool* flag = std::get_if<bool>(&line.value)) {
                engine::settingsStore().setBool(line.text, *flag);
            } else if (const std::int32_t* number = std::get_if<std::int32_t>(&line.value)) {
                engine::settingsStore().setInt(line.text, *number);
            } else {
                engine::settingsStore().setString(line.text, std::get<std::string>(line.value));
            }
            return;
        case ScriptCommand::get:
            reportValue(line.text);
            return;
        case ScriptCommand::node:
            reportNode(line);
            return;
        case ScriptCommand::scene:
            reportRunning();
            return;
        case ScriptCommand::screenshot:
            saveScreenshot(line.text);
            return;
        case ScriptCommand::background:
            if (services_.enterBackground) services_.enterBackground();
            return;
        case ScriptCommand::foreground:
            if (services_.enterForeground) services_.enterForeground();
            return;
        case ScriptCommand::screen:
            if (services_.resizeScreen) services_.resizeScreen(line.screenWidth, line.screenHeight);
            return;
    }
}

// The script's own count, not the director's: a touch it drops during a fade is still down here.
bool ScriptPlayer::fingerAllows(const ScriptLine& line) {
    // Fingers are numbered from 1 and the array from 0; the parser has already limited the number
    // to `fingerCount`.
    bool down = fingerDown_[static_cast<std::size_t>(line.finger - 1)];
    if (putsFingerDown(line.command) && down) {
        reportError("finger " + std::to_string(line.finger) + " is down already");
        return false;
    }
    if (liftsFinger(line.command) && !down) {
        reportError("finger " + std::to_string(line.finger) + " is not down");
        return false;
    }
    return true;
}

void ScriptPlayer::touchAt(const ScriptLine& line, engine::Vec2 point) {
    int finger = line.finger;
    // A tap leaves `fingerDown_` alone and becomes two steps, since the game should run a frame
    // between touch and lift.
    if (line.command != ScriptCommand::tap && line.command != ScriptCommand::tapNode) {
        if (putsFingerDown(line.command)) fingerDown_[static_cast<std::size_t>(finger - 1)] = true;
        if (liftsFinger(line.command)) fingerDown_[static_cast<std::size_t>(finger - 1)] = false;
        sendTouch(phaseOf(line.command), finger, point);
        return;
    }
    // No other line runs between the two steps, so the finger is up again for the next line.
    steps_.push_back({[finger, point](long) { sendTouch(engine::TouchPhase::began, finger, point); }, 1, 1});
    // Owes no frame, so the next line is carried out before another frame runs.
    steps_.push_back({[finger, point](long) { sendTouch(engine::TouchPhase::ended, finger, point); }, 1, 0});
}

// If the node is not found, the error is reported and no touch is sent, so the finger stays as it
// was: after a failed `downnode` it still counts as up.
void ScriptPlayer::touchNode(const ScriptLine& line) {
    engine::Node* node = findNode(line.text);
    if (node) touchAt(line, worldBox(*node).centre());
}

void ScriptPlayer::rub(const ScriptLine& line) {
    engine::Node* node = findNode(line.text);
    if (!node) return;
    // The centre is taken once: the node may go away while the moves are played.
    engine::Vec2 centre = worldBox(*node).centre();
    int finger = line.finger;
    // One move per frame, so a count of 20 takes 20 frames. The action captures plain values and
    // no pointer to the node.
    steps_.push_back({[centre, finger](long repetition) {
                          // Even repetitions go to the right of the centre and odd ones to the
                          // left: a count of 3 gives right, left, right.
                          float side = repetition % 2 == 0 ? rubOffset : -rubOffset;
                          sendTouch(engine::TouchPhase::moved, finger, {centre.x + side, centre.y});
                      },
                      line.count, 1});
}

void ScriptPlayer::reportNode(const ScriptLine& line) {
    engine::Node* node = findNode(line.text);
    if (!node) return;
    // The format has one code for each name and value, in the order of the arguments, so a new
    // field has to be added in both places. `pictureOf` and `timelineFrameOf` give JSON null where
    // the node has none.
    services_.trace->write(
        "node", TraceWriter::members("{s:o,s:b,s:i,s:o,s:o,s:o,s:o,s:o,s:o}", "name", TraceWriter::text(line.text), "visible",
                          node->isVisible(), "opacity", int(node->opacity()), "scale",
                          pair(node->scaleX(), node->scaleY()), "pos", pair(node->position().x, node->position().y),
                          "box", rectangle(node->boundingBox()), "world", rectangle(worldBox(*node)), "picture",
                          pictureOf(*node), "frame", timelineFrameOf(*node)));
}

void ScriptPlayer::reportValue(const std::string& key) {
    std::optional<engine::StoredValue> value = engine::settingsStore().value(key);
    // A key that is not stored is traced with a null value and does not count as an error.
    services_.trace->write("value", TraceWriter::members("{s:o,s:o}", "key", TraceWriter::text(key), "value",
                                              value ? storedValueJson(*value) : json_null()));
}

void ScriptPlayer::reportRunning() {
    engine::Scene* target = director().targetScene();
    services_.trace->write("running",
                           TraceWriter::members("{s:o}", "class", target ? TraceWriter::text(screenClassName(*target)) : json_null()));
}

void ScriptPlayer::saveScreenshot(const std::string& path) {
    // A front end without a screenshot service counts as a failure, like a file that could not be
    // written.
    if (services_.saveScreenshot && services_.saveScreenshot(path)) return;
    reportError("the screenshot could not be written to " + path);
}

// Reports a missing node itself, so callers just return on null. Without a target scene every path
// is missing.
engine::Node* ScriptPlayer::findNode(const std::string& path) {
    engine::Scene* target = director().targetScene();
    engine::Node* node = target ? findNodeByPath(*target, path) : nullptr;
    if (!node) reportError("no node " + path + " in the scene");
    return node;
}

// Counts the error and writes it twice: the reason goes to stderr, the script line itself to the
// trace. Both are shortened, since a problem text may quote a word as long as the line.
void ScriptPlayer::reportError(const std::string& problem) {
    ++errors_;
    std::fprintf(stderr, "script line %ld: %s\n", lineNumber_, shortenedLine(problem).c_str());
    services_.trace->write("error", TraceWriter::members("{s:I,s:o}", "line", json_int_t(lineNumber_), "text",
                                              TraceWriter::text(shortenedLine(lineText_))));
}

// Text up to `longestEchoedLine` bytes stays whole. Longer text keeps its first `echoedPrefix`
// bytes and names its full length, so 5000 bytes over the limit would end in "... (5000 bytes)".
std::string shortenedLine(const std::string& text) {
    if (text.size() <= ScriptPlayer::longestEchoedLine) return text;
    return text.substr(0, ScriptPlayer::echoedPrefix) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace script
