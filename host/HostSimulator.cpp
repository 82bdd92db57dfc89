/*
 * Answers the game's JSON messages with the replies, settings flag and photo files a phone host
 * would give. A text enters through `receive`, which picks a handler by the message name; handlers
 * change state at once, but put their replies into a queue. `advance` moves the game clock and
 * runs that queue in order of due time, and an answer may queue the next one, as the end of a
 * video does for its reload. Until `start` has been called no video is ready, so a request to play
 * one only clears the playing flag.
 */
#include "host/HostSimulator.h"

#include <jansson.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "bridge/HostMessages.h"
#include "bridge/SettingsKeys.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PngCheck.h"
#include "engine/storage/SettingsAccess.h"
#include "host/PhotoGallery.h"

namespace host {
namespace {

// The picture the game captures into its writable folder before it asks for "savePhoto".
constexpr const char* captureFileName = "GalleryImageName.png";
constexpr const char* galleryFolderName = "gallery";

// Answers due within this much of a frame's end count as due: sums of 1/30 s frames are inexact.
constexpr double timeTolerance = 1e-9;

// Gives back one reference, so a `JsonPointer` may hold only values the caller owns. What
// `json_object_get` returns is borrowed and must stay a plain pointer, or it would be released
// twice.
struct JsonRelease {
    void operator()(json_t* value) const { json_decref(value); }
};
using JsonPointer = std::unique_ptr<json_t, JsonRelease>;

// The envelope takes over the reference to each value set with `json_object_set_new`, `params`
// included, so releasing the envelope frees the whole tree. The text from `json_dumps` is a
// separate allocation and is freed by hand.
std::string messageText(const char* name, const std::string& bundleId) {
    JsonPointer envelope(json_object());
    json_object_set_new(envelope.get(), host_messages::nameMember, json_string(name));
    json_t* params = json_object();
    json_object_set_new(params, host_messages::bundleIdMember, json_stringn(bundleId.data(), bundleId.size()));
    json_object_set_new(envelope.get(), host_messages::paramsMember, params);
    char* text = json_dumps(envelope.get(), JSON_COMPACT | JSON_ENSURE_ASCII);
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

// Malformed text needs no check of its own: the parser then returns null, the lookup in null gives
// null, and null is not a string, so the result is "". The name is copied because it lives only as
// long as `root`.
std::string nameOfMessage(const std::string& text) {
    JsonPointer root(json_loadb(text.data(), text.size(), 0, nullptr));
    const json_t* name = json_object_get(root.get(), host_messages::nameMember);
    if (!json_is_string(name)) return "";
    return std::string(json_string_value(name), json_string_length(name));
}

// A photo's path below the writable folder, for the log: traces of runs in different folders (a
// recording and its replay, two temporary folders) then compare equal.
std::string galleryEntry(const std::filesystem::path& photo) {
    return (std::filesystem::path(galleryFolderName) / photo.filename()).string();
}

}  // namespace

HostSimulator::HostSimulator(engine::InProcessHostRuntime& runtime, Delivery deliver, std::string writableFolder,
                             HostSimulatorSettings settings)
    : runtime_(runtime), deliver_(std::move(deliver)), writableFolder_(std::move(writableFolder)),
      settings_(settings) {
    runtime_.registerMethod(host_messages::hostClassName, host_messages::receiveMethodName,
                            [this](const std::string& text) { receive(text); });
}

HostSimulator::~HostSimulator() {
    runtime_.unregisterMethod(host_messages::hostClassName, host_messages::receiveMethodName);
}

void HostSimulator::start() {
    videoLoaded_ = true;
    deliverMessage(host_messages::returnFromUnity, std::to_string(host_messages::videoLoadedCode));
}

void HostSimulator::advance(double seconds) {
    // A negative time counts as zero. Even `advance(0)` runs the answers that are already due,
    // such as those queued without a delay.
    double until = now_ + std::max(seconds, 0.0);
    for (;;) {
        // The queue is unsorted, so each round searches it anew and also finds answers added by
        // the previous one. Equal due times are settled by the order of queuing.
        auto next = std::min_element(scheduled_.begin(), scheduled_.end(), [](const auto& left, const auto& right) {
            return left.dueAt != right.dueAt ? left.dueAt < right.dueAt : left.order < right.order;
        });
        if (next == scheduled_.end() || next->dueAt > until + timeTolerance) break;
        // Taken out of the queue before it runs: the answer may queue another, and the vector's
        // growth would invalidate `next`.
        std::function<void()> answer = std::move(next->answer);
        // The clock stands at the answer's due time while it runs, so follow-up delays count from
        // there. With the default settings, a video begun at 0 ends at 3 and the next is ready at
        // 4, even within a single `advance(10)`.
        now_ = std::max(now_, next->dueAt);
        scheduled_.erase(next);
        answer();  // may schedule more answers
    }
    now_ = until;
}

double HostSimulator::videoSecondsLeft() const { return videoPlaying_ ? std::max(videoEndsAt_ - now_, 0.0) : 0; }

void HostSimulator::receive(const std::string& text) {
    std::string name = nameOfMessage(text);
    if (name == host_messages::loadAdMobBanner) {
        requestBanner();
    } else if (name == host_messages::showAd) {
        bannerVisible_ = true;
    } else if (name == host_messages::hideAd) {
        bannerVisible_ = false;
    } else if (name == host_messages::callUnityAd10) {
        playVideo();
    } else if (name == host_messages::loadAdMobInterstitial || name == host_messages::requestAdMobInterstitial ||
               name == host_messages::loadAdMobInterstitialPro) {
        openInterstitial(name);
    } else if (name == host_messages::savePhoto) {
        savePhoto();
    } else {
        engine::logWarning("host simulator: message not understood: %s", text.c_str());
    }
}

void HostSimulator::schedule(double delaySeconds, std::function<void()> answer) {
    scheduled_.push_back({now_ + std::max(delaySeconds, 0.0), nextOrder_++, std::move(answer)});
}

void HostSimulator::deliverMessage(const char* name, const std::string& bundleId) {
    if (deliver_) deliver_(messageText(name, bundleId));
}

// Requests made while one is pending share its answer; a request after that is answered again.
// Visibility is kept apart, so a banner hidden before it has loaded stays hidden afterwards.
void HostSimulator::requestBanner() {
    if (bannerRequested_) return;
    bannerRequested_ = true;
    schedule(settings_.bannerDelaySeconds, [this] {
        bannerRequested_ = false;
        bannerLoaded_ = true;
        deliverMessage(host_messages::returnFromBanner, std::to_string(settings_.bannerHeight));
    });
}

void HostSimulator::playVideo() {
    if (videoPlaying_) return;
    if (!videoLoaded_) {
        // The show fails; the game waits for this flag to resume.
        engine::log("host simulator: no rewarded video ready");
        schedule(0, [] { engine::settingsStore().setBool(settings_keys::isUnityPlaying, false); });
        return;
    }
    videoLoaded_ = false;
    videoPlaying_ = true;
    videoEndsAt_ = now_ + settings_.videoSeconds;
    // The ready video is used up until the next one has loaded.
    schedule(0, [this] {
        deliverMessage(host_messages::returnFromUnity, std::to_string(host_messages::videoUnloadedCode));
    });
    // Queued after the unloaded message, so that the end of the video still comes second when its
    // length is zero.
    schedule(settings_.videoSeconds, [this] { finishVideo(); });
}

// The next video loads only after the reload time; a request to play before then takes the path
// for no video ready. The game gets the stage message before the playing flag falls.
void HostSimulator::finishVideo() {
    videoPlaying_ = false;
    deliverMessage(host_messages::returnFromUnity, std::to_string(host_messages::stageVideoCode));
    engine::settingsStore().setBool(settings_keys::isUnityPlaying, false);
    schedule(settings_.videoReloadSeconds, [this] {
        videoLoaded_ = true;
        deliverMessage(host_messages::returnFromUnity, std::to_string(host_messages::videoLoadedCode));
    });
}

// Nothing is queued for the closing: being open is a comparison with the clock. A new request
// restarts the time, so with 2 s, requests at 0 and 1 keep it open until 3.
void HostSimulator::openInterstitial(std::string_view name) {
    interstitialRequests_.emplace_back(name);
    interstitialClosesAt_ = now_ + settings_.interstitialSeconds;
}

// Works within the game's call and sends no reply; the outcome is kept in the members and the log.
// A failure leaves the path of the last saved photo as it was.
void HostSimulator::savePhoto() {
    ++photoSaveAttempts_;
    lastPhotoProblem_.clear();
    std::filesystem::path folder(writableFolder_);
    std::filesystem::path capture = folder / captureFileName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(capture, error)) {
        failPhotoSave(std::string("no capture file ") + captureFileName);
        return;
    }
    // Only a whole picture is worth a place in the gallery: a cut capture is not copied.
    std::optional<std::string> picture = engine::FileUtils::readFile(capture.string());
    if (!picture || !engine::checkedPngSize(*picture)) {
        failPhotoSave(std::string("the capture file ") + captureFileName + " is not a whole picture");
        return;
    }
    // A copy that cannot be read back gives an empty optional, which differs from the picture and
    // so fails the check too.
    auto readsBackAsTheCapture = [&picture](const std::string& writtenPath) -> std::optional<std::string> {
        if (engine::FileUtils::readFile(writtenPath) != picture) return std::string("the copy differs from the capture");
        return std::nullopt;
    };
    GallerySave saved = saveIntoGallery(folder / galleryFolderName, *picture, readsBackAsTheCapture);
    if (!saved.problem.empty()) {
        failPhotoSave(saved.problem);
        return;
    }
    lastSavedPhotoPath_ = saved.photo.string();
    engine::log("host simulator: savePhoto: saved %s", galleryEntry(saved.photo).c_str());
}

void HostSimulator::failPhotoSave(const std::string& problem) {
    lastPhotoProblem_ = problem;
    engine::logWarning("host simulator: savePhoto: %s", problem.c_str());
}

}  // namespace host
