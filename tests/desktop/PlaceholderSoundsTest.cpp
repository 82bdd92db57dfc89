/*
 * Follows placeholder sounds from manifest text to files on disk: rows are parsed, turned into
 * 16-bit samples, wrapped as wave data and written into a pack folder. Parsing sorts its findings
 * into usable sounds, problems and warnings, so one bad row costs only itself. The synthesis tests
 * measure the samples for peak, frequency and energy instead of comparing them with stored sound,
 * which leaves room to change the waveforms. The last test reads the project's own manifests and
 * checks them against the names the game uses.
 */
#include "tools/PlaceholderSounds.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using placeholders::SoundKind;
using placeholders::SoundRow;

// The largest positive 16-bit sample, so a peak share of 1 means as loud as the format allows.
constexpr double fullScale = 32767;

SoundRow row(SoundKind kind, double pitch, double seconds) { return {"sounds/a.mp3", kind, pitch, seconds}; }

double peakShare(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    // The sample is widened to int first because -32768 has no positive counterpart in 16 bits.
    for (std::int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak / fullScale;
}

// Frequency from the rising zero crossings of the middle half, away from the ramps.
double measuredHertz(const std::vector<std::int16_t>& samples) {
    // One second at rate R leaves R / 2 samples in the middle half. A 440 Hz tone rises through
    // zero about 220 times there, and 220 * R / (R / 2) = 440.
    std::size_t begin = samples.size() / 4, end = samples.size() * 3 / 4;
    int crossings = 0;
    for (std::size_t index = begin + 1; index < end; ++index) {
        // The test is below zero, then at or above it, so a crossing that lands exactly on 0 is
        // counted once and not twice.
        if (samples[index - 1] < 0 && samples[index] >= 0) ++crossings;
    }
    return crossings * placeholders::soundSampleRate / static_cast<double>(end - begin);
}

TEST(PlaceholderSoundsManifest, ReadsEveryUsableRow) {
    auto reading = placeholders::parseSoundManifest(
        R"([{"path": "sounds/bg.mp3", "kind": "loop", "pitch": 261.63, "length": 4},
            {"path": "click.wav", "kind": "click", "pitch": 880, "length": 0.05}])",
        "test");
    EXPECT_TRUE(reading.problems.empty());
    ASSERT_EQ(reading.sounds.size(), 2u);
    EXPECT_EQ(reading.sounds[0].path, "sounds/bg.mp3");
    EXPECT_EQ(reading.sounds[0].kind, SoundKind::loop);
    EXPECT_DOUBLE_EQ(reading.sounds[0].pitchHertz, 261.63);
    EXPECT_DOUBLE_EQ(reading.sounds[0].lengthSeconds, 4);
    EXPECT_EQ(reading.sounds[1].kind, SoundKind::click);
}

TEST(PlaceholderSoundsManifest, ReportsEachUnusableRowWithItsNumber) {
    struct Case {
        const char* row;
        const char* problem;
    };
    // The rows go through the members in turn: not an object, then path, kind, pitch and length. A
    // missing length gives the same message as one out of range, as 0 and 3600 are, and a pitch of
    // 5 is refused like one that is text.
    const Case cases[] = {
        {R"(3)", "not an object"},
        {R"({"kind": "tone", "pitch": 440, "length": 1})", "\"path\" must be a text"},
        {R"({"path": "../x.mp3", "kind": "tone", "pitch": 440, "length": 1})", "without \"..\""},
        {R"({"path": "/x.mp3", "kind": "tone", "pitch": 440, "length": 1})", "without \"..\""},
        {R"({"path": "x.png", "kind": "tone", "pitch": 440, "length": 1})", "must name a .mp3, .wav or .ogg"},
        {R"({"path": "x.mp3", "kind": "beep", "pitch": 440, "length": 1})", "\"kind\" must be"},
        {R"({"path": "x.mp3", "kind": "tone", "pitch": "a", "length": 1})", "\"pitch\" must be"},
        {R"({"path": "x.mp3", "kind": "tone", "pitch": 5, "length": 1})", "\"pitch\" must be"},
        {R"({"path": "x.mp3", "kind": "tone", "pitch": 440})", "\"length\" must be"},
        {R"({"path": "x.mp3", "kind": "tone", "pitch": 440, "length": 0})", "\"length\" must be"},
        {R"({"path": "x.mp3", "kind": "tone", "pitch": 440, "length": 3600})", "\"length\" must be"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.row);
        // A good row is put in front, so the bad one is row 2 when counting from 1. The good row
        // must still be read, which shows that a problem does not stop the parsing.
        std::string text = std::string(R"([{"path": "ok.mp3", "kind": "tone", "pitch": 440, "length": 1}, )") +
                           test.row + "]";
        auto reading = placeholders::parseSoundManifest(text, "m.json");
        ASSERT_EQ(reading.problems.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // problem begins with the file and row.
        EXPECT_EQ(reading.problems[0].rfind("m.json row 2: ", 0), 0u) << reading.problems[0];
        EXPECT_NE(reading.problems[0].find(test.problem), std::string::npos) << reading.problems[0];
        EXPECT_EQ(reading.sounds.size(), 1u);
    }
}

TEST(PlaceholderSoundsManifest, RefusesAPathUsedTwiceAndWarnsOfUnknownMembers) {
    // The first row has an unknown member and the second repeats its path with another kind. The
    // unknown member only warns and its row is kept; the repeated path is a problem and its row is
    // dropped.
    auto reading = placeholders::parseSoundManifest(
        R"([{"path": "a.mp3", "kind": "tone", "pitch": 440, "length": 1, "volume": 2},
            {"path": "a.mp3", "kind": "click", "pitch": 440, "length": 1}])",
        "m");
    ASSERT_EQ(reading.problems.size(), 1u);
    EXPECT_NE(reading.problems[0].find("already in an earlier row"), std::string::npos);
    ASSERT_EQ(reading.warnings.size(), 1u);
    EXPECT_NE(reading.warnings[0].find("\"volume\""), std::string::npos);
    EXPECT_EQ(reading.sounds.size(), 1u);
}

TEST(PlaceholderSoundsManifest, ReportsTextThatIsNotAnArrayOfRows) {
    // Empty text, an object in place of the array, and an array that breaks off. Each gives one
    // problem for the whole text; the 1 in the last is not reported as a bad row as well.
    for (const char* text : {"", "{\"path\": \"a.mp3\"}", "[1,"}) {
        SCOPED_TRACE(text);
        auto reading = placeholders::parseSoundManifest(text, "m");
        EXPECT_EQ(reading.problems.size(), 1u);
        EXPECT_TRUE(reading.sounds.empty());
    }
}

TEST(PlaceholderSoundsSynthesis, EverySoundIsSoftStartsAndEndsInSilenceAndLastsItsLength) {
    for (SoundKind kind : {SoundKind::click, SoundKind::chime, SoundKind::loop, SoundKind::tone}) {
        for (double seconds : {0.05, 0.3, 4.0}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(kind) << " " << seconds);
            std::vector<std::int16_t> samples = placeholders::synthesiseSound(row(kind, 440, seconds));
            // The length is rounded to the nearest whole sample, so a product that falls just
            // short of a whole number does not lose one.
            EXPECT_EQ(samples.size(), static_cast<std::size_t>(std::lround(seconds * placeholders::soundSampleRate)));
            EXPECT_EQ(samples.front(), 0);
            EXPECT_EQ(samples.back(), 0);
            // All kinds are brought to the same peak: 0.6 * 32767 is about 19660, and the
            // tolerance of 0.001 allows roughly 33 steps either way.
            EXPECT_NEAR(peakShare(samples), 0.6, 0.001);
        }
    }
}

TEST(PlaceholderSoundsSynthesis, ATonePlaysAtItsPitch) {
    for (double pitch : {220.0, 440.0, 1046.5}) {
        SCOPED_TRACE(pitch);
        // Only whole crossings are counted, so the result is a little coarse. At 220 Hz about 110
        // fall in the measured half second, and one more or less shifts it by 2 Hz, inside the 2
        // percent of 4.4 Hz.
        EXPECT_NEAR(measuredHertz(placeholders::synthesiseSound(row(SoundKind::tone, pitch, 1))), pitch, pitch * 0.02);
    }
}

TEST(PlaceholderSoundsSynthesis, ALoopJoinsItsEndToItsStartWithoutAJump) {
    std::vector<std::int16_t> samples = placeholders::synthesiseSound(row(SoundKind::loop, 261.63, 4));
    // Around the join the sound is near silence on both sides, so repeating it makes no click.
    constexpr std::size_t nearJoin = 5;
    int loudestNearJoin = 0;
    for (std::size_t index = 0; index < nearJoin; ++index) {
        // Each pass takes one sample from the start and its mirror from the end, so five samples
        // on either side of the join are covered.
        loudestNearJoin = std::max({loudestNearJoin, std::abs(int(samples[index])),
                                    std::abs(int(samples[samples.size() - 1 - index]))});
    }
    // The product of full scale and peak share is the loop's own peak, so the limit is a tenth of
    // that peak: about 1966 at a share of 0.6.
    EXPECT_LT(loudestNearJoin, 0.1 * fullScale * peakShare(samples));
    // Music is more than one note: some quiet gaps, but sound through most of it.
    std::size_t sounding = std::count_if(samples.begin(), samples.end(), [](std::int16_t sample) { return sample != 0; });
    // Samples that are exactly 0 count as silence, and fewer than a tenth of them may be. This
    // catches a loop that meets the check at the join by being mostly silent.
    EXPECT_GT(sounding, samples.size() * 9 / 10);
}

TEST(PlaceholderSoundsSynthesis, ClicksAreShorterAndFadeFasterThanChimes) {
    // Gives the part of a sound's energy that lies after the given share of its length. Being a
    // ratio, it does not depend on loudness, so sounds of different shape can be compared.
    auto energyAfter = [](const std::vector<std::int16_t>& samples, double share) {
        double energy = 0, late = 0;
        for (std::size_t index = 0; index < samples.size(); ++index) {
            // The square is taken in double because the sum over thousands of 16-bit squares, each
            // up to 2^30, would overflow an int.
            double square = double(samples[index]) * samples[index];
            energy += square;
            if (index >= samples.size() * share) late += square;
        }
        return late / energy;
    };
    // Both sounds get the same pitch and length, so only their fading can make the difference.
    auto click = placeholders::synthesiseSound(row(SoundKind::click, 880, 0.5));
    auto chime = placeholders::synthesiseSound(row(SoundKind::chime, 880, 0.5));
    EXPECT_LT(energyAfter(click, 0.5), energyAfter(chime, 0.5));
}

TEST(PlaceholderSoundsWave, SdlReadsTheFileAsMonoSixteenBitAtTheSampleRate) {
    std::vector<std::int16_t> samples = placeholders::synthesiseSound(row(SoundKind::chime, 660, 0.25));
    std::string bytes = placeholders::waveFileBytes(samples, placeholders::soundSampleRate);
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The stream reads straight from this memory without copying it, so bytes has to live until
    // the load is done.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands the stream over: SDL closes it whether or not the load succeeds, so it is not
    // closed here.
    ASSERT_TRUE(SDL_LoadWAV_RW(stream, 1, &spec, &buffer, &length)) << SDL_GetError();
    EXPECT_EQ(spec.freq, placeholders::soundSampleRate);
    EXPECT_EQ(spec.channels, 1);
    EXPECT_EQ(spec.format, AUDIO_S16LSB);
    // SDL gives the length in bytes, two for each sample. It must match before the comparison
    // below, which would otherwise read past the end of the shorter buffer.
    ASSERT_EQ(length, samples.size() * 2);
    EXPECT_EQ(0, std::memcmp(buffer, samples.data(), length));
    // SDL allocated this buffer, so SDL has to free it.
    SDL_FreeWAV(buffer);
}

TEST(PlaceholderSoundsGenerator, WritesTheUsableRowsAndReportsTheOthers) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kestrova-sounds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::path manifest = folder / "sounds.json";
    // The middle row has a kind that does not exist, so two of three rows can be written. The
    // unnamed stream closes at the end of the statement, before the manifest is read.
    std::ofstream(manifest) << R"([{"path": "sounds/bg.mp3", "kind": "loop", "pitch": 262, "length": 1},
                                   {"path": "sounds/x.mp3", "kind": "drum", "pitch": 262, "length": 1},
                                   {"path": "pick.mp3", "kind": "click", "pitch": 1000, "length": 0.05}])";
    auto outcome = placeholders::makePlaceholderSounds(manifest.string(), (folder / "pack").string());
    EXPECT_EQ(outcome.written, 2);
    EXPECT_EQ(outcome.problems.size(), 1u);
    // Only the outer folder was created above, so the generator must have made both pack and its
    // sounds folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "pack/sounds/bg.mp3"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "pack/pick.mp3"));
    EXPECT_FALSE(std::filesystem::exists(folder / "pack/sounds/x.mp3"));
    // No file under the .partial name may remain beside the finished one, where it could be taken
    // for part of the pack.
    EXPECT_FALSE(std::filesystem::exists(folder / "pack/pick.mp3.partial"));
    // A manifest that cannot be read comes back as one problem with nothing written, in the same
    // form as a bad row.
    auto missing = placeholders::makePlaceholderSounds((folder / "none.json").string(), (folder / "pack").string());
    EXPECT_EQ(missing.written, 0);
    EXPECT_EQ(missing.problems.size(), 1u);
    std::filesystem::remove_all(folder);
}

// A sound the build renders from its source is left to the renderer: writing it as well would race it.
TEST(PlaceholderSoundsGenerator, SkipsTheRenderedSoundsAndListsTheOthers) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kestrova-rendered-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::path manifest = folder / "sounds.json";
    std::ofstream(manifest) << R"([{"path": "sounds/bg.mp3", "kind": "loop", "pitch": 262, "length": 1},
                                   {"path": "sounds/pick.mp3", "kind": "click", "pitch": 1000, "length": 0.05}])";
    // The third argument names the rendered sounds by the same path as in the manifest. Such a row
    // is left out of writtenPaths and no file is made for it.
    auto outcome = placeholders::makePlaceholderSounds(manifest.string(), (folder / "pack").string(), {"sounds/bg.mp3"});
    EXPECT_EQ(outcome.writtenPaths, std::vector<std::string>{"sounds/pick.mp3"});
    EXPECT_FALSE(std::filesystem::exists(folder / "pack/sounds/bg.mp3"));
    std::filesystem::remove_all(folder);
}

TEST(PlaceholderSoundsPack, HasEverySoundTheGameNames) {
    // Rows from all manifests are gathered before any name is looked up, so a sound may be listed
    // in whichever file suits it, and the order in which the folder is read does not matter.
    placeholders::SoundManifestReading reading;
    for (const auto& entry : std::filesystem::directory_iterator(KESTROVA_SOUND_MANIFESTS)) {
        auto manifest = placeholders::readSoundManifest(entry.path().string());
        // Stops at the first manifest with a problem: a dropped row would otherwise show up below
        // as a missing sound and hide the real cause.
        ASSERT_TRUE(manifest.problems.empty()) << manifest.problems.front();
        reading.sounds.insert(reading.sounds.end(), manifest.sounds.begin(), manifest.sounds.end());
    }
    std::vector<std::string> names{"selection.mp3", "welcome.mp3",      "bg.mp3",         "pick.mp3",
                                   "applyItem.mp3", "save.mp3",         "camera.mp3",     "while-capture.mp3",
                                   "completion.mp3", "congratulation.mp3", "star-particles-2.mp3"};
    // The bounds of these loops are inclusive: start_0 to start_5 is six names and mu_70 to mu_77
    // eight. With the eleven above, that makes 34 names in all.
    for (int index = 0; index <= 5; ++index) names.push_back("start_" + std::to_string(index) + ".mp3");
    for (int index = 0; index <= 5; ++index) names.push_back("ex_" + std::to_string(index) + ".mp3");
    for (int index = 0; index <= 2; ++index) names.push_back("success_" + std::to_string(index) + ".mp3");
    for (int index = 70; index <= 77; ++index) names.push_back("mu_" + std::to_string(index) + ".mp3");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Bare names are found through the "sounds" search path, "sounds/x" ones from the root.
        EXPECT_TRUE(std::any_of(reading.sounds.begin(), reading.sounds.end(),
                                [&](const SoundRow& sound) { return sound.path == "sounds/" + name; }));
    }
}

}  // namespace
