/*
 * Decides which host cards are up, where they lie and which clicks or back presses they take; it
 * draws nothing. The simulator's state is copied into a HostView, and update compares that with
 * the view kept from the call before to find new interstitials, saved photos and failures. The
 * queries and the input methods then answer from the kept state. Boxes are worked out from the
 * output size passed in, so drawing and hit testing agree only when both use the same size.
 */
#include "desktop/HostCards.h"

#include <algorithm>
#include <cmath>

#include "host/HostSimulator.h"

namespace desktop {
namespace {

/// Shares of the output the cards take.
constexpr double interstitialShare = 0.7;
constexpr double videoWidthShare = 0.5;
constexpr double videoHeightShare = 0.35;
constexpr double noticeWidthShare = 0.7;
/// Fixed sizes (pixels).
constexpr int closeButtonSide = 44;
constexpr int closeButtonMargin = 12;
constexpr int noticeHeight = 44;
constexpr int noticeBottomMargin = 24;
constexpr int noticeGap = 8;
/// Sums of frame intervals are inexact: 2.000000001 s left still counts as 2.
constexpr double timeTolerance = 1e-9;

PixelBox centred(int width, int height, double widthShare, double heightShare) {
    int boxWidth = static_cast<int>(std::lround(width * widthShare));
    int boxHeight = static_cast<int>(std::lround(height * heightShare));
    return {(width - boxWidth) / 2, (height - boxHeight) / 2, boxWidth, boxHeight};
}

}  // namespace

HostView viewOf(const host::HostSimulator& simulator) {
    HostView view;
    view.bannerShown = simulator.bannerShown();
    view.bannerHeightPixels = simulator.bannerHeight();
    view.videoPlaying = simulator.videoPlaying();
    view.videoSecondsLeft = simulator.videoSecondsLeft();
    view.interstitialRequests = simulator.interstitialRequests().size();
    view.lastSavedPhotoPath = simulator.lastSavedPhotoPath();
    view.photoSaveAttempts = simulator.photoSaveAttempts();
    view.lastPhotoProblem = simulator.lastPhotoProblem();
    return view;
}

void HostCards::update(const HostView& view, double nowSeconds) {
    now_ = nowSeconds;
    // Several requests between two updates open a single card. A closed card stays closed until
    // the count grows again.
    if (view.interstitialRequests > interstitialsSeen_) interstitialOpen_ = true;
    interstitialsSeen_ = view.interstitialRequests;
    if (!view.lastSavedPhotoPath.empty() && view.lastSavedPhotoPath != view_.lastSavedPhotoPath) {
        noticedPhoto_ = view.lastSavedPhotoPath;
        // Both photo notices share one place and one end time, so each clears the other.
        noticedPhotoProblem_.clear();
        noticeEndsAt_ = nowSeconds + photoNoticeSeconds;
    }
    // Attempts are compared, not texts, so the same problem twice in a row is noticed twice.
    if (view.photoSaveAttempts > view_.photoSaveAttempts && !view.lastPhotoProblem.empty()) {
        noticedPhotoProblem_ = view.lastPhotoProblem;
        noticedPhoto_.clear();
        noticeEndsAt_ = nowSeconds + photoNoticeSeconds;
    }
    // Stored last, because the comparisons above need the previous view.
    view_ = view;
}

int HostCards::videoCountdown() const {
    if (!view_.videoPlaying) return 0;
    // With 2.3 s left this gives 3. At 0 s it still gives 1, so a result of 0 means that no video
    // plays.
    return std::max(1, static_cast<int>(std::ceil(view_.videoSecondsLeft - timeTolerance)));
}

std::optional<std::string> HostCards::photoNotice() const {
    // The text is not cleared when its time is up; the end time alone hides it.
    if (noticedPhoto_.empty() || now_ >= noticeEndsAt_) return std::nullopt;
    return noticedPhoto_;
}

std::optional<std::string> HostCards::photoProblemNotice() const {
    if (noticedPhotoProblem_.empty() || now_ >= noticeEndsAt_) return std::nullopt;
    return noticedPhotoProblem_;
}

void HostCards::reportWriteProblem(const std::string& problem) {
    if (writeProblem_.empty()) writeProblem_ = problem;
}

bool HostCards::press(int pointX, int pointY, int width, int height) {
    // The video lies over everything: nothing below it can be clicked.
    if (view_.videoPlaying) return true;
    if (interstitialOpen_ && closeButtonBox(width, height).contains(pointX, pointY)) {
        interstitialOpen_ = false;
        return true;
    }
    // A click beside the close button is taken too, but closes nothing.
    return blocksGame();
}

bool HostCards::back() {
    if (!blocksGame()) return false;
    // A rewarded video cannot be left early.
    if (!view_.videoPlaying) interstitialOpen_ = false;
    return true;
}

PixelBox HostCards::bannerBox(int width, int height) const {
    if (!view_.bannerShown) return {};
    // The strip never grows past the output; std::clamp needs a height that is not negative.
    return {0, 0, width, std::clamp(view_.bannerHeightPixels, 0, height)};
}

PixelBox HostCards::interstitialBox(int width, int height) {
    return centred(width, height, interstitialShare, interstitialShare);
}

PixelBox HostCards::closeButtonBox(int width, int height) {
    PixelBox card = interstitialBox(width, height);
    // On 960 x 640 the card is 672 x 448 at (144, 96), so the button's corner is at (760, 108).
    return {card.x + card.width - closeButtonMargin - closeButtonSide, card.y + closeButtonMargin, closeButtonSide,
            closeButtonSide};
}

PixelBox HostCards::videoBox(int width, int height) { return centred(width, height, videoWidthShare, videoHeightShare); }

PixelBox HostCards::noticeBox(int width, int height) {
    int boxWidth = static_cast<int>(std::lround(width * noticeWidthShare));
    return {(width - boxWidth) / 2, height - noticeBottomMargin - noticeHeight, boxWidth, noticeHeight};
}

PixelBox HostCards::writeProblemBox(int width, int height) {
    PixelBox notice = noticeBox(width, height);
    // One notice higher plus the gap, so both can show at once: on a height of 640 the photo
    // notice starts at 572 and this one at 520.
    notice.y -= noticeHeight + noticeGap;
    return notice;
}

}  // namespace desktop
