/*
 * Plays a simulated host against the bridge and checks both directions of the talk. A test sends a
 * named message through NDKHelper, the runtime hands it to the simulator, and the answers return
 * through receiveHostText, where they show up as values in the settings store. Tests move time
 * with advance(), so a delayed banner, a playing video or an open interstitial is checked by
 * stepping chosen seconds. Photo saves need no step: they are finished when send() returns. The
 * parameterized cases put obstacles in the gallery folder and compare what the simulator reports
 * with what lies on disk.
 */
#include "host/HostSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/NDKHelper.h"
#include "tests/bridge/BridgeTest.h"
#include "tests/engine/FileSizeLimit.h"
#include "tests/engine/PngBytes.h"

namespace bridge::test {
namespace {

constexpr double frame = 1.0 / 30;

// Builds the exact text of a video answer, to compare with what was delivered. In the tests below
// code 0 goes with unityAdLoaded turned on, 5 with it turned off once the video has begun, and 10
// with the stored reward.
std::string unityText(const char* code) {
    return std::string(R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":")") + code +
           R"("}})";
}

// The simulator wired as a front end wires it: its answers go to the game's native entry.
class HostSimulatorTest : public BridgeTest {
protected:
    void SetUp() override {
        // The base must run first: it sets the writable folder that makeHost() passes on. It also
        // installs runtime_, which the next line replaces, so messages reach the simulator and
        // sent_ stays empty in these tests.
        BridgeTest::SetUp();
        engine::setHostRuntime(&hostRuntime_);
        makeHost({});
    }

    void makeHost(host::HostSimulatorSettings settings) {
        // The old simulator goes before the new one is made. With the assignment alone both would
        // exist for a moment on the same runtime, and the old one's destructor, which ends its
        // receiving, would run last.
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

    // Declared before host_, so that it outlives the simulator that was given it.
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
    // Fourteen frames make about 0.467 s, short of the 0.5 s delay. The fifteenth must bring the
    // answer although the rounded sum stays just below 0.5, so the due time needs a tolerance; a
    // strict comparison would answer one frame late.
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
    // Hiding keeps the banner loaded: the showAd that follows brings it back without another
    // request or wait.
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

    // The first step delivers code 5, so the game learns that the video is used up only after its
    // own call has returned. Of the 3 s, 0.5 s are left and no reward is stored yet.
    host_->advance(2.5);
    EXPECT_DOUBLE_EQ(host_->videoSecondsLeft(), 0.5);
    EXPECT_FALSE(store().getBool("unityAdLoaded"));
    EXPECT_FALSE(store().getBool("video10Viewed"));
    EXPECT_TRUE(store().getBool("isUnityPlaying"));

    // 2.5 s and 0.5 s reach the end of the video. The reward and the release of the game come in
    // this same step, the next ready video only later.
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
    // Takes the place of the fixture's observer after start() has made its own write, so the list
    // begins with the video. A game that wakes when isUnityPlaying turns false must already find
    // the reward in the store.
    store().setWriteObserver([&order](const std::string& key, const engine::StoredValue&) { order.push_back(key); });
    send("callUnityAd10");
    // One step of 3 s covers both the start and the end of the video, but stops before the reload
    // would write unityAdLoaded a second time.
    host_->advance(3);
    EXPECT_EQ(order, (std::vector<std::string>{"unityAdLoaded", "video10Viewed", "isUnityPlaying"}));
}

TEST_F(HostSimulatorTest, VideoRequestWithoutAReadyVideoLetsTheGameGoAtOnce) {
    store().setBool("isUnityPlaying", true);
    send("callUnityAd10");
    EXPECT_FALSE(host_->videoPlaying());
    // Without start() no video is ready. The game is released on the next step, and one of zero
    // length is enough; otherwise it would stay paused for a video that does not come.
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
    // One long step passes the end of the video and then the reload, and gives the same four texts
    // in the same order as small steps do.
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
    // The four requests came at the same moment and their times do not add up: 1.9 s and 0.1 s
    // make the 2 s set above, and the interstitial closes.
    host_->advance(1.9);
    EXPECT_TRUE(host_->interstitialOpen());
    host_->advance(0.1);
    EXPECT_FALSE(host_->interstitialOpen());
    EXPECT_TRUE(delivered_.empty());
}

TEST_F(HostSimulatorTest, SavePhotoCopiesTheCaptureUnderANewNumberEachTime) {
    const std::string firstPicture = engine::test::PngBytes::picture(2, 1);
    const std::string secondPicture = engine::test::PngBytes::picture(3, 1);
    // The temporary stream closes at the end of the statement, so the capture is complete on disk
    // before savePhoto reads it. The two pictures differ in width, which would reveal a first
    // photo overwritten by the second.
    std::ofstream(writable() / "GalleryImageName.png", std::ios::binary) << firstPicture;
    send("savePhoto");
    std::filesystem::path first = host_->lastSavedPhotoPath();
    std::ofstream(writable() / "GalleryImageName.png", std::ios::binary) << secondPicture;
    send("savePhoto");
    std::filesystem::path second = host_->lastSavedPhotoPath();

    EXPECT_EQ(first, writable() / "gallery" / "photo_0001.png");
    EXPECT_EQ(second, writable() / "gallery" / "photo_0002.png");
    EXPECT_EQ(engine::FileUtils::readFile(first), firstPicture);
    EXPECT_EQ(engine::FileUtils::readFile(second), secondPicture);
    EXPECT_EQ(host_->photoSaveAttempts(), 2);
    EXPECT_EQ(host_->lastPhotoProblem(), "");
    // Without the writable folder, which differs from run to run.
    EXPECT_EQ(logLines_.back(), "host simulator: savePhoto: saved gallery/photo_0002.png");
}

TEST_F(HostSimulatorTest, SavePhotoKeepsPhotosOfAnEarlierRun) {
    std::filesystem::create_directories(writable() / "gallery");
    std::ofstream(writable() / "gallery" / "photo_0001.png") << "earlier run";
    std::ofstream(writable() / "GalleryImageName.png") << engine::test::PngBytes::picture(1, 1);
    // This simulator has saved nothing yet, but still skips photo_0001.png: the number depends on
    // the names found in the folder, not just on a count of its own saves.
    send("savePhoto");
    EXPECT_EQ(engine::FileUtils::readFile((writable() / "gallery" / "photo_0001.png").string()), "earlier run");
    EXPECT_EQ(host_->lastSavedPhotoPath(), (writable() / "gallery" / "photo_0002.png").string());
}

TEST_F(HostSimulatorTest, SavePhotoWithoutACaptureFileLogsAndCopiesNothing) {
    send("savePhoto");
    EXPECT_EQ(host_->lastSavedPhotoPath(), "");
    // A save without a capture must not leave an empty gallery folder behind.
    EXPECT_FALSE(std::filesystem::exists(writable() / "gallery"));
    EXPECT_EQ(host_->lastPhotoProblem(), "no capture file GalleryImageName.png");
    EXPECT_EQ(logLines_.back(), "host simulator: savePhoto: no capture file GalleryImageName.png");
}

// What stands in the gallery's way, and what the host must then have done.
struct GalleryCase {
    const char* name;
    // Puts the capture and the obstacle in place in the writable folder.
    void (*prepare)(const std::filesystem::path& writable, const std::string& picture);
    // The photo that must hold the capture afterwards; "" when the save must fail.
    const char* savedAs;
    // A write limit (bytes) during the save, as a full disk; 0 for none.
    rlim_t fileSizeLimit = 0;
};

// googletest finds this function by argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const GalleryCase& galleryCase, std::ostream* output) { *output << galleryCase.name; }

class GalleryFaultTest : public HostSimulatorTest, public testing::WithParamInterface<GalleryCase> {};

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // With the error code, a missing folder, a plain file or a link loop in the gallery's place
    // gives an empty list instead of an exception, which the failing cases rely on. The names are
    // sorted because a directory lists them in no set order.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

void writeCapture(const std::filesystem::path& writable, const std::string& picture) {
    std::ofstream(writable / "GalleryImageName.png", std::ios::binary) << picture;
}

TEST_P(GalleryFaultTest, WhatTheHostReportsIsWhatLiesInTheGallery) {
    const GalleryCase& galleryCase = GetParam();
    const std::string picture = engine::test::PngBytes::picture(64, 64);
    galleryCase.prepare(writable(), picture);
    // A partial file an earlier run left is not kept.
    std::vector<std::string> before = filesIn(writable() / "gallery");
    std::erase_if(before, [](const std::string& name) { return name.ends_with(".partial"); });
    {
        // The limit lives only inside this block, so it is lifted before the checks. The capture
        // was written earlier, by prepare(), and is not cut by it.
        std::optional<engine::test::FileSizeLimit> limit;
        if (galleryCase.fileSizeLimit > 0) limit.emplace(galleryCase.fileSizeLimit);
        send("savePhoto");
    }
    EXPECT_EQ(host_->photoSaveAttempts(), 1);
    // An empty savedAs marks a case that must fail. A success adds its name to the earlier list, a
    // failure leaves the list as it was, and the last check compares that list with the folder.
    if (*galleryCase.savedAs) {
        std::filesystem::path photo = writable() / "gallery" / galleryCase.savedAs;
        EXPECT_EQ(host_->lastSavedPhotoPath(), photo.string());
        EXPECT_EQ(host_->lastPhotoProblem(), "");
        EXPECT_EQ(engine::FileUtils::readFile(photo.string()), picture);
        before.push_back(galleryCase.savedAs);
        std::sort(before.begin(), before.end());
    } else {
        EXPECT_EQ(host_->lastSavedPhotoPath(), "");
        EXPECT_NE(host_->lastPhotoProblem(), "");
        EXPECT_EQ(logLines_.back(), "host simulator: savePhoto: " + host_->lastPhotoProblem());
    }
    // No partial copy, no cut photo: the gallery holds what it held and, at most, the new photo.
    EXPECT_EQ(filesIn(writable() / "gallery"), before);
}

INSTANTIATE_TEST_SUITE_P(
    HostSimulator, GalleryFaultTest,
    testing::Values(
        GalleryCase{"danglingLinkAtTheFirstName",
                    [](const std::filesystem::path& writable, const std::string& picture) {
                        writeCapture(writable, picture);
                        std::filesystem::create_directories(writable / "gallery");
                        // std::filesystem::exists() follows links and would call this name free.
                        // Writing through the link would create nowhere.png outside the gallery,
                        // so the name has to count as taken.
                        std::filesystem::create_symlink(writable / "nowhere.png", writable / "gallery/photo_0001.png");
                    },
                    "photo_0002.png"},
        GalleryCase{"folderAtTheFirstName",
                    [](const std::filesystem::path& writable, const std::string& picture) {
                        writeCapture(writable, picture);
                        std::filesystem::create_directories(writable / "gallery/photo_0001.png");
                    },
                    "photo_0002.png"},
        GalleryCase{"staleLinkAtThePartialName",
                    [](const std::filesystem::path& writable, const std::string& picture) {
                        writeCapture(writable, picture);
                        std::filesystem::create_directories(writable / "gallery");
                        // /dev/full refuses writes as a full disk does, so a copy written through
                        // this link would fail. Success under photo_0001.png needs the stale link
                        // out of the way first.
                        std::filesystem::create_symlink("/dev/full", writable / "gallery/photo_0001.png.partial");
                    },
                    "photo_0001.png"},
        GalleryCase{"cutCapture",
                    [](const std::filesystem::path& writable, const std::string& picture) {
                        // Half a PNG lacks its end chunk. A faithful copy of it would still be a
                        // broken photo, so the save has to judge the content and not just the
                        // copying.
                        writeCapture(writable, picture.substr(0, picture.size() / 2));
                    },
                    ""},
        GalleryCase{"emptyCapture",
                    [](const std::filesystem::path& writable, const std::string&) { writeCapture(writable, ""); },
                    ""},
        GalleryCase{"fileInTheGallerysPlace",
                    [](const std::filesystem::path& writable, const std::string& picture) {
                        writeCapture(writable, picture);
                        std::ofstream(writable / "gallery") << "a file";
                    },
                    ""},
        GalleryCase{"galleryIsALinkLoop",
                    [](const std::filesystem::path& writable, const std::string& picture) {
                        writeCapture(writable, picture);
                        // A relative target is looked up in the link's own folder, so gallery
                        // points to itself and the system gives up resolving it.
                        std::filesystem::create_symlink("gallery", writable / "gallery");
                    },
                    ""},
        GalleryCase{"fullDisk",
                    [](const std::filesystem::path& writable, const std::string& picture) {
                        writeCapture(writable, picture);
                        // The limit of 40 bytes must break off the copy, since a PNG takes at
                        // least 57: 8 for the signature, 25 for IHDR, 12 for an empty IDAT and 12
                        // for IEND.
                        std::filesystem::create_directories(writable / "gallery");
                    },
                    "", 40}),
    [](const testing::TestParamInfo<GalleryCase>& info) { return std::string(info.param.name); });

TEST_F(HostSimulatorTest, UnknownOrUnreadableMessagesAreLoggedAndIgnored) {
    send("somethingElse");
    // Goes straight to the runtime, because SendMessageWithParams builds the text from a name and
    // could not send broken JSON. Each of the two messages leaves one log line.
    hostRuntime_.callStaticMethod(host_messages::hostClassName, host_messages::receiveMethodName, "", "not json");
    EXPECT_EQ(logLines_.size(), 2u);
    EXPECT_TRUE(delivered_.empty());
    EXPECT_TRUE(writes_.empty());
}

TEST_F(HostSimulatorTest, DestroyedSimulatorNoLongerReceives) {
    host_.reset();
    // False means that no method took the call: the destructor ended the registration. One left
    // behind would run on a destroyed object.
    EXPECT_FALSE(hostRuntime_.callStaticMethod(host_messages::hostClassName, host_messages::receiveMethodName, "",
                                                R"({"calling_method_name":"showAd"})"));
}

}  // namespace
}  // namespace bridge::test
