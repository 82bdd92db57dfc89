#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/actions/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scheduler.h"

namespace engine {

class Scene;

/// Runs the scenes and the frame loop. Time advances only through `stepFrame`, one frame interval
/// at a time: front ends call it from the real clock, the simulator from its script.
class Director {
public:
    /// The process's director.
    static Director& instance();

    /// Back to the state of a new process: no scene, no action, no listener, clock at 0.
    void reset();

    // Scenes -----------------------------------------------------------------------------------

    /// Runs the first scene: it is entered and told that its entering transition finished at once.
    void runWithScene(Scene* scene);
    /// Replaces the running scene through a fade of `fadeSeconds` through black. The new scene is
    /// entered now and told "finished" when the fade ends; the old one exits then and is destroyed.
    /// A replacement asked for during a fade starts when that fade ends.
    void replaceScene(Scene* scene, float fadeSeconds);
    /// The scene on screen; during a fade, the one being left.
    Scene* runningScene() const { return running_.get(); }
    /// The newest scene asked for: during a fade the incoming one (or the last queued one).
    Scene* targetScene() const;
    bool isInTransition() const { return incoming_ != nullptr; }
    /// The scene to draw now: the old one in the first half of a fade, the new one after.
    Scene* drawnScene() const;
    /// How black the screen is drawn over (0 clear, 1 black), from the fade.
    float fadeBlackness() const;

    // Frame loop -------------------------------------------------------------------------------

    /// Seconds per frame.
    void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
    float animationInterval() const { return animationInterval_; }
    /// Advances the clock by one frame; while the loop runs, actions, scheduled calls and the fade
    /// advance too. Nodes made but not added are released at the end, unless a scene waits behind
    /// the fade to be entered (then at the end of the frame that enters it).
    void stepFrame();
    /// Stops the frame loop (nothing advances, nothing is drawn) and starts it again.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    /// Frames since launch, counting those while the loop was stopped.
    std::uint64_t frameCount() const { return frames_; }
    /// Seconds of game time since launch.
    double gameTime() const { return static_cast<double>(frames_) * animationInterval_; }

    /// Ends the program with an exit status; the front end stops at its next turn.
    void end(int status = 0);
    bool hasEnded() const { return ended_; }
    int exitStatus() const { return exitStatus_; }

    // View -------------------------------------------------------------------------------------

    bool hasView() const { return !viewName_.empty(); }
    /// Attaches a view (the drawing surface) under a name.
    void setView(std::string name) { viewName_ = std::move(name); }
    const std::string& viewName() const { return viewName_; }
    void setDisplayStats(bool shown) { displayStats_ = shown; }
    bool isDisplayingStats() const { return displayStats_; }

    /// The window's size in device pixels; a new size is told to the scenes on screen.
    void setFrameSizeInPixels(Size size);
    Size frameSizeInPixels() const { return frameSize_; }
    /// The design space, stretched to the window independently in x and y (exact fit).
    void setDesignResolution(Size size) { designSize_ = size; }
    Size designSize() const { return designSize_; }
    /// Device pixels per design point, horizontally and vertically.
    float viewScaleX() const;
    float viewScaleY() const;
    /// A window position (pixels from the top-left corner) in design points (from the bottom-left).
    Vec2 convertWindowToDesign(Vec2 pixels) const;

    // Input ------------------------------------------------------------------------------------

    /// Input from the front end, in design points; dropped while a fade runs.
    void handleTouch(TouchPhase phase, int touchId, Vec2 location);
    void handleKey(KeyCode code, bool pressed);
    void handleAcceleration(const Acceleration& acceleration);

    // Observers --------------------------------------------------------------------------------

    /// Told about each scene that becomes the target of a scene change, the first one included.
    void setSceneChangeObserver(std::function<void(Scene&)> observer) { sceneObserver_ = std::move(observer); }
    /// Told when the program is ended, with the status.
    void setExitObserver(std::function<void(int)> observer) { exitObserver_ = std::move(observer); }

    ActionManager& actionManager() { return actionManager_; }
    Scheduler& scheduler() { return scheduler_; }
    EventDispatcher& eventDispatcher() { return eventDispatcher_; }

private:
    Director() = default;
    struct PendingChange {
        std::unique_ptr<Scene> scene;
        float fadeSeconds;
    };
    std::unique_ptr<Scene> adopt(Scene* scene);
    void startFade(PendingChange change);
    void advanceFade(float seconds);
    void finishFade();

    ActionManager actionManager_;
    Scheduler scheduler_;
    EventDispatcher eventDispatcher_;

    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> incoming_;
    float fadeSeconds_ = 0;
    double fadeElapsed_ = 0;
    std::deque<PendingChange> pending_;

    float animationInterval_ = 1.0f / 60;
    bool animating_ = true;
    std::uint64_t frames_ = 0;
    bool ended_ = false;
    int exitStatus_ = 0;

    std::string viewName_;
    bool displayStats_ = false;
    Size frameSize_{960, 640};
    Size designSize_{960, 640};

    std::function<void(Scene&)> sceneObserver_;
    std::function<void(int)> exitObserver_;
};

}  // namespace engine
