/*
 * Drives HostCards the way a frame loop would: each test hands update() a HostView snapshot and a
 * time in seconds, then reads what is shown or sends a click or the back key. A true result from
 * press() or back() means a card took the input, and false leaves it to the game. HostCards keeps
 * state between updates, so several tests depend on the order of their calls. The box functions
 * are static and work from the window size alone, which is why the same size goes to them and to
 * press().
 */
#include "desktop/HostCards.h"

#include <gtest/gtest.h>

namespace {

using desktop::HostCards;
using desktop::HostView;
using desktop::PixelBox;

// One window size for both the boxes and press(): a centre computed for another size could miss
// the button.
constexpr int width = 960;
constexpr int height = 640;

/// The centre of a box, where a click surely lands on it.
struct Point {
    int x, y;
};
// Whole-number halves round down, so a box 5 wide is hit at offset 2, still inside it.
Point centreOf(const PixelBox& box) { return {box.x + box.width / 2, box.y + box.height / 2}; }

// The request count is a running total, not a flag. A test asks for a further interstitial by
// passing a higher number.
HostView withInterstitials(std::size_t requests) {
    HostView view;
    view.interstitialRequests = requests;
    return view;
}

TEST(HostCards, AnInterstitialStaysUntilItsCloseButtonIsClicked) {
    HostCards cards;
    cards.update(withInterstitials(1), 1);
    ASSERT_TRUE(cards.interstitialOpen());
    EXPECT_TRUE(cards.blocksGame());
    // Elsewhere on the card or beside it: taken by the card, which stays.
    for (Point point : {centreOf(HostCards::interstitialBox(width, height)), Point{5, 5}}) {
        EXPECT_TRUE(cards.press(point.x, point.y, width, height));
        EXPECT_TRUE(cards.interstitialOpen());
    }
    // The same total 29 seconds later neither closes the card nor counts as a new request, so time
    // alone does not end an interstitial.
    cards.update(withInterstitials(1), 30);
    EXPECT_TRUE(cards.interstitialOpen());
    Point close = centreOf(HostCards::closeButtonBox(width, height));
    EXPECT_TRUE(cards.press(close.x, close.y, width, height));
    EXPECT_FALSE(cards.interstitialOpen());
    EXPECT_FALSE(cards.blocksGame());
    // A click now is the game's.
    EXPECT_FALSE(cards.press(close.x, close.y, width, height));
}

TEST(HostCards, OnlyANewRequestOpensAnotherInterstitial) {
    HostCards cards;
    // The total jumps from 0 to 2 in one update, yet a single back() clears it: two requests seen
    // together open one card, and the repeated 2 below opens none.
    cards.update(withInterstitials(2), 1);
    EXPECT_TRUE(cards.back());
    cards.update(withInterstitials(2), 2);
    EXPECT_FALSE(cards.interstitialOpen());
    cards.update(withInterstitials(3), 3);
    EXPECT_TRUE(cards.interstitialOpen());
}

TEST(HostCards, TheBackKeyClosesTheInterstitialAndIsTheGamesOtherwise) {
    HostCards cards;
    EXPECT_FALSE(cards.back());
    cards.update(withInterstitials(1), 1);
    EXPECT_TRUE(cards.back());
    EXPECT_FALSE(cards.interstitialOpen());
    EXPECT_FALSE(cards.back());
}

TEST(HostCards, AVideoCoversTheGameWhileItPlaysCountingDownWholeSeconds) {
    struct Case {
        double secondsLeft;
        int countdown;
    };
    // The countdown rounds up, so 2.999 and 2.001 both show 3 while exactly 2 shows 2. With 0
    // seconds left the video still counts as playing and shows 1, which keeps 0 for the state
    // without a video.
    const Case cases[] = {{3, 3}, {2.999, 3}, {2.001, 3}, {2, 2}, {0.4, 1}, {0, 1}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.secondsLeft);
        HostCards cards;
        HostView view;
        view.videoPlaying = true;
        view.videoSecondsLeft = test.secondsLeft;
        cards.update(view, 1);
        EXPECT_TRUE(cards.videoShown());
        EXPECT_TRUE(cards.blocksGame());
        EXPECT_EQ(cards.videoCountdown(), test.countdown);
        // Clicks are swallowed, even on the interstitial's close button's place.
        Point close = centreOf(HostCards::closeButtonBox(width, height));
        // No interstitial was requested here, so the true result can come only from the video.
        EXPECT_TRUE(cards.press(close.x, close.y, width, height));
        // A default view has no video playing, and that alone ends the cover and sets the
        // countdown back to 0.
        cards.update(HostView{}, 2);
        EXPECT_FALSE(cards.blocksGame());
        EXPECT_EQ(cards.videoCountdown(), 0);
    }
}

TEST(HostCards, AVideoOverAnInterstitialTakesEveryClickAndTheBackKey) {
    HostCards cards;
    HostView view = withInterstitials(1);
    view.videoPlaying = true;
    view.videoSecondsLeft = 2;
    cards.update(view, 1);
    Point close = centreOf(HostCards::closeButtonBox(width, height));
    // The click is on the close button's place and counts as taken, but the video takes it: the
    // interstitial beneath must still be open after this and after back().
    EXPECT_TRUE(cards.press(close.x, close.y, width, height));
    EXPECT_TRUE(cards.back());
    EXPECT_TRUE(cards.interstitialOpen());
    view.videoPlaying = false;
    // The request total is still 1, so the card closed below is the one that waited under the
    // video, not a new one.
    cards.update(view, 4);
    EXPECT_TRUE(cards.press(close.x, close.y, width, height));
    EXPECT_FALSE(cards.interstitialOpen());
}

TEST(HostCards, ASavedPhotoIsNoticedForAFewSeconds) {
    HostCards cards;
    HostView view;
    cards.update(view, 10);
    EXPECT_FALSE(cards.photoNotice());
    view.lastSavedPhotoPath = "/w/gallery/photo_0001.png";
    // The time is unchanged and only the path differs, so it is the change of path that starts the
    // notice, at second 10.
    cards.update(view, 10);
    EXPECT_EQ(cards.photoNotice(), "/w/gallery/photo_0001.png");
    EXPECT_FALSE(cards.blocksGame());
    cards.update(view, 10 + HostCards::photoNoticeSeconds - 0.1);
    EXPECT_TRUE(cards.photoNotice());
    // The notice lasts from its start up to but not including start + photoNoticeSeconds: it shows
    // 0.1 seconds before that moment and is gone exactly on it.
    cards.update(view, 10 + HostCards::photoNoticeSeconds);
    EXPECT_FALSE(cards.photoNotice());
    view.lastSavedPhotoPath = "/w/gallery/photo_0002.png";
    cards.update(view, 20);
    EXPECT_EQ(cards.photoNotice(), "/w/gallery/photo_0002.png");
}

TEST(HostCards, APhotoThatWasNotSavedIsNoticedWithTheReasonAndNotAsSaved) {
    HostCards cards;
    HostView view;
    view.lastSavedPhotoPath = "/w/gallery/photo_0001.png";
    view.photoSaveAttempts = 1;
    cards.update(view, 10);
    // A failed save leaves lastSavedPhotoPath as it was. The higher attempt count together with
    // the problem text is what marks it, and the old path must not be announced again.
    view.photoSaveAttempts = 2;
    view.lastPhotoProblem = "gallery/photo_0002.png not copied: writing: No space left on device";
    cards.update(view, 11);
    EXPECT_FALSE(cards.photoNotice());
    EXPECT_EQ(cards.photoProblemNotice(), view.lastPhotoProblem);
    cards.update(view, 11 + HostCards::photoNoticeSeconds);
    EXPECT_FALSE(cards.photoProblemNotice());
}

TEST(HostCards, TheFirstWriteProblemStaysShown) {
    HostCards cards;
    EXPECT_EQ(cards.writeProblem(), "");
    cards.reportWriteProblem("The trace is not being saved: No space left on device");
    cards.reportWriteProblem("The recording is not being saved: No space left on device");
    // Neither the second report nor a very late update replaces the first text, so this message
    // does not expire as the photo notices do.
    cards.update(HostView{}, 1000);
    EXPECT_EQ(cards.writeProblem(), "The trace is not being saved: No space left on device");
}

TEST(HostCards, TheBannerIsAStripAcrossTheTopOfTheReportedHeight) {
    struct Case {
        bool shown;
        int reportedHeight;
        PixelBox box;
    };
    const Case cases[] = {
        {true, 100, {0, 0, width, 100}},
        {true, 0, {0, 0, width, 0}},
        {true, 5000, {0, 0, width, height}},
        {false, 100, {}},
    };
    // The reported height is cut to the window, so 5000 becomes 640, and a shown banner of height
    // 0 keeps its full width. A hidden banner gives an empty box even though 100 was reported.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.reportedHeight);
        HostCards cards;
        HostView view;
        view.bannerShown = test.shown;
        view.bannerHeightPixels = test.reportedHeight;
        cards.update(view, 1);
        EXPECT_EQ(cards.bannerShown(), test.shown);
        EXPECT_EQ(cards.bannerBox(width, height), test.box);
        EXPECT_FALSE(cards.blocksGame());
    }
}

TEST(HostCards, CardsLieInsideTheWindowWhateverItsSize) {
    for (auto [windowWidth, windowHeight] : {std::pair{960, 640}, {320, 200}, {2560, 1440}}) {
        SCOPED_TRACE(testing::Message() << windowWidth << "x" << windowHeight);
        PixelBox window{0, 0, windowWidth, windowHeight};
        PixelBox card = HostCards::interstitialBox(windowWidth, windowHeight);
        PixelBox close = HostCards::closeButtonBox(windowWidth, windowHeight);
        for (const PixelBox& box : {card, close, HostCards::videoBox(windowWidth, windowHeight),
                                    HostCards::noticeBox(windowWidth, windowHeight)}) {
            // The second corner is x + width, y + height, one step past the last pixel. A box that
            // ends exactly on the window's edge passes only if contains() counts that edge as
            // inside.
            EXPECT_TRUE(window.contains(box.x, box.y) && window.contains(box.x + box.width, box.y + box.height));
        }
        EXPECT_TRUE(card.contains(close.x, close.y) && card.contains(close.x + close.width, close.y + close.height));
    }
}

}  // namespace
