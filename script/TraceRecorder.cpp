/*
 * Connects the engine's observer hooks to one trace writer, so that engine events become trace
 * lines. The constructor installs a callback for each hook its scope covers, and the destructor
 * clears the same ones. A callback packs the event's data into a JSON object with
 * TraceWriter::members and passes it to write, which takes it over. The callbacks hold this
 * object's address, so they must not outlast it.
 */
#include "script/TraceRecorder.h"

#include "engine/base/Log.h"
#include "engine/layout/Timeline.h"
#include "engine/network/WebClient.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/sound/SoundEngine.h"
#include "engine/storage/SettingsAccess.h"
#include "script/StoredValueJson.h"

namespace script {
namespace {

// Builds the members that go with the event name from soundEventName; the two switches must agree
// on each kind. An effectsStop event, for example, has the name "effects" and the members
// {"op":"stop"}. In these formats "o" hands the new text value over to the object, so it needs no
// release here.
json_t* soundMembers(const engine::SoundEvent& event) {
    using Kind = engine::SoundEvent::Kind;
    switch (event.kind) {
        case Kind::effect:
            return TraceWriter::members("{s:o,s:b}", "file", TraceWriter::text(event.file), "loop", event.loop);
        case Kind::effectsStop:
            return TraceWriter::members("{s:s}", "op", "stop");
        case Kind::effectsPause:
            return TraceWriter::members("{s:s}", "op", "pause");
        case Kind::effectsResume:
            return TraceWriter::members("{s:s}", "op", "resume");
        case Kind::musicPlay:
            return TraceWriter::members("{s:s,s:o}", "op", "play", "file", TraceWriter::text(event.file));
        case Kind::musicPause:
            return TraceWriter::members("{s:s}", "op", "pause");
        case Kind::musicResume:
            return TraceWriter::members("{s:s}", "op", "resume");
        case Kind::effectsVolume:
            return TraceWriter::members("{s:s,s:f}", "target", "effects", "value", double(event.volume));
        case Kind::musicVolume:
            return TraceWriter::members("{s:s,s:f}", "target", "music", "value", double(event.volume));
    }
    // Null members make a trace line that holds only the time and the event name.
    return nullptr;
}

// Several kinds share a name: pausing effects and pausing music both carry the op "pause", and
// only "effects" or "music" tells them apart.
const char* soundEventName(engine::SoundEvent::Kind kind) {
    using Kind = engine::SoundEvent::Kind;
    switch (kind) {
        case Kind::effect:
            return "effect";
        case Kind::effectsStop:
        case Kind::effectsPause:
        case Kind::effectsResume:
            return "effects";
        case Kind::musicPlay:
        case Kind::musicPause:
        case Kind::musicResume:
            return "music";
        case Kind::effectsVolume:
        case Kind::musicVolume:
            return "volume";
    }
    return "sound";
}

}  // namespace

// The scope is stored because the destructor needs it to know which hooks to clear.
TraceRecorder::TraceRecorder(TraceWriter& trace, Scope scope) : trace_(trace), scope_(scope) {
    bool everything = scope_ == Scope::everything;
    // The log first: opening the store may log.
    if (everything) {
        engine::setLogSink([this](const std::string& line) { trace_.write("log", TraceWriter::members("{s:o}", "text", TraceWriter::text(line))); });
    }
    watchDirector();
    if (everything) watchStore();
    watchSound();
    watchTimelines();
    if (everything) watchPlatform();
}

// Clears hooks by setting them to null, so whatever was installed before this recorder does not
// come back. A hook added to the constructor needs its counterpart here, or the engine would call
// into a destroyed object.
TraceRecorder::~TraceRecorder() {
    engine::Director& director = engine::Director::instance();
    director.setSceneChangeObserver(nullptr);
    director.setExitObserver(nullptr);
    engine::soundEngine().setObserver(nullptr);
    engine::Timeline::setObserver(nullptr);
    // Under the narrower scope the remaining hooks may belong to the front end, so they are left
    // alone.
    if (scope_ != Scope::everything) return;
    engine::settingsStore().setWriteObserver(nullptr);
    engine::setUrlOpener(nullptr);
    engine::webClient().setObserver(nullptr);
    engine::setCaptureObserver(nullptr);
    engine::setLogSink(nullptr);
}

void TraceRecorder::watchDirector() {
    engine::Director& director = engine::Director::instance();
    // The event names the screen inside the scene, not the scene itself, whenever the scene has a
    // child.
    director.setSceneChangeObserver([this](engine::Scene& scene) {
        trace_.write("scene", TraceWriter::members("{s:o}", "class", TraceWriter::text(screenClassName(scene))));
    });
    director.setExitObserver([this](int status) { trace_.write("exit", TraceWriter::members("{s:i}", "status", status)); });
}

void TraceRecorder::watchStore() {
    engine::settingsStore().setWriteObserver([this](const std::string& key, const engine::StoredValue& value) {
        trace_.write("store", TraceWriter::members("{s:o,s:o}", "key", TraceWriter::text(key), "value", storedValueJson(value)));
    });
}

void TraceRecorder::watchSound() {
    engine::soundEngine().setObserver(
        [this](const engine::SoundEvent& event) { trace_.write(soundEventName(event.kind), soundMembers(event)); });
}

void TraceRecorder::watchTimelines() {
    // The observer is set on the class, not on one timeline, so each event carries its node's name
    // to tell them apart.
    engine::Timeline::setObserver([this](const engine::TimelineEvent& event) {
        if (event.kind == engine::TimelineEvent::Kind::play) {
            trace_.write("anim", TraceWriter::members("{s:o,s:o,s:b}", "node", TraceWriter::text(event.node), "name",
                                           TraceWriter::text(event.animation), "loop", event.loop));
            return;
        }
        // Any kind other than play is written as a pause, with the frame in place of the
        // animation's name and loop flag.
        trace_.write("pause", TraceWriter::members("{s:o,s:i}", "node", TraceWriter::text(event.node), "frame", event.frame));
    });
}

void TraceRecorder::watchPlatform() {
    // This opener only records the address; it opens nothing itself.
    engine::setUrlOpener([this](const std::string& url) { trace_.write("url", TraceWriter::members("{s:o}", "url", TraceWriter::text(url))); });
    engine::webClient().setObserver([this](const engine::WebRequest& request) {
        trace_.write("request", TraceWriter::members("{s:o,s:o,s:f}", "url", TraceWriter::text(request.url), "tag",
                                          TraceWriter::text(request.tag), "timeout",
                                          double(request.connectTimeoutSeconds)));
    });
    engine::setCaptureObserver([this](const std::string& fileName, bool succeeded) {
        trace_.write("capture", TraceWriter::members("{s:o,s:b}", "file", TraceWriter::text(fileName), "ok", succeeded));
    });
}

std::string screenClassName(const engine::Node& scene) {
    const auto& children = scene.children();
    // An empty scene has no front child to ask, so it stands in for its own screen.
    const engine::Node& screen = children.empty() ? scene : *children.front();
    return std::string(screen.className());
}

}  // namespace script
