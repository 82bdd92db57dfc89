/*
 * Checks the sound backend by playing small generated files through it and then asking SDL_mixer
 * itself what plays, how loud, and whether it is paused. Each test makes its backend after SetUp
 * and loses it before TearDown, so the backend is gone by the time the sound folder and the log
 * sink are removed. The last test names an audio driver that does not exist, to run the same calls
 * without a device.
 */
#include "platform/MixerSoundBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "tools/PlaceholderSounds.h"

namespace {

using platform::MixerSoundBackend;

/// Sound files in a folder of their own, the log caught; SDL's audio driver is the dummy one
/// (set by the test command), which mixes without a device.
class MixerSoundBackendTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart; tests within one
        // process reuse the name, as TearDown removes the folder.
        folder = std::filesystem::temp_directory_path() / ("kestrova-mixer-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it must be replaced before the fixture is
        // destroyed.
        engine::setLogSink(nullptr);
        std::filesystem::remove_all(folder);
    }

    /// A placeholder sound written under `name`.
    std::string soundFile(const std::string& name, placeholders::SoundKind kind, double seconds) {
        placeholders::SoundRow row{name, kind, 440, seconds};
        // The bytes are wave data whatever `name` ends in, so a name ending in .mp3 gives a file
        // whose ending and content disagree.
        return writeFile(name, placeholders::waveFileBytes(placeholders::synthesiseSound(row), placeholders::soundSampleRate));
    }
    std::string writeFile(const std::string& name, const std::string& bytes) {
        std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    /// The channels playing an effect now.
    static std::vector<int> playingChannels() {
        std::vector<int> channels;
        for (int channel = 0; channel < MixerSoundBackend::effectChannels; ++channel) {
            // Mix_Playing is also true for a paused channel, so this lists effects that were
            // started and have not ended.
            if (Mix_Playing(channel)) channels.push_back(channel);
        }
        return channels;
    }
    int linesContaining(const std::string& text) const {
        return static_cast<int>(std::count_if(logLines.begin(), logLines.end(),
                                              [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    std::filesystem::path folder;
    std::vector<std::string> logLines;
};

TEST_F(MixerSoundBackendTest, PlaysWaveDataWhateverTheFilesEnding) {
    MixerSoundBackend backend;
    ASSERT_TRUE(backend.hasDevice());
    std::string effect = soundFile("selection.mp3", placeholders::SoundKind::click, 0.5);
    std::string music = soundFile("bg.mp3", placeholders::SoundKind::loop, 1);
    // Zero stands for an effect that did not start, as the tests with a broken file and without a
    // device expect.
    EXPECT_NE(backend.playEffect(effect, false, 1, 0, 1), 0);
    EXPECT_EQ(playingChannels().size(), 1u);
    backend.playMusic(music, true);
    EXPECT_TRUE(Mix_PlayingMusic());
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

// Sounds that together pass full scale can only be limited in a floating-point mix: a 16-bit mix is
// clipped channel by channel as SDL_mixer adds it up.
TEST_F(MixerSoundBackendTest, MixesInFloatingPointSoThatTheOutputCanBeLimited) {
    MixerSoundBackend backend;
    ASSERT_TRUE(backend.hasDevice());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // Reports the format the device was really opened with, and returns zero when no device is
    // open.
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    EXPECT_EQ(format, AUDIO_F32SYS);
}

TEST_F(MixerSoundBackendTest, EffectsGetTheirGainTimesTheEffectsVolume) {
    MixerSoundBackend backend;
    std::string effect = soundFile("pick.mp3", placeholders::SoundKind::tone, 2);
    backend.setEffectsVolume(0.5f);
    backend.playEffect(effect, true, 1, 0, 0.5f);
    std::vector<int> channels = playingChannels();
    ASSERT_EQ(channels.size(), 1u);
    // A volume of -1 reads the channel without changing it. The gain 0.5 times the effects volume
    // 0.5 is a quarter of MIX_MAX_VOLUME: 128 / 4 = 32.
    EXPECT_EQ(Mix_Volume(channels[0], -1), MIX_MAX_VOLUME / 4);
    // A later change reaches the effect that plays.
    backend.setEffectsVolume(1);
    EXPECT_EQ(Mix_Volume(channels[0], -1), MIX_MAX_VOLUME / 2);
}

TEST_F(MixerSoundBackendTest, StopsPausesAndResumesAllEffects) {
    MixerSoundBackend backend;
    std::string effect = soundFile("ex_0.mp3", placeholders::SoundKind::tone, 2);
    backend.playEffect(effect, true, 1, -1, 1);
    backend.playEffect(effect, false, 1, 1, 1);
    ASSERT_EQ(playingChannels().size(), 2u);
    backend.pauseAllEffects();
    // Channel -1 asks about all channels and gives the number that are paused. The sounds last two
    // seconds, so neither should end before these checks.
    EXPECT_EQ(Mix_Paused(-1), 2);
    backend.resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    backend.stopAllEffects();
    EXPECT_TRUE(playingChannels().empty());
}

TEST_F(MixerSoundBackendTest, MusicPausesResumesAndFollowsItsVolume) {
    MixerSoundBackend backend;
    std::string music = soundFile("bg.mp3", placeholders::SoundKind::loop, 1);
    // Set before any music plays, so the backend must apply it to music that starts later.
    backend.setMusicVolume(0.5f);
    backend.playMusic(music, true);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    backend.pauseMusic();
    EXPECT_TRUE(Mix_PausedMusic());
    // New music is not held by the old pause.
    backend.playMusic(music, true);
    EXPECT_FALSE(Mix_PausedMusic());
    // Mix_PlayingMusic is true for paused music too, so this check needs the one above it to show
    // that the music is heard.
    EXPECT_TRUE(Mix_PlayingMusic());
    backend.setMusicVolume(0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
}

TEST_F(MixerSoundBackendTest, AFileThatCannotBeDecodedPlaysNothingAndIsLoggedOnce) {
    MixerSoundBackend backend;
    std::string broken = writeFile("broken.mp3", "RIFF but not a sound at all");
    // Six calls, three as an effect and three as music, must give a single log line: the failure
    // is remembered per file and shared by both kinds of playing.
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(backend.playEffect(broken, false, 1, 0, 1), 0);
        backend.playMusic(broken, true);
    }
    EXPECT_TRUE(playingChannels().empty());
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_EQ(linesContaining("broken.mp3"), 1);
}

TEST_F(MixerSoundBackendTest, WithoutAnAudioDeviceEveryCallIsHarmless) {
    std::string effect = soundFile("save.mp3", placeholders::SoundKind::chime, 0.2);
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    std::string kept = previous ? previous : "";
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        // The driver's name is read when the device is opened, so the variable must be changed
        // before the backend is made. The inner block destroys the backend before the variable is
        // put back.
        MixerSoundBackend backend;
        EXPECT_FALSE(backend.hasDevice());
        EXPECT_EQ(backend.playEffect(effect, true, 1, 0, 1), 0);
        backend.setEffectsVolume(0.5f);
        backend.pauseAllEffects();
        backend.resumeAllEffects();
        backend.stopAllEffects();
        backend.playMusic(effect, true);
        backend.pauseMusic();
        backend.resumeMusic();
        backend.setMusicVolume(0.5f);
    }
    // A variable that was not set before is removed rather than left empty, so that later tests in
    // this process open the device as before.
    if (previous) {
        ::setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    } else {
        ::unsetenv("SDL_AUDIODRIVER");
    }
    // One line in all: the missing device is reported once, and the calls made without it add
    // nothing.
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_EQ(linesContaining("plays silently"), 1);
}

}  // namespace
