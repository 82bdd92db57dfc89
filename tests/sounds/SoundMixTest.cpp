// The pack as a child hears it: sounds that the game starts together, mixed as SDL_mixer mixes them
// at the volumes the game sets (all full), over the music and a looped effect, and limited as the
// sound backend limits its output. No mix clips, and the voice stands clear of the music and of the
// praise's chime and note.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/sound/OutputLimiter.h"
#include "tests/sounds/MixerDecoding.h"
#include "tools/PlaceholderSounds.h"

namespace {

namespace fs = std::filesystem;

const fs::path sources = KESTROVA_SOURCE_DIR;
const fs::path pack = KESTROVA_ASSETS_DIR;

/// The music loop plays under the whole game: long enough that a child does not hear it go round
/// every half minute (seconds).
constexpr double shortestMusic = 60, longestMusic = 90;
/// How far a voice line stands above the music (LU): about 10, with room for the pack's tolerances.
constexpr double voiceOverMusic = 9;
/// How far a praise line stands above each of the chime and the note that start with it (LU).
constexpr double voiceOverPraiseTune = 10;

const sounds::MonoSound& decoded(const std::string& path) {
    static std::map<std::string, sounds::MonoSound> decodedSounds;
    auto found = decodedSounds.find(path);
    if (found != decodedSounds.end()) return found->second;
    sounds::MonoSound sound;
    EXPECT_TRUE(sounds::decodeWithMixer(pack / path, sound)) << path;
    return decodedSounds.emplace(path, std::move(sound)).first->second;
}

std::vector<std::string> numbered(const std::string& prefix, int count) {
    std::vector<std::string> paths;
    for (int number = 0; number < count; ++number) paths.push_back(prefix + std::to_string(number) + ".mp3");
    return paths;
}

const std::vector<std::string> praiseVoices = numbered("sounds/ex_", 6);
const std::vector<std::string> praiseChimes = numbered("sounds/success_", 3);
const std::vector<std::string> praiseNotes = numbered("sounds/mu_7", 8);
const std::string music = "sounds/bg.mp3";

/// Every voice line's path, from the voice table.
std::vector<std::string> voiceLines() {
    std::vector<std::string> paths;
    std::ifstream table(sources / "assets/sounds/voice.tsv");
    for (std::string line; std::getline(table, line);) {
        if (!line.empty() && line[0] != '#') paths.push_back(line.substr(0, line.find('\t')));
    }
    return paths;
}

/// Sounds the game starts at the same moment.
struct Together {
    std::string what;
    std::vector<std::string> sounds;
};

std::vector<Together> soundsStartedTogether() {
    std::vector<Together> mixes;
    for (const std::string& voice : praiseVoices) {
        for (const std::string& chime : praiseChimes) {
            for (const std::string& note : praiseNotes) mixes.push_back({"praise " + voice + " " + chime + " " + note, {voice, chime, note}});
        }
    }
    const Together others[] = {
        {"the stethoscope placed", {"sounds/success_0.mp3", "sounds/mu_7.mp3", "treatment_board.mp3", "jump_0.mp3"}},
        {"a gym machine done", {"sounds/completion.mp3", "sounds/expressions/3.mp3"}},
        {"a gym exercise starts", {"sounds/gym/speaking/while-exercise (1).mp3", "sounds/party/speaking/hold-it.mp3"}},
        {"a salon tool done", {"sounds/star-particles-2.mp3", "sounds/faceSpa/speaking/hair-mask-done.mp3", "sounds/expression/2.mp3"}},
        {"a stage photo", {"sounds/camera.mp3", "sounds/completion.mp3", "sounds/while-capture.mp3"}},
    };
    mixes.insert(mixes.end(), std::begin(others), std::end(others));
    return mixes;
}

/// The pack's path of a name as the game gives it (bare names are found under "sounds/").
std::string packPath(const std::string& name) { return fs::exists(pack / name) ? name : "sounds/" + name; }

/// The looped effect with the highest peak: the hardest one to play under other sounds.
std::string loudestLoop() {
    std::string loudest;
    double loudestPeak = -1e9;
    for (const fs::directory_entry& entry : fs::directory_iterator(sources / "assets/manifests/sounds")) {
        for (const placeholders::SoundRow& row : placeholders::readSoundManifest(entry.path().string()).sounds) {
            if (row.kind != placeholders::SoundKind::loop || row.path == music) continue;
            const double peak = sounds::peakDecibels(decoded(row.path));
            if (peak > loudestPeak) {
                loudestPeak = peak;
                loudest = row.path;
            }
        }
    }
    return loudest;
}

/// The sounds mixed from their start, over the music and a loop from theirs, at full volume.
sounds::MonoSound mixOf(const std::vector<std::string>& paths, const std::string& loop) {
    sounds::MonoSound mix;
    for (const std::string& path : paths) mix.samples.resize(std::max(mix.samples.size(), decoded(packPath(path)).samples.size()), 0.0f);
    for (const std::string& path : paths) {
        const std::vector<float>& samples = decoded(packPath(path)).samples;
        for (std::size_t i = 0; i < samples.size(); ++i) mix.samples[i] += samples[i];
    }
    for (const std::string& repeating : {music, loop}) {
        const std::vector<float>& samples = decoded(repeating).samples;
        if (samples.empty()) continue;
        for (std::size_t i = 0; i < mix.samples.size(); ++i) mix.samples[i] += samples[i % samples.size()];
    }
    return mix;
}

TEST(SoundMix, NoSoundsStartedTogetherClipOverTheMusicAndALoop) {
    const std::string loop = loudestLoop();
    ASSERT_FALSE(loop.empty());
    int overFullScale = 0;
    std::size_t mixes = 0;
    for (const Together& together : soundsStartedTogether()) {
        SCOPED_TRACE(together.what + " over " + music + " and " + loop);
        sounds::MonoSound mix = mixOf(together.sounds, loop);
        overFullScale += sounds::peakDecibels(mix) > 0;
        engine::OutputLimiter limiter({.channels = 1});
        const std::size_t latency = limiter.latencyFrames();
        mix.samples.resize(mix.samples.size() + latency, 0.0f);
        limiter.process(mix.samples.data(), mix.samples.size());
        EXPECT_LT(sounds::peakDecibels(mix), 0) << "a clipped sample";
        ++mixes;
    }
    std::printf("%d of %zu mixes pass full scale before the limiter\n", overFullScale, mixes);
}

TEST(SoundMix, TheMusicIsALongLoop) {
    const sounds::MonoSound& loop = decoded(music);
    const double seconds = static_cast<double>(loop.samples.size()) / loop.sampleRate;
    EXPECT_GE(seconds, shortestMusic);
    EXPECT_LE(seconds, longestMusic);
}

TEST(SoundMix, TheVoiceStandsAboveTheMusicAndThePraiseTunes) {
    const double musicLoudness = sounds::integratedLoudness(decoded(music));
    for (const std::string& voice : voiceLines()) {
        EXPECT_GE(sounds::integratedLoudness(decoded(voice)) - musicLoudness, voiceOverMusic) << voice;
    }
    for (const std::string& voice : praiseVoices) {
        const double voiceLoudness = sounds::integratedLoudness(decoded(voice));
        for (const std::vector<std::string>* tunes : {&praiseChimes, &praiseNotes}) {
            for (const std::string& tune : *tunes) {
                EXPECT_GE(voiceLoudness - sounds::integratedLoudness(decoded(tune)), voiceOverPraiseTune) << voice << " over " << tune;
            }
        }
    }
}

}  // namespace
