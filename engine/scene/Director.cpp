/*
 * Owns the scenes and drives them frame by frame. A requested scene moves from the autorelease
 * pool to `incoming_` or, during a fade, to the `pending_` queue; with no scene running it is
 * entered at once. When a fade ends, `incoming_` becomes `running_` and the next queued change
 * starts. Fades move on only in `stepFrame`, while the loop is running, and the input and drawing
 * queries read the same fade fields.
 */
#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Layer.h"

namespace engine {

Director& Director::instance() {
    // Never destroyed: nodes released at process exit still reach the director.
    static Director* director = new Director;
    return *director;
}

// The scenes go first, so that whatever their destruction leaves in the pool, the actions or the
// scheduler is cleared by the steps after it.
void Director::reset() {
    pending_.clear();
    incoming_.reset();
    running_.reset();
    autoreleasePool().drain();
    actionManager_.removeAll();
    scheduler_.unscheduleAll();
    eventDispatcher_.removeAllListeners();
    eventDispatcher_.setActiveScene(nullptr);
    takePendingCaptures();
    fadeSeconds_ = 0;
    fadeElapsed_ = 0;
    animationInterval_ = 1.0f / 60;
    animating_ = true;
    frames_ = 0;
    ended_ = false;
    exitStatus_ = 0;
    viewName_.clear();
    displayStats_ = false;
    frameSize_ = {960, 640};
    designSize_ = {960, 640};
    sceneObserver_ = nullptr;
    exitObserver_ = nullptr;
}

// Scenes -----------------------------------------------------------------------------------------

std::unique_ptr<Scene> Director::adopt(Scene* scene) {
    // Ownership passes only if the pool still holds the scene; null or an already adopted scene
    // gives a null result, and callers then leave the state as it was.
    std::unique_ptr<Node> owned = autoreleasePool().take(scene);
    if (!owned) logWarning("director: scene is not a new, unowned scene");
    return std::unique_ptr<Scene>(static_cast<Scene*>(owned.release()));
}

void Director::runWithScene(Scene* scene) {
    if (running_) {
        replaceScene(scene, 0);
        return;
    }
    running_ = adopt(scene);
    if (!running_) return;
    eventDispatcher_.setActiveScene(running_.get());
    if (sceneObserver_) sceneObserver_(*running_);
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene, float fadeSeconds) {
    if (!running_) {
        runWithScene(scene);
        return;
    }
    std::unique_ptr<Scene> owned = adopt(scene);
    if (!owned) return;
    // Told at the time of the request, so a scene that has to queue is reported before it is
    // entered.
    if (sceneObserver_) sceneObserver_(*owned);
    PendingChange change{std::move(owned), std::max(fadeSeconds, 0.0f)};
    if (incoming_) {
        pending_.push_back(std::move(change));
        return;
    }
    startFade(std::move(change));
}

// Needs a running scene. `incoming_` is set before the hooks run, so a `replaceScene` made from
// one of them queues instead of starting a second fade.
void Director::startFade(PendingChange change) {
    incoming_ = std::move(change.scene);
    fadeSeconds_ = change.fadeSeconds;
    fadeElapsed_ = 0;
    eventDispatcher_.setActiveScene(incoming_.get());
    running_->onExitTransitionDidStart();
    incoming_->onEnter();
}

void Director::advanceFade(float seconds) {
    if (!incoming_) return;
    fadeElapsed_ += seconds;
    // The tolerance absorbs rounding in the summed intervals, which could otherwise cost an extra
    // frame. A fade of 0 seconds ends at the first advance.
    if (fadeElapsed_ + timeTolerance < fadeSeconds_) return;
    finishFade();
}

void Director::finishFade() {
    std::unique_ptr<Scene> outgoing = std::move(running_);
    running_ = std::move(incoming_);
    outgoing->onExit();
    outgoing.reset();
    running_->onEnterTransitionDidFinish();
    // A hook above may already have started a new fade; the queue then waits for that one to end.
    if (pending_.empty() || incoming_) return;
    PendingChange next = std::move(pending_.front());
    pending_.pop_front();
    startFade(std::move(next));
}

Scene* Director::targetScene() const {
    if (!pending_.empty()) return pending_.back().scene.get();
    if (incoming_) return incoming_.get();
    return running_.get();
}

Scene* Director::drawnScene() const {
    if (!incoming_) return running_.get();
    return fadeElapsed_ * 2 < fadeSeconds_ ? running_.get() : incoming_.get();
}

// Rises to 1 at half time and falls again: in a 2-second fade, 0.5 s and 1.5 s both give 0.5.
// `drawnScene` switches at the peak, so the swap is hidden by black.
float Director::fadeBlackness() const {
    if (!incoming_ || fadeSeconds_ <= 0) return 0;
    double progress = std::clamp(fadeElapsed_ / fadeSeconds_, 0.0, 1.0);
    return static_cast<float>(progress < 0.5 ? progress * 2 : (1 - progress) * 2);
}

// Frame loop -------------------------------------------------------------------------------------

void Director::stepFrame() {
    ++frames_;
    if (animating_ && !ended_) {
        actionManager_.update(animationInterval_);
        scheduler_.update(animationInterval_);
        // Comes last, so a fade started by an action or scheduled call advances in the same frame,
        // and the old scene is destroyed only after both updates have returned.
        advanceFade(animationInterval_);
    }
    // A scene waiting behind a fade was built but not entered: what it built and shows on
    // entering stays in the pool until then.
    if (pending_.empty()) autoreleasePool().drain();
}

void Director::end(int status) {
    if (ended_) return;
    // Set before the observer is called, so a nested `end` does nothing and the first status
    // stands.
    ended_ = true;
    exitStatus_ = status;
    if (exitObserver_) exitObserver_(status);
}

// View -------------------------------------------------------------------------------------------

void Director::setFrameSizeInPixels(Size size) {
    if (size == frameSize_) return;
    frameSize_ = size;
    if (running_) running_->onFrameSizeChanged();
    if (incoming_) incoming_->onFrameSizeChanged();
}

float Director::viewScaleX() const { return designSize_.width > 0 ? frameSize_.width / designSize_.width : 1; }

float Director::viewScaleY() const { return designSize_.height > 0 ? frameSize_.height / designSize_.height : 1; }

// Flips y as well as scaling: with a 1920x1280 window and a 960x640 design, pixel (100, 200)
// becomes (50, 540).
Vec2 Director::convertWindowToDesign(Vec2 pixels) const {
    return {pixels.x / viewScaleX(), (frameSize_.height - pixels.y) / viewScaleY()};
}

// Input ------------------------------------------------------------------------------------------

void Director::handleTouch(TouchPhase phase, int touchId, Vec2 location) {
    // A loop halted by `stopAnimation` still lets input through.
    if (incoming_ || ended_) return;
    eventDispatcher_.dispatchTouch(phase, touchId, location);
}

void Director::handleKey(KeyCode code, bool pressed) {
    if (incoming_ || ended_) return;
    eventDispatcher_.dispatchKey(code, pressed);
}

void Director::handleAcceleration(const Acceleration& acceleration) {
    if (incoming_ || ended_) return;
    eventDispatcher_.dispatchAcceleration(acceleration);
}

}  // namespace engine
