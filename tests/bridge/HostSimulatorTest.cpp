#include "host/HostSimulator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bridge/NDKHelper.h"
#include "tests/bridge/BridgeTest.h"

namespace bridge::test {
namespace {

constexpr double frame = 1.0 / 30;

std::string unityText(const char* code) {
    return std::string(R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":")") + code +
           R"("}})";
}

// The simulator wired as a front end wires it: its answers go to the game's native entry.
class HostSimulatorTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        engine::setHostRuntime(&hostRuntime_);
        makeHost({});
    }

    void makeHost(host::HostSimulatorSettings settings) {
        host_.reset();
        host_ = std::make_unique<host::HostSimulator>(
            hostRuntime_,
            [this](const std::string& text) {
                delivered_.push_back(text);
                NDKHelper::receiveHostText(text);
            },
            engine::fileUtils().writablePath(), settings);
    }

    static void send(const char* name) { NDKHelper::SendMessageWithParams(name, nullptr); }

    void runFrames(int count) {
        for (int index = 0; index < count; ++index) host_->advance(frame);
    }

    std::filesystem::path writable() const { return engine::fileUtils().writablePath(); }

    engine::InProcessHostRuntime hostRuntime_;
    std::unique_ptr<host::HostSimulator> host_;
    std::vector<std::string> delivered_;
};

TEST_F(HostSimulatorTest, StartReportsARewardedVideoReady) {
    host_->start();
    EXPECT_EQ(delivered_, std::vector<std::string>{unityText("0")});
    EXPECT_TRUE(store().getBool("unityAdLoaded"));
    EXPECT_TRUE(host_->videoLoaded());
}

TEST_F(HostSimulatorTest, BannerRequestIsAnsweredWithItsHeightAfterTheDelay) {
    send("loadAdMobBanner");
    host_->advance(0.4);
    EXPECT_FALSE(store().has("adData"));
    EXPECT_FALSE(host_->bannerShown());
    host_->advance(0.1);
    EXPECT_EQ(delivered_, std::vector<std::string>{
                              R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"100"}})"});
    EXPECT_EQ(store().getInt("adData"), 100);
    EXPECT_TRUE(store().getBool("scaleY"));
    EXPECT_TRUE(host_->bannerShown());
    EXPECT_EQ(host_->bannerHeight(), 100);
}

TEST_F(HostSimulatorTest, BannerAnswerArrivesOnTheFrameItFallsDue) {
    makeHost({.bannerHeight = 150, .bannerDelaySeconds = 0.5});
    send("loadAdMobBanner");
    runFrames(14);
    EXPECT_TRUE(delivered_.empty());
    runFrames(1);  // fifteen frames of 1/30 s add up to a hair under 0.5 s
    EXPECT_EQ(store().getInt("adData"), 150);
}

TEST_F(HostSimulatorTest, RepeatedBannerRequestsWhileOneIsPendingGetOneAnswer) {
    send("loadAdMobBanner");
    NDKHelper::SendMessageWithParams("loadAdMobBanner", nullptr);
    host_->advance(1);
    EXPECT_EQ(delivered_.size(), 1u);
}

TEST_F(HostSimulatorTest, HideAndShowToggleTheLoadedBanner) {
    send("showAd");
    EXPECT_FALSE(host_->bannerShown());  // nothing loaded yet
    send("loadAdMobBanner");
    host_->advance(1);
    send("hideAd");
    EXPECT_FALSE(host_->bannerShown());
    send("showAd");
    EXPECT_TRUE(host_->bannerShown());
}

TEST_F(HostSimulatorTest, RewardedVideoPlaysThenRewardsResumesAndReloads) {
    host_->start();
    store().setBool("isUnityPlaying", true);  // the game pauses for the video
    send("callUnityAd10");
    EXPECT_TRUE(host_->videoPlaying());
    EXPECT_DOUBLE_EQ(host_->videoSecondsLeft(), 3);
    EXPECT_TRUE(store().getBool("unityAdLoaded")) << "no answer inside the game's call";

    host_->advance(2.5);
    EXPECT_DOUBLE_EQ(host_->videoSecondsLeft(), 0.5);
    EXPECT_FALSE(store().getBool("unityAdLoaded"));
    EXPECT_FALSE(store().getBool("video10Viewed"));
    EXPECT_TRUE(store().getBool("isUnityPlaying"));

    host_->advance(0.5);
    EXPECT_FALSE(host_->videoPlaying());
    EXPECT_TRUE(store().getBool("video10Viewed"));
    EXPECT_FALSE(store().getBool("isUnityPlaying"));
    EXPECT_FALSE(store().getBool("unityAdLoaded"));

    host_->advance(1);
    EXPECT_TRUE(store().getBool("unityAdLoaded"));
    EXPECT_EQ(delivered_, (std::vector<std::string>{unityText("0"), unityText("5"), unityText("10"), unityText("0")}));
}

TEST_F(HostSimulatorTest, RewardIsStoredBeforeTheGameIsLetGo) {
    host_->start();
    std::vector<std::string> order;
    store().setWriteObserver([&order](const std::string& key, const engine::StoredValue&) { order.push_back(key); });
    send("callUnityAd10");
    host_->advance(3);
    EXPECT_EQ(order, (std::vector<std::string>{"unityAdLoaded", "video10Viewed", "isUnityPlaying"}));
}

TEST_F(HostSimulatorTest, VideoRequestWithoutAReadyVideoLetsTheGameGoAtOnce) {
    store().setBool("isUnityPlaying", true);
    send("callUnityAd10");
    EXPECT_FALSE(host_->videoPlaying());
    host_->advance(0);
    EXPECT_FALSE(store().getBool("isUnityPlaying"));
    host_->advance(10);
    EXPECT_TRUE(delivered_.empty());
    EXPECT_FALSE(store().getBool("video10Viewed"));
}

TEST_F(HostSimulatorTest, VideoRequestWhileAVideoPlaysIsIgnored) {
    host_->start();
    send("callUnityAd10");
    host_->advance(1);
    send("callUnityAd10");
    EXPECT_DOUBLE_EQ(host_->videoSecondsLeft(), 2);
    host_->advance(10);
    EXPECT_EQ(delivered_, (std::vector<std::string>{unityText("0"), unityText("5"), unityText("10"), unityText("0")}));
}

TEST_F(HostSimulatorTest, InterstitialRequestsAreCountedAndOpenForAWhile) {
    makeHost({.interstitialSeconds = 2});
    send("loadAdMobInterstitial");
    send("requestAdMobInterstitial");
    send("loadAdMobInterstitialPro");
    NDKHelper::SendMessageWithParams("loadAdMobInterstitial", nullptr);
    EXPECT_EQ(host_->interstitialRequests(),
              (std::vector<std::string>{"loadAdMobInterstitial", "requestAdMobInterstitial", "loadAdMobInterstitialPro",
                                        "loadAdMobInterstitial"}));
    EXPECT_TRUE(host_->interstitialOpen());
    host_->advance(1.9);
    EXPECT_TRUE(host_->interstitialOpen());
    host_->advance(0.1);
    EXPECT_FALSE(host_->interstitialOpen());
    EXPECT_TRUE(delivered_.empty());
}

TEST_F(HostSimulatorTest, SavePhotoCopiesTheCaptureUnderANewNumberEachTime) {
    std::ofstream(writable() / "GalleryImageName.png", std::ios::binary) << "first picture";
    send("savePhoto");
    std::filesystem::path first = host_->lastSavedPhotoPath();
    std::ofstream(writable() / "GalleryImageName.png", std::ios::binary) << "second picture";
    send("savePhoto");
    std::filesystem::path second = host_->lastSavedPhotoPath();

    EXPECT_EQ(first, writable() / "gallery" / "photo_0001.png");
    EXPECT_EQ(second, writable() / "gallery" / "photo_0002.png");
    EXPECT_EQ(engine::FileUtils::readFile(first), "first picture");
    EXPECT_EQ(engine::FileUtils::readFile(second), "second picture");
    // Without the writable folder, which differs from run to run.
    EXPECT_EQ(logLines_.back(), "host simulator: savePhoto: saved gallery/photo_0002.png");
}

TEST_F(HostSimulatorTest, SavePhotoKeepsPhotosOfAnEarlierRun) {
    std::filesystem::create_directories(writable() / "gallery");
    std::ofstream(writable() / "gallery" / "photo_0001.png") << "earlier run";
    std::ofstream(writable() / "GalleryImageName.png") << "picture";
    send("savePhoto");
    EXPECT_EQ(engine::FileUtils::readFile((writable() / "gallery" / "photo_0001.png").string()), "earlier run");
    EXPECT_EQ(host_->lastSavedPhotoPath(), (writable() / "gallery" / "photo_0002.png").string());
}

TEST_F(HostSimulatorTest, SavePhotoWithoutACaptureFileLogsAndCopiesNothing) {
    send("savePhoto");
    EXPECT_EQ(host_->lastSavedPhotoPath(), "");
    EXPECT_FALSE(std::filesystem::exists(writable() / "gallery"));
    EXPECT_EQ(logLines_.back(), "host simulator: savePhoto: no capture file GalleryImageName.png");
}

TEST_F(HostSimulatorTest, UnknownOrUnreadableMessagesAreLoggedAndIgnored) {
    send("somethingElse");
    hostRuntime_.callStaticMethod(host_messages::hostClassName, host_messages::receiveMethodName, "", "not json");
    EXPECT_EQ(logLines_.size(), 2u);
    EXPECT_TRUE(delivered_.empty());
    EXPECT_TRUE(writes_.empty());
}

TEST_F(HostSimulatorTest, DestroyedSimulatorNoLongerReceives) {
    host_.reset();
    EXPECT_FALSE(hostRuntime_.callStaticMethod(host_messages::hostClassName, host_messages::receiveMethodName, "",
                                                R"({"calling_method_name":"showAd"})"));
}

}  // namespace
}  // namespace bridge::test
