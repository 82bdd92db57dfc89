/*
 * Checks how a layer is squeezed vertically to make room for a banner, and which texts are sent to
 * the host meanwhile. A table row gives the stored banner state and the screen size; the fixture
 * stores it, a test calls setSceneScale or loadBannerAd, and expectSqueezed compares the layer,
 * the sent texts and the recorded layer with the row. The remaining tests cover repeated squeezes,
 * a changed height and the scale setters. The layer and screen outlive a row, so they are reset
 * before the next one.
 */
#include "bridge/loadBanner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/bridge/BridgeTest.h"

namespace bridge::test {
namespace {

// The sent texts are compared as whole strings, so key order and spacing count too.
const std::string showAdText = R"({"calling_method_name":"showAd"})";
const std::string bannerRequestText =
    R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})";

// Marks a layer's scale and anchor so that a test sees whether the squeeze touched them.
constexpr float untouchedScaleX = 0.5f;
constexpr float untouchedScaleY = 0.75f;
const engine::Vec2 untouchedAnchor{0.25f, 0.5f};

struct SqueezeCase {
    const char* behaviour;
    std::optional<bool> bannerHeightKnown;  // "scaleY"; nothing: never written
    std::optional<bool> bannerAllowed;
    std::optional<int> bannerHeight;  // "adData"
    engine::Size screen;              // device pixels
    std::vector<std::string> sent;
    std::optional<float> scaleY;  // nothing: the layer is left as it was
    bool recordsLayer;
};

// The expected scale is 1 - banner height / screen height: 100 pixels on 640 give 0.84375. Heights
// that would leave nothing, or are negative, give 1 instead. Tests below pick the full HD row by
// its index 2, so a row inserted before it changes what they run.
const std::vector<SqueezeCase> squeezeCases = {
    {"no height and banners not allowed: nothing", std::nullopt, std::nullopt, std::nullopt, {960, 640}, {},
     std::nullopt, false},
    {"no height, banners allowed: the banner is requested", false, true, std::nullopt, {960, 640},
     {bannerRequestText}, std::nullopt, true},
    {"full HD screen, 150-pixel banner", true, false, 150, {1920, 1080}, {showAdText}, 1 - 150 / 1080.0f, false},
    {"design-sized screen, 100-pixel banner", true, true, 100, {960, 640}, {showAdText}, 0.84375f, false},
    {"banner height 0: unchanged scale, the banner still shown", true, false, 0, {1920, 1080}, {showAdText}, 1.0f,
     false},
    {"height known but never written: as 0", true, false, std::nullopt, {1920, 1080}, {showAdText}, 1.0f, false},
    {"window without height: scale 1", true, false, 150, {0, 0}, {showAdText}, 1.0f, false},
    // A stored height that leaves no screen is not applied.
    {"banner as high as the screen: scale 1", true, false, 640, {960, 640}, {showAdText}, 1.0f, false},
    {"banner higher than the screen: scale 1", true, false, 5000, {960, 640}, {showAdText}, 1.0f, false},
    {"negative banner height: scale 1", true, false, -2147483647 - 1, {960, 640}, {showAdText}, 1.0f, false},
};

class BannerSqueezeTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        markTarget();
    }

    void markTarget() {
        target_.setScale(untouchedScaleX, untouchedScaleY);
        target_.setAnchorPoint(untouchedAnchor);
        screen_.bannerLayer = nullptr;
    }

    // A new launch with the row's stored banner state.
    void store(const SqueezeCase& row) {
        useFreshStore();
        // An earlier row may have left the layer squeezed and anchored at (0, 0), which would hide
        // whether this row touched it.
        markTarget();
        // The base name is spelled out because this class's own store(row) hides the inherited
        // store().
        if (row.bannerHeightKnown) BridgeTest::store().setBool("scaleY", *row.bannerHeightKnown);
        if (row.bannerAllowed) BridgeTest::store().setBool("bannerAllowed", *row.bannerAllowed);
        if (row.bannerHeight) BridgeTest::store().setInt("adData", *row.bannerHeight);
        engine::Director::instance().setFrameSizeInPixels(row.screen);
        // Comes after the setters so that the checks on sent_ and writes_ concern the tested call,
        // not this preparation.
        clearRecords();
    }

    void expectSqueezed(const SqueezeCase& row) {
        EXPECT_EQ(sent_, row.sent);
        EXPECT_EQ(target_.scaleX(), untouchedScaleX);
        // A scale of 1 still counts as a squeeze: the anchor moves to (0, 0) and the scale set
        // before is overwritten. Without an expected scale both must keep their marked values
        // exactly.
        if (row.scaleY) {
            EXPECT_FLOAT_EQ(target_.scaleY(), *row.scaleY);
            EXPECT_EQ(target_.anchorPoint(), engine::Vec2(0, 0));
        } else {
            EXPECT_EQ(target_.scaleY(), untouchedScaleY);
            EXPECT_EQ(target_.anchorPoint(), untouchedAnchor);
        }
        EXPECT_EQ(screen_.bannerLayer, row.recordsLayer ? &target_ : nullptr);
        EXPECT_TRUE(writes_.empty());
    }

    loadBanner screen_;
    engine::Layer target_;
};

TEST_F(BannerSqueezeTest, SetSceneScaleFollowsTheStoredBannerState) {
    for (const SqueezeCase& row : squeezeCases) {
        SCOPED_TRACE(row.behaviour);
        store(row);
        screen_.setSceneScale(&target_);
        expectSqueezed(row);
    }
}

// 150 / 1080 is 0.1389, which leaves 0.8611. The log lines are compared in full, so their order
// and number format are fixed here as well.
TEST_F(BannerSqueezeTest, FullHdScreenWithA150PixelBannerGivesPoint8611) {
    store(squeezeCases[2]);
    screen_.setSceneScale(&target_);
    EXPECT_NEAR(target_.scaleY(), 0.8611f, 0.0001f);
    EXPECT_EQ(logLines_, (std::vector<std::string>{"ad size form java 150.000000", "device scene height 1080",
                                                   "scale of scene 0.861111"}));
}

// The scale is set from the stored height, not multiplied onto the current one; multiplying would
// give about 0.7415 the second time.
TEST_F(BannerSqueezeTest, SqueezingTwiceShowsTheBannerTwiceAndGivesTheSameScale) {
    store(squeezeCases[2]);
    screen_.setSceneScale(&target_);
    float firstScale = target_.scaleY();
    screen_.setSceneScale(&target_);
    EXPECT_EQ(sent_, (std::vector<std::string>{showAdText, showAdText}));
    EXPECT_EQ(target_.scaleY(), firstScale);
}

TEST_F(BannerSqueezeTest, ANewBannerHeightTakesEffectAtTheNextSqueeze) {
    store(squeezeCases[2]);
    screen_.setSceneScale(&target_);
    BridgeTest::store().setInt("adData", 270);
    // Storing a new height does not move the layer by itself; the next call reads it and gives 1 -
    // 270 / 1080 = 0.75.
    EXPECT_FLOAT_EQ(target_.scaleY(), 1 - 150 / 1080.0f);
    screen_.setSceneScale(&target_);
    EXPECT_FLOAT_EQ(target_.scaleY(), 0.75f);
}

TEST_F(BannerSqueezeTest, LoadBannerAdRequestsTheBannerEvenBeforeBannersAreAllowed) {
    store({"", std::nullopt, false, std::nullopt, {960, 640}, {}, std::nullopt, false});
    screen_.loadBannerAd(&target_);
    EXPECT_EQ(sent_, std::vector<std::string>{bannerRequestText});
    EXPECT_EQ(screen_.bannerLayer, &target_);
    EXPECT_EQ(target_.scaleY(), untouchedScaleY);
}

TEST_F(BannerSqueezeTest, LoadBannerAdSqueezesOnceTheHeightIsKnown) {
    for (const SqueezeCase& row : squeezeCases) {
        // Rows without a known height are left out: the first expects nothing to be sent, but
        // loadBannerAd requests the banner even when it is not allowed, as the test above shows.
        if (!row.bannerHeightKnown.value_or(false)) continue;
        SCOPED_TRACE(row.behaviour);
        store(row);
        screen_.loadBannerAd(&target_);
        expectSqueezed(row);
    }
}

TEST_F(BannerSqueezeTest, SetScaleSendsTheBannerRequest) {
    screen_.setScale();
    EXPECT_EQ(sent_, std::vector<std::string>{bannerRequestText});
}

// A setScale() without arguments hides inherited overloads of that name unless they are brought
// back in, so this also checks that the float version can be called here and sends nothing.
TEST_F(BannerSqueezeTest, NodeScaleSettersStayUsableOnScreens) {
    screen_.setScale(2.0f);
    EXPECT_EQ(screen_.scaleX(), 2.0f);
    EXPECT_TRUE(sent_.empty());
}

}  // namespace
}  // namespace bridge::test
