#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/HostRuntime.h"

namespace host {

/// Timings and sizes of the simulated host.
struct HostSimulatorSettings {
    /// Height of the banner the host reports (device pixels).
    int bannerHeight = 100;
    /// Time from a banner request to the host's answer (seconds of game time).
    double bannerDelaySeconds = 0.5;
    /// Length of a rewarded video (seconds of game time).
    double videoSeconds = 3;
    /// Time from the end of a video to the next video being ready (seconds of game time).
    double videoReloadSeconds = 1;
    /// Time an interstitial stays on screen (seconds of game time).
    double interstitialSeconds = 2;
};

/// Plays the phone's host application: receives the game's messages through an in-process host
/// runtime and answers as the host would, only through the delivery function (the game's native
/// entry) and the settings store. Answers are never given inside the game's call, but at the next
/// `advance` at the earliest, as from the host's own thread. Time passes only through `advance`;
/// main thread only.
class HostSimulator {
public:
    /// Receives one host text, as the game's native entry does.
    using Delivery = std::function<void(const std::string& text)>;

    /// Registers in `runtime` as the host class's receiving method. `writableFolder` is the game's
    /// writable folder (ending in '/'), where the capture file is and the gallery is kept.
    HostSimulator(engine::InProcessHostRuntime& runtime, Delivery deliver, std::string writableFolder,
                  HostSimulatorSettings settings = {});
    /// Unregisters from the runtime.
    ~HostSimulator();
    /// Not copyable: the runtime holds a handler bound to this object.
    HostSimulator(const HostSimulator&) = delete;
    /// Not copyable: the runtime holds a handler bound to this object.
    HostSimulator& operator=(const HostSimulator&) = delete;

    /// The host has started: a rewarded video is ready, and the game is told so.
    void start();
    /// Lets `seconds` of game time pass; answers that fall due are delivered in order.
    void advance(double seconds);

    /// Receives one text of the game (what the host's receiving method is given).
    void receive(const std::string& text);

    /// Whether the banner is loaded and not hidden.
    bool bannerShown() const { return bannerLoaded_ && bannerVisible_; }
    /// Height of the banner (device pixels).
    int bannerHeight() const { return settings_.bannerHeight; }
    /// Whether a rewarded video is ready to be played.
    bool videoLoaded() const { return videoLoaded_; }
    /// Whether a rewarded video is on screen.
    bool videoPlaying() const { return videoPlaying_; }
    /// Seconds of game time until the video on screen ends (0 when none plays).
    double videoSecondsLeft() const;
    /// Whether an interstitial is on screen.
    bool interstitialOpen() const { return now_ < interstitialClosesAt_; }
    /// The interstitial requests received, by message name, in order.
    const std::vector<std::string>& interstitialRequests() const { return interstitialRequests_; }
    /// Path of the last photo copied to the gallery ("" before the first).
    const std::string& lastSavedPhotoPath() const { return lastSavedPhotoPath_; }
    /// How many times the game asked for a photo to be saved.
    int photoSaveAttempts() const { return photoSaveAttempts_; }
    /// Why the last photo asked for was not saved ("" when it was, or before the first).
    const std::string& lastPhotoProblem() const { return lastPhotoProblem_; }
    /// Seconds of game time since the simulator was made.
    double now() const { return now_; }

private:
    struct ScheduledAnswer {
        double dueAt;
        std::uint64_t order;
        std::function<void()> answer;
    };

    void schedule(double delaySeconds, std::function<void()> answer);
    void deliverMessage(const char* name, const std::string& bundleId);

    void requestBanner();
    void playVideo();
    void finishVideo();
    void openInterstitial(std::string_view name);
    void savePhoto();
    void failPhotoSave(const std::string& problem);

    engine::InProcessHostRuntime& runtime_;
    Delivery deliver_;
    std::string writableFolder_;
    HostSimulatorSettings settings_;

    double now_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::vector<ScheduledAnswer> scheduled_;

    bool bannerRequested_ = false;
    bool bannerLoaded_ = false;
    bool bannerVisible_ = true;
    bool videoLoaded_ = false;
    bool videoPlaying_ = false;
    double videoEndsAt_ = 0;
    double interstitialClosesAt_ = 0;
    std::vector<std::string> interstitialRequests_;
    std::string lastSavedPhotoPath_;
    int photoSaveAttempts_ = 0;
    std::string lastPhotoProblem_;
};

}  // namespace host
