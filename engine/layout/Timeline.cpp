/*
 * Plays key-framed animations on a node tree through an action that the node runs. Each step of
 * the action moves the timeline's frame position, and the selected tracks are then evaluated there
 * and written to the nodes their paths lead to. The timeline keeps plain pointers to its node and
 * action, while the action keeps a weak pointer back; when the action ends it clears those plain
 * pointers. Play state is kept apart from the node, so a play or jump may come before `runOn`,
 * which then shows the frame and sends the event that was held back.
 */
#include "engine/layout/Timeline.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutFile.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/TimelineData.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {

/// Runs a timeline on its node: steps it with the node's actions and tells it when the action
/// ends, so that the timeline never keeps a node whose actions were stopped or that went away.
class TimelineAction : public Action {
public:
    explicit TimelineAction(std::weak_ptr<Timeline> timeline) : timeline_(std::move(timeline)) {}
    // Covers an action destroyed without being cancelled; after `cancel` the weak pointer is
    // already empty and nothing more happens.
    ~TimelineAction() override { release(); }

    void step(float seconds) override {
        if (cancelled_) return;
        if (std::shared_ptr<Timeline> timeline = timeline_.lock()) timeline->advance(seconds);
    }
    /// Done once nobody holds the timeline any more.
    bool isDone() const override { return timeline_.expired(); }
    void cancel() override {
        Action::cancel();
        release();
    }

    /// The timeline it runs, or null once nobody holds it.
    std::shared_ptr<Timeline> timeline() const { return timeline_.lock(); }

private:
    // The timeline is told before the pointer is dropped, as there is no other way to reach it,
    // and dropping it means the timeline is told at most once.
    void release() {
        if (std::shared_ptr<Timeline> timeline = timeline_.lock()) timeline->actionEnded(this);
        timeline_.reset();
    }

    // Weak, so that a node's action does not keep alive a timeline that its owner has let go.
    std::weak_ptr<Timeline> timeline_;
};

namespace {

/// Frame positions this close to a whole frame count as that frame, so that sums of frame
/// times land on key frames and ends.
constexpr double frameTolerance = 1e-3;

// One observer shared by all timelines. It is never deleted, so timelines may still report while
// static objects are destroyed.
std::function<void(const TimelineEvent&)>& observer() {
    static auto* function = new std::function<void(const TimelineEvent&)>;
    return *function;
}

/// The node a track addresses: each step is a child of that name, or else the first descendant
/// of that name.
Node* resolve(Node& base, const std::vector<std::string>& path) {
    Node* node = &base;
    for (const std::string& step : path) {
        Node* next = node->findChild(step);
        if (!next) next = node->findDescendant(step);
        if (!next) return nullptr;
        node = next;
    }
    return node;
}

}  // namespace

const Timeline* Timeline::runningOn(const Node& node) {
    // Passes over actions whose timeline has expired. The cast below relies on this filter
    // accepting nothing but a TimelineAction.
    Action* action = Director::instance().actionManager().findFor(&node, [](const Action& candidate) {
        const auto* timelineAction = dynamic_cast<const TimelineAction*>(&candidate);
        return timelineAction && timelineAction->timeline();
    });
    // The result owns nothing: it is valid only while someone else holds the timeline.
    return action ? static_cast<TimelineAction*>(action)->timeline().get() : nullptr;
}

namespace {

std::shared_ptr<const TimelineData> timelineDataFor(const std::string& file) {
    std::shared_ptr<const LayoutFile> layout = layoutFileFor(file);
    if (layout && layout->isUsable()) return layout->timeline;
    if (layout) {
        logWarning("timeline of %s: %s; it has no animations", layout->path.c_str(), layout->error.c_str());
        return layout->timeline;
    }
    logWarning("timeline of \"%s\": no layout file in the pack; it has no animations", file.c_str());
    // An empty timeline that still carries the name asked for, so that later warnings can say
    // which file was meant.
    auto empty = std::make_shared<TimelineData>();
    empty->file = file;
    return empty;
}

}  // namespace

std::shared_ptr<Timeline> Timeline::make(const std::string& file) {
    return std::make_shared<Timeline>(timelineDataFor(file));
}

// `data_` is declared before `missingReported_`, so it is already set, and not null, when its
// tracks are counted here.
Timeline::Timeline(std::shared_ptr<const TimelineData> data)
    : data_(data ? std::move(data) : std::make_shared<const TimelineData>()),
      missingReported_(data_->tracks.size(), false) {}

Timeline::~Timeline() { detach(); }

void Timeline::runOn(Node* node) {
    if (node && node == node_) return;
    detach();
    if (!node) return;
    // Empty for a timeline on the stack or in a unique_ptr; its action would count as done at
    // once.
    std::weak_ptr<Timeline> self = weak_from_this();
    if (self.expired()) {
        logWarning("timeline of %s: not held by a shared_ptr, so it cannot run on a node", data_->file.c_str());
        return;
    }
    // The node owns the action; the plain pointer kept here is cleared by `actionEnded` or
    // `detach`.
    action_ = node->runAction(std::make_unique<TimelineAction>(std::move(self)));
    if (!action_) return;
    // Must be set before the two calls below: without a node, `applyFrame` does nothing and
    // `report` would hold the event back again.
    node_ = node;
    if (hasFrame_) applyFrame(frame_);
    if (unreported_) report(*std::exchange(unreported_, std::nullopt));
}

void Timeline::detach() {
    // Both members are cleared before the action is stopped, so that the `actionEnded` this may
    // bring about finds no match and changes nothing.
    Node* node = std::exchange(node_, nullptr);
    Action* action = std::exchange(action_, nullptr);
    if (node && action) node->stopAction(action);
}

void Timeline::actionEnded(const Action* action) {
    // The late end of an earlier action must not detach the timeline from the node it has moved to
    // since.
    if (action != action_) return;
    action_ = nullptr;
    node_ = nullptr;
}

void Timeline::play(const std::string& animation, bool loop) {
    auto found = data_->animations.find(animation);
    if (found == data_->animations.end()) {
        logWarning("timeline of %s: no animation \"%s\"", data_->file.c_str(), animation.c_str());
        return;
    }
    animation_ = animation;
    startFrame_ = found->second.start;
    endFrame_ = found->second.end;
    loop_ = loop;
    frame_ = startFrame_;
    hasFrame_ = true;
    paused_ = false;
    // A range of a single frame, such as 5 to 5, is over at once when played once, but counts as
    // playing when looped.
    playing_ = loop || endFrame_ > startFrame_;
    selectTracks(startFrame_, endFrame_);
    playedInFrame_ = Director::instance().frameCount();
    report(TimelineEvent::Kind::play);
    applyFrame(frame_);
}

void Timeline::gotoFrameAndPause(int frame) {
    frame_ = frame;
    hasFrame_ = true;
    playing_ = false;
    // Cleared too, so that a later `resume` does not set the timeline moving from the frame jumped
    // to.
    paused_ = false;
    // A jump shows the whole pose at that frame.
    selectTracks(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    report(TimelineEvent::Kind::pause);
    applyFrame(frame_);
}

void Timeline::pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
    report(TimelineEvent::Kind::pause);
}

void Timeline::resume() {
    if (!paused_) return;
    paused_ = false;
    playing_ = true;
}

// The tolerance is added before rounding down: 11.9995 counts as frame 12, 11.99 still as 11.
int Timeline::currentFrame() const { return static_cast<int>(std::floor(frame_ + frameTolerance)); }

bool Timeline::hasAnimation(const std::string& animation) const { return data_->animations.contains(animation); }

float Timeline::frameRate() const { return data_->frameRate; }

void Timeline::advance(float seconds) {
    // A play from an action's call-back shows its first frame for the rest of that engine frame,
    // whether this timeline's action steps before or after that call-back.
    if (!playing_ || seconds <= 0 || Director::instance().frameCount() == playedInFrame_) return;
    // At 60 frames a second, a step of 0.05 seconds moves 3 frames. Fractions are kept, so short
    // steps add up.
    double frame = frame_ + static_cast<double>(seconds) * data_->frameRate;
    double whole = std::round(frame);
    if (std::abs(frame - whole) < frameTolerance) frame = whole;
    // However far the step overshoots, an animation played once ends exactly on its last frame.
    if (frame >= endFrame_ && !loop_) {
        frame_ = endFrame_;
        playing_ = false;
        applyFrame(frame_);
        return;
    }
    double length = endFrame_ - startFrame_;
    // With a range of 10 to 30, frame 33 wraps to 10 + 23 mod 20 = 13. Frame 30 itself does not
    // wrap, so the last frame can be shown. A range of no length stays on its start, as the
    // remainder of a division by zero is not a number.
    if (frame > endFrame_) frame = length > 0 ? startFrame_ + std::fmod(frame - startFrame_, length) : startFrame_;
    frame_ = frame;
    applyFrame(frame_);
}

void Timeline::setObserver(std::function<void(const TimelineEvent&)> function) { observer() = std::move(function); }

void Timeline::selectTracks(int firstFrame, int lastFrame) {
    activeTracks_.clear();
    for (std::size_t index = 0; index < data_->tracks.size(); ++index) {
        const TimelineTrack& track = data_->tracks[index];
        // Touching at one frame is enough, and keys on both sides of the range count as well: a
        // track with keys at 0 and 100 is selected for 40 to 60. Reading the first and last key
        // requires that no track is empty.
        bool overlaps = track.keys.back().frame >= firstFrame && track.keys.front().frame <= lastFrame;
        if (overlaps) activeTracks_.push_back(index);
    }
}

void Timeline::applyFrame(double frame) {
    if (!node_) return;
    for (std::size_t index : activeTracks_) {
        const TimelineTrack& track = data_->tracks[index];
        // Looked up by name for every frame, so nodes added, replaced or renamed while the
        // animation runs are taken into account.
        Node* target = resolve(*node_, track.nodePath);
        if (!target) {
            if (!missingReported_[index]) {
                logWarning("timeline of %s: no node \"%s\" under '%s'; its %s track is skipped", data_->file.c_str(),
                           track.nodeName.c_str(), node_->name().c_str(), trackPropertyName(track.property));
            }
            // Never reset, so each track is reported at most once in the life of this timeline.
            missingReported_[index] = true;
            continue;
        }
        track.apply(*target, track.valueAt(frame));
    }
}

void Timeline::report(TimelineEvent::Kind kind) {
    if (!node_) {
        // Only the latest event is held: a play followed by a jump before `runOn` is reported as
        // one pause, with the animation and frame as they are by then.
        unreported_ = kind;
        return;
    }
    const auto& function = observer();
    if (!function) return;
    TimelineEvent event{kind, node_ ? node_->name() : std::string(), animation_, loop_, currentFrame()};
    function(event);
}

}  // namespace engine
