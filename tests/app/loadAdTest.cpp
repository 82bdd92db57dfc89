/*
 * The tests call a bare loadAd screen directly, without a scene or assets, and read the
 * interstitial requests from the messages recorded by the bridge fixture.
 */
#include "screens/loadAd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bridge/BridgeTest.h"

namespace bridge::test {
namespace {

const std::string interstitialRequestText =
    R"({"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})";

class InterstitialTest : public BridgeTest {
protected:
    void SetUp() override {
        // The store and the host must be in place before the screen is made, because building it
        // already writes settings.
        BridgeTest::SetUp();
        screen = engine::Node::make<loadAd>();
        clearRecords();  // what building a screen writes
    }
    loadAd* screen = nullptr;
};

TEST_F(InterstitialTest, LoadInterAdSendsOneRequestAndRecordsLayerAndMenu) {
    engine::Node menu;
    screen->loadInterAd(screen, &menu);
    EXPECT_EQ(sent_, std::vector<std::string>{interstitialRequestText});
    EXPECT_EQ(screen->interstitialLayer, screen);
    EXPECT_EQ(screen->interstitialMenu, &menu);
    // A request leaves the settings alone; the layer and the menu are kept in the screen only.
    EXPECT_TRUE(writes_.empty());
}

TEST_F(InterstitialTest, EveryRequestIsSentEvenWhileAnotherIsOnScreen) {
    screen->loadInterAd(screen, nullptr);
    // showAd() sends the same text again and does not wait for the first request. The null menu is
    // accepted.
    screen->showAd();
    EXPECT_EQ(sent_, (std::vector<std::string>{interstitialRequestText, interstitialRequestText}));
}

TEST_F(InterstitialTest, ScreensKeepTheBannerSqueeze) {
    store().setBool("scaleY", true);
    // With the squeeze on, a banner of 160 leaves 480 of 640 points, a scale of 0.75.
    store().setInt("adData", 160);
    screen->setSceneScale(screen);
    EXPECT_FLOAT_EQ(screen->scaleY(), 0.75f);
}

}  // namespace
}  // namespace bridge::test
