/*
 * Checks how a SoundEngine limits volumes, finds its files, treats missing ones and passes on
 * pause calls. Each test starts with a temporary folder that holds one sound file and serves as
 * the root for file lookups. Two records then show what a request led to: the calls that reached
 * the recording backend and the events sent to the observer. They are compared separately, because
 * a request for a missing sound yields an event but no backend call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/base/Log.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

class SoundEngineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = fs::temp_directory_path() / ("kestrova-sound-" + std::to_string(::getpid()));
        fs::create_directories(root / "sounds");
        std::ofstream(root / "sounds/selection.mp3") << "sound";
        fileUtils().setRoot(root.string());
        // The engine takes ownership of the recorder, so the raw pointer is fetched before the
        // move and is valid only while the engine keeps this backend.
        auto recorder = std::make_unique<RecordingSoundBackend>();
        backend = recorder.get();
        sound.setBackend(std::move(recorder));
        sound.setObserver([this](const SoundEvent& event) { events.push_back(event); });
    }
    void TearDown() override {
        // The root is put back before the folder it names is deleted.
        fileUtils().setRoot(".");
        fs::remove_all(root);
        EngineTest::TearDown();
    }

    fs::path root;
    SoundEngine sound;
    RecordingSoundBackend* backend = nullptr;
    std::vector<SoundEvent> events;
};

TEST_F(SoundEngineTest, VolumesAreLimitedToTheRangeZeroToOne) {
    struct Case {
        float asked, kept;
    };
    for (Case volume : {Case{10.0f, 1.0f}, Case{0.5f, 0.5f}, Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}}) {
        SCOPED_TRACE(volume.asked);
        sound.setEffectsVolume(volume.asked);
        sound.setBackgroundMusicVolume(volume.asked);
        EXPECT_FLOAT_EQ(sound.effectsVolume(), volume.kept);
        EXPECT_FLOAT_EQ(sound.backgroundMusicVolume(), volume.kept);
        // The music volume is set last, so the last backend call and event belong to it.
        EXPECT_FLOAT_EQ(backend->calls.back().value, volume.kept);
        EXPECT_FLOAT_EQ(events.back().volume, volume.kept);
    }
}

TEST_F(SoundEngineTest, EffectIsPlayedFromItsFoundFileAndReportedByItsName) {
    sound.playEffect("sounds/selection.mp3", true);
    ASSERT_EQ(backend->calls.size(), 1u);
    EXPECT_EQ(backend->calls[0].operation, "playEffect");
    EXPECT_EQ(backend->calls[0].path, (root / "sounds/selection.mp3").string());
    EXPECT_TRUE(backend->calls[0].loop);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].file, "sounds/selection.mp3");
}

TEST_F(SoundEngineTest, MissingSoundPlaysNothingAndIsLoggedOnce) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    sound.playEffect("ex_3.mp3");
    sound.playEffect("ex_3.mp3");
    sound.playBackgroundMusic("bg.mp3");
    // The sink holds a reference to the local `lines` and must be gone before the test returns.
    setLogSink(nullptr);
    EXPECT_TRUE(backend->calls.empty());
    // Three requests name two different missing files, and the repeated one adds no line.
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(events.size(), 3u);  // the game still asked
    EXPECT_EQ(sound.backgroundMusic(), "bg.mp3");
}

TEST_F(SoundEngineTest, PauseAndResumeReachTheBackend) {
    sound.pauseAllEffects();
    sound.pauseBackgroundMusic();
    EXPECT_TRUE(sound.isBackgroundMusicPaused());
    sound.resumeBackgroundMusic();
    sound.resumeAllEffects();
    sound.stopAllEffects();
    std::vector<std::string> operations;
    for (const auto& call : backend->calls) operations.push_back(call.operation);
    EXPECT_EQ(operations, (std::vector<std::string>{"pauseAllEffects", "pauseMusic", "resumeMusic", "resumeAllEffects",
                                                    "stopAllEffects"}));
    EXPECT_FALSE(sound.isBackgroundMusicPaused());
}

}  // namespace
