/*
 * Stands between screen requests and the makers that build them. A request whose packs are missing
 * joins a queue and stops the frames; each arrival of packs makes the ready changes from the
 * front, and frames resume once the queue is empty. Requests come through the guarded directory or
 * through `changeTo`, and both share that queue.
 */
#include "web/ScreenPackGate.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "screens/ScreenDirectory.h"

namespace web {

ScreenPackGate::ScreenPackGate(Page page, FrameLoop frames) : page_(std::move(page)), frames_(std::move(frames)) {}

void ScreenPackGate::guard(ScreenDirectory& directory) {
    // Copied before the makers are replaced, or `make` would end up calling itself. The new makers
    // capture this gate, so it must outlive their use.
    makers_ = std::make_shared<const ScreenDirectory>(directory);
    for (const std::string& name : directory.names()) {
        directory.registerScreen(name, [this, name] { return make(name); });
    }
}

engine::Scene* ScreenPackGate::make(const std::string& name) {
    // While anything is held, even a ready screen queues, so that changes keep their order.
    if (held_.empty() && page_.screenReady(name)) return makers_->makeScreen(name);
    // Asked for inside a frame, the change has run that frame of its fade already.
    float fade = screenChangeFadeSeconds - (frames_.insideFrame() ? frames_.frameSeconds() : 0);
    // At 0.02 seconds a frame, a change asked for inside a frame keeps 0.48 of its 0.5 seconds of
    // fade.
    hold(name, std::max(fade, 0.0f));
    // The caller hands the empty scene to the director, which notes it and changes nothing.
    ++notesExpected_;
    return nullptr;
}

void ScreenPackGate::changeTo(const std::string& name, float fadeSeconds) {
    if (held_.empty() && page_.screenReady(name)) {
        if (engine::Scene* scene = makers_->makeScreen(name)) {
            engine::Director::instance().replaceScene(scene, fadeSeconds);
        }
        return;
    }
    hold(name, fadeSeconds);
}

void ScreenPackGate::hold(const std::string& name, float fadeSeconds) {
    engine::log("waiting for the data of %s", name.c_str());
    // Frames are stopped only by the first held change, matching the single release in
    // `packsArrived`.
    if (held_.empty()) frames_.hold();
    held_.push_back({name, fadeSeconds});
    page_.waitFor(held_.front().screen);
}

void ScreenPackGate::packsArrived() {
    if (held_.empty()) return;
    // Stops at the first screen still missing packs, even if later ones are ready.
    while (!held_.empty() && page_.screenReady(held_.front().screen)) {
        HeldChange change = held_.front();
        held_.pop_front();
        if (engine::Scene* scene = makers_->makeScreen(change.screen)) {
            engine::Director::instance().replaceScene(scene, change.fadeSeconds);
        }
    }
    if (!held_.empty()) {
        page_.waitFor(held_.front().screen);
        return;
    }
    page_.endWait();
    frames_.release();
}

bool ScreenPackGate::isHeldChangeNote(const std::string& line) {
    // Only changes held through `make` are counted, and each matching line uses up one. The text
    // must match the director's wording.
    if (notesExpected_ == 0 || line.find("scene is not a new, unowned scene") == std::string::npos) return false;
    --notesExpected_;
    return true;
}

}  // namespace web
