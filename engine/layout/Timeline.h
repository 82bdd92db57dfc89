#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Action;
class Node;
class TimelineAction;
struct TimelineData;

/// What a timeline reports, for traces.
struct TimelineEvent {
    /// An animation was started, or the timeline jumped to a frame and paused.
    enum class Kind { play, pause };
    /// Which of the two happened.
    Kind kind;
    /// The name of the node the timeline runs on (a play told before it runs on one is reported
    /// when it starts to).
    std::string node;
    /// The animation (play; for a pause, the one last played).
    std::string animation;
    /// Whether the animation loops (play).
    bool loop = false;
    /// The frame it paused at (pause).
    int frame = 0;
};

/// The named animations of one layout file, played on the node it runs on: each animation is a
/// frame range at the file's frame rate, with key frames addressed by node names relative to that
/// node. Several timelines may run on one node. A timeline is shared: the screen keeps it, the
/// node runs it through an action. While it runs on no node (before `runOn`, after the node's
/// actions were stopped or the node went away) it keeps what it was told and changes nothing on
/// screen; `runOn` then shows the frame it is at and goes on from there.
class Timeline : public std::enable_shared_from_this<Timeline> {
public:
    /// The timeline of a layout file ("mainMenu.csb"); a missing or broken file gives a timeline
    /// without animations (logged).
    static std::shared_ptr<Timeline> make(const std::string& file);
    /// A timeline of parsed data; it can run on a node only when held by a shared_ptr.
    explicit Timeline(std::shared_ptr<const TimelineData> data);
    /// Stops its action on the node it runs on.
    ~Timeline();
    /// Not copyable: a node's action refers to one timeline.
    Timeline(const Timeline&) = delete;
    /// Not copyable: a node's action refers to one timeline.
    Timeline& operator=(const Timeline&) = delete;

    /// Runs the timeline on a node: it advances with the node's actions from then on (leaving the
    /// node it ran on before). A node that runs it already keeps it as it is; null detaches it.
    void runOn(Node* node);
    /// The node it runs on, or null.
    Node* node() const { return node_; }
    /// The first of the timelines that run on `node` (the earliest told to), or null.
    static const Timeline* runningOn(const Node& node);

    /// Plays a named animation once or looped from its first frame, applied at once; an unknown
    /// name is logged and changes nothing.
    void play(const std::string& animation, bool loop);
    /// Jumps to a frame, applies it and stays there.
    void gotoFrameAndPause(int frame);
    /// Stops an animation under way where it is, keeping it for `resume`; otherwise nothing.
    void pause();
    /// Goes on from where `pause` stopped; nothing after a play or a jump since.
    void resume();
    /// Whether an animation is under way (a once-animation stops on its last frame).
    bool isPlaying() const { return playing_; }
    /// The (whole) timeline frame shown now.
    int currentFrame() const;
    /// The animation last played ("" before any).
    const std::string& currentAnimation() const { return animation_; }
    /// Whether the file names an animation so.
    bool hasAnimation(const std::string& animation) const;
    /// Timeline frames per second of the file.
    float frameRate() const;

    /// Advances by `seconds` (called by the action that runs it).
    void advance(float seconds);

    /// Told about every play and pause of any timeline (an empty function: nobody).
    static void setObserver(std::function<void(const TimelineEvent&)> observer);

    /// Detaches from its node, stopping its action there.
    void detach();

private:
    friend class TimelineAction;

    /// Its action ended (stopped, cancelled or destroyed): it no longer runs on that node.
    void actionEnded(const Action* action);
    void selectTracks(int firstFrame, int lastFrame);
    void applyFrame(double frame);
    void report(TimelineEvent::Kind kind);

    std::shared_ptr<const TimelineData> data_;
    /// The node it runs on and the action there; both cleared when the action ends.
    Node* node_ = nullptr;
    Action* action_ = nullptr;
    std::string animation_;
    int startFrame_ = 0;
    int endFrame_ = 0;
    double frame_ = 0;
    bool loop_ = false;
    bool playing_ = false;
    /// Stopped by `pause` while under way, until it resumes, plays or jumps.
    bool paused_ = false;
    /// Whether a frame was asked for (play or jump), so that a new node is shown it.
    bool hasFrame_ = false;
    /// A play or pause told before the timeline ran on a node, reported once it does.
    std::optional<TimelineEvent::Kind> unreported_;
    /// The engine frame (Director::frameCount) in which the animation was started.
    std::uint64_t playedInFrame_ = 0;
    /// The tracks the current animation drives: those with keys within its frame range, so that
    /// timelines of one file playing different animations on one node leave each other's tracks be.
    std::vector<std::size_t> activeTracks_;
    /// Per track: its node was found missing and logged.
    std::vector<bool> missingReported_;
};

}  // namespace engine
