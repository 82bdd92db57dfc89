#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace host {
class HostSimulator;
}

namespace desktop {

/// What the host shows at one moment, as a phone would show it.
struct HostView {
    /// Whether the banner is loaded and not hidden.
    bool bannerShown = false;
    /// The banner's height as the host reported it (device pixels, here window pixels).
    int bannerHeightPixels = 0;
    /// Whether a rewarded video is on screen.
    bool videoPlaying = false;
    /// Seconds of game time until the video ends.
    double videoSecondsLeft = 0;
    /// Interstitials asked for since the host started.
    std::size_t interstitialRequests = 0;
    /// The gallery file of the last saved photo ("" before the first).
    std::string lastSavedPhotoPath;
    /// How many times the game asked for a photo to be saved.
    int photoSaveAttempts = 0;
    /// Why the last photo asked for was not saved ("" when it was).
    std::string lastPhotoProblem;
};

/// The view of the simulated host now.
HostView viewOf(const host::HostSimulator& simulator);

/// A rectangle of window pixels, from the top-left corner, y down.
struct PixelBox {
    /// Top-left corner and size (pixels).
    int x = 0, y = 0, width = 0, height = 0;
    /// Edges count as inside.
    bool contains(int pointX, int pointY) const {
        return width > 0 && height > 0 && pointX >= x && pointX <= x + width && pointY >= y && pointY <= y + height;
    }
    /// Same place and size.
    bool operator==(const PixelBox&) const = default;
};

/// The cards the host puts over the game, and what a click on them does. An interstitial card opens
/// for each new interstitial request and stays until the player clicks its close button; the
/// video card shows while the host plays a video, counting down; a notice shows for a while after
/// a photo was saved or could not be; a write problem of the front end stays shown. While the interstitial or the video card is up, clicks do not reach the game.
class HostCards {
public:
    /// Takes in the host's view at `nowSeconds` of game time.
    void update(const HostView& view, double nowSeconds);

    /// Whether the banner strip shows.
    bool bannerShown() const { return view_.bannerShown; }
    /// Banner height (window pixels).
    int bannerHeightPixels() const { return view_.bannerHeightPixels; }
    /// Whether the interstitial card shows.
    bool interstitialOpen() const { return interstitialOpen_; }
    /// Whether the video card shows.
    bool videoShown() const { return view_.videoPlaying; }
    /// Whole seconds left of the video, rounded up (at least 1 while it plays).
    int videoCountdown() const;
    /// The saved photo's path while its notice shows.
    std::optional<std::string> photoNotice() const;
    /// Why the photo asked for last was not saved, while its notice shows.
    std::optional<std::string> photoProblemNotice() const;
    /// Shows `problem` (a file the front end cannot write) until the end; the first one stays.
    void reportWriteProblem(const std::string& problem);
    /// The write problem reported first ("" when none).
    const std::string& writeProblem() const { return writeProblem_; }
    /// Whether a card covers the game, so that clicks must not reach it.
    bool blocksGame() const { return interstitialOpen_ || view_.videoPlaying; }

    /// A mouse press at window pixels (`pointX`, `pointY`) on an output of `width` x `height`
    /// pixels: closes the interstitial when on its close button. True when a card took the click.
    bool press(int pointX, int pointY, int width, int height);
    /// The back key while a card is up: closes the interstitial, as a phone's back button closes an
    /// advertisement, unless a video plays over it. True when a card took the key.
    bool back();

    /// Everything the cards show, to tell whether they must be drawn again.
    struct Look {
        bool banner = false;
        int bannerHeightPixels = 0;
        bool interstitial = false;
        int videoCountdown = 0;
        std::optional<std::string> photoNotice;
        std::optional<std::string> photoProblemNotice;
        std::string writeProblem;
        /// Same cards, same text.
        bool operator==(const Look&) const = default;
    };
    /// What the cards show now.
    Look look() const {
        return {bannerShown(),  bannerHeightPixels(),  interstitialOpen(),
                videoCountdown(), photoNotice(), photoProblemNotice(), writeProblem()};
    }

    /// Seconds of game time a photo notice stays.
    static constexpr double photoNoticeSeconds = 3;

    /// Where the banner strip is drawn on an output of `width` x `height` pixels.
    PixelBox bannerBox(int width, int height) const;
    /// Where the interstitial card is drawn.
    static PixelBox interstitialBox(int width, int height);
    /// Where the interstitial's close button is drawn.
    static PixelBox closeButtonBox(int width, int height);
    /// Where the video card is drawn.
    static PixelBox videoBox(int width, int height);
    /// Where the photo notice is drawn.
    static PixelBox noticeBox(int width, int height);
    /// Where the write problem is drawn.
    static PixelBox writeProblemBox(int width, int height);

private:
    HostView view_;
    std::size_t interstitialsSeen_ = 0;
    bool interstitialOpen_ = false;
    std::string noticedPhoto_;
    std::string noticedPhotoProblem_;
    std::string writeProblem_;
    double noticeEndsAt_ = 0;
    double now_ = 0;
};

}  // namespace desktop
