// The built sound pack against its sources: every sound the game's code or a layout names is in a
// manifest, every manifest row has exactly one source and is rendered from it (none is left a
// placeholder), and every rendered sound decodes to its expected length, stays under the peak
// ceiling, sits at its group's loudness and, if it loops, loops without a click.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sound/MusicDucking.h"
#include "tests/sounds/MixerDecoding.h"
#include "tools/PlaceholderSounds.h"
#include "tools/SoundLevels.h"

namespace {

namespace fs = std::filesystem;

const fs::path sources = KESTROVA_SOURCE_DIR;
const fs::path pack = KESTROVA_ASSETS_DIR;
const fs::path soundSources = sources / "assets/sounds";

/// Folders of game code that name sounds, and the layouts.
const char* const namingFolders[] = {"app", "screens", "frame", "activities", "bridge", "effects", "assets/scenes"};

/// Sounds whose names the code builds from a prefix and a number: prefix, first and last number.
struct Family {
    const char* prefix;
    int first, last;
};
const Family builtNames[] = {{"sounds/start_", 0, 5},   {"sounds/ex_", 0, 5},
                             {"sounds/success_", 0, 2}, {"sounds/mu_7", 0, 7},
                             {"sounds/mu_", 0, 7},      {"sounds/nEx_", 0, 5},
                             {"sounds/stage-show/speaking/", 0, 3}, {"sounds/dressUp/speaking/", 1, 9}};

/// Loudness of each group of sources (LUFS) and how far a sound may lie from it (LU).
struct LoudnessGoal {
    double target, tolerance;
};
const std::map<std::string, LoudnessGoal> loudnessGoals = {
    {"voice", {-16, 2}}, {"effect", {-18, 3}}, {"music", {-26, 2}}, {"jingle", {-27, 2}}};
/// No sample reaches this (dBFS).
constexpr double peakCeiling = -1;
/// A one-shot sound lasts between these fractions of its manifest length.
constexpr double shortestFraction = 0.7, longestFraction = 1.4;
/// A loop lasts its manifest length to within this (seconds).
constexpr double loopLengthTolerance = 0.002;
/// Below this level (dBFS, over 10 ms) a loop is silent: it may be silent at its seam only on both sides.
constexpr double silentLevel = -60;
/// A loop clicks where a step is this many times larger than any other step within 5 ms of it.
constexpr double largestClickRatio = 2.5;
/// A loop clicks where its level falls by this much from 2 ms to the next (dB): a sound cut off.
constexpr double largestFallIn2Milliseconds = 30;
/// A voice line's words start at the first sample this loud (-50 dBFS); in their first 1 ms they
/// reach at most this share of their peak over the first 20 ms (they fade in, with no jump).
constexpr float speechStart = 0.003f;
constexpr double onsetSeconds = 0.001, speechOnsetSeconds = 0.02;
constexpr float largestOnsetShare = 0.25f;
/// The offset under a voice line (full scale 1), measured below this frequency.
constexpr double largestOffset = 0.006, offsetHertz = 20;
/// What the rendered sounds may add to the data pack (bytes).
constexpr std::uintmax_t packBudget = 8u << 20;

std::string readText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<placeholders::SoundRow> readManifestRows() {
    std::vector<placeholders::SoundRow> rows;
    for (const fs::directory_entry& entry : fs::directory_iterator(sources / "assets/manifests/sounds")) {
        placeholders::SoundManifestReading reading = placeholders::readSoundManifest(entry.path().string());
        rows.insert(rows.end(), reading.sounds.begin(), reading.sounds.end());
    }
    return rows;
}

/// The voice table: sound path to the words spoken.
std::map<std::string, std::string> readVoiceTable() {
    std::map<std::string, std::string> lines;
    std::istringstream table(readText(soundSources / "voice.tsv"));
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        lines[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
    }
    return lines;
}

/// A row's path without its leading "sounds/" and its ending: the name of its source file.
std::string sourceName(const std::string& path) {
    std::string name = path.rfind("sounds/", 0) == 0 ? path.substr(7) : path;
    return name.substr(0, name.rfind('.'));
}

/// The groups ("voice", "effect", "music") that have a source for the row.
std::vector<std::string> sourcesOf(const std::string& path, const std::map<std::string, std::string>& voiceTable) {
    std::vector<std::string> groups;
    if (voiceTable.count(path)) groups.push_back("voice");
    if (fs::exists(soundSources / "effects" / (sourceName(path) + ".sox"))) groups.push_back("effect");
    if (fs::exists(soundSources / "music" / (sourceName(path) + ".abc"))) groups.push_back("music");
    return groups;
}

/// Level (dBFS, root mean square) of `count` samples from `start`.
double levelOf(const sounds::MonoSound& sound, std::size_t start, std::size_t count) {
    double sum = 0;
    for (std::size_t i = start; i < start + count; ++i) sum += sound.samples[i] * sound.samples[i];
    return 10 * std::log10(std::max(sum / count, 1e-12));
}

// ---- The pack as a whole ----

class SoundPackTest : public testing::Test {
protected:
    std::vector<placeholders::SoundRow> rows = readManifestRows();
    std::map<std::string, std::string> voiceTable = readVoiceTable();
};

TEST_F(SoundPackTest, TheManifestsAreSoundAndNameEverySoundOnce) {
    std::set<std::string> paths;
    for (const fs::directory_entry& entry : fs::directory_iterator(sources / "assets/manifests/sounds")) {
        placeholders::SoundManifestReading reading = placeholders::readSoundManifest(entry.path().string());
        EXPECT_TRUE(reading.problems.empty()) << entry.path() << ": " << reading.problems.front();
        EXPECT_TRUE(reading.warnings.empty()) << entry.path() << ": " << reading.warnings.front();
        for (const placeholders::SoundRow& row : reading.sounds) {
            EXPECT_TRUE(paths.insert(row.path).second) << row.path << " is in two manifests";
        }
    }
}

TEST_F(SoundPackTest, EverySoundALayoutOrTheCodeNamesIsInAManifest) {
    std::set<std::string> paths;
    for (const placeholders::SoundRow& row : rows) paths.insert(row.path);
    // Bare names ("bg.mp3") are found through the "sounds" search path.
    auto inPack = [&](const std::string& name) { return paths.count(name) || paths.count("sounds/" + name); };
    // A whole name starts with a letter or digit; "/0.mp3" is the end of a name built in code.
    const std::regex namedSound(R"re("([A-Za-z0-9][^"]*\.(mp3|wav|ogg))")re");
    for (const char* folder : namingFolders) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sources / folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string text = readText(entry.path());
            for (std::sregex_iterator match(text.begin(), text.end(), namedSound), end; match != end; ++match) {
                EXPECT_TRUE(inPack((*match)[1])) << entry.path().filename() << " names " << (*match)[1];
            }
        }
    }
    for (const Family& family : builtNames) {
        for (int number = family.first; number <= family.last; ++number) {
            const std::string name = family.prefix + std::to_string(number) + ".mp3";
            EXPECT_TRUE(paths.count(name)) << name;
        }
    }
}

TEST_F(SoundPackTest, EveryRowHasExactlyOneSource) {
    for (const placeholders::SoundRow& row : rows) {
        EXPECT_EQ(sourcesOf(row.path, voiceTable).size(), 1u) << row.path;
    }
}

TEST_F(SoundPackTest, EverySourceStandsForARow) {
    std::set<std::string> names, paths;
    for (const placeholders::SoundRow& row : rows) {
        names.insert(sourceName(row.path));
        paths.insert(row.path);
    }
    for (const auto& [path, text] : voiceTable) {
        EXPECT_TRUE(paths.count(path)) << "voice.tsv: " << path << " is in no manifest";
        EXPECT_FALSE(text.empty()) << "voice.tsv: " << path << " says nothing";
    }
    for (const char* folder : {"effects", "music"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(soundSources / folder)) {
            if (!entry.is_regular_file()) continue;
            fs::path name = fs::relative(entry.path(), soundSources / folder);
            EXPECT_TRUE(names.count(name.replace_extension().string())) << entry.path() << " is the source of no manifest row";
        }
    }
}

// The guide's table says what every sound is and when it plays.
TEST_F(SoundPackTest, EverySoundIsInTheGuide) {
    const std::string guide = readText(sources / "docs/sounds.md");
    for (const placeholders::SoundRow& row : rows) {
        EXPECT_NE(guide.find("| `" + row.path + "` |"), std::string::npos) << row.path << " is not in docs/sounds.md";
    }
}

TEST_F(SoundPackTest, TheRenderedSoundsFitTheDataPackBudget) {
    std::uintmax_t bytes = 0;
    for (const placeholders::SoundRow& row : rows) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(pack / row.path, error);
        if (!error) bytes += size;
    }
    EXPECT_LE(bytes, packBudget);
}

// ---- Every sound of the pack, one case each ----

struct PackSound {
    placeholders::SoundRow row;
    std::string group;  // "voice", "effect" or "music"; empty without a single source
};

std::vector<PackSound> packSounds() {
    const std::map<std::string, std::string> voiceTable = readVoiceTable();
    std::vector<PackSound> sounds;
    for (const placeholders::SoundRow& row : readManifestRows()) {
        std::vector<std::string> groups = sourcesOf(row.path, voiceTable);
        sounds.push_back({row, groups.size() == 1 ? groups.front() : ""});
    }
    return sounds;
}

void PrintTo(const PackSound& sound, std::ostream* stream) { *stream << sound.row.path << " (" << sound.group << ")"; }

/// A voice line's speech fades in where the words begin (no jump from the silence before them) and
/// carries no offset under it.
void expectACleanVoice(const sounds::MonoSound& decoded) {
    const std::vector<float>& samples = decoded.samples;
    std::size_t onset = 0;
    while (onset < samples.size() && std::fabs(samples[onset]) < speechStart) ++onset;
    ASSERT_LT(onset, samples.size()) << "silent";
    auto peakFrom = [&](double seconds) {
        const std::size_t end = std::min(samples.size(), onset + static_cast<std::size_t>(seconds * decoded.sampleRate));
        float peak = 0;
        for (std::size_t i = onset; i < end; ++i) peak = std::max(peak, std::fabs(samples[i]));
        return peak;
    };
    EXPECT_LT(peakFrom(onsetSeconds), largestOnsetShare * peakFrom(speechOnsetSeconds)) << "the speech starts with a jump";
    // Twice through a 20 Hz low-pass: what is left follows the speech's offset, not its sound.
    const double offset = std::pow(10, sounds::peakDecibels(sounds::lowPassed(sounds::lowPassed(decoded, offsetHertz), offsetHertz)) / 20);
    EXPECT_LT(offset, largestOffset) << "an offset under the speech";
}

class SoundPackSound : public testing::TestWithParam<PackSound> {};

TEST_P(SoundPackSound, IsRenderedAndWithinItsGoals) {
    const PackSound& sound = GetParam();
    ASSERT_FALSE(sound.group.empty()) << "no single source";
    const fs::path file = pack / sound.row.path;
    if (file.extension() == ".mp3") {
        const std::string start = readText(file).substr(0, 4);
        ASSERT_NE(start, "RIFF") << "still a placeholder: is a sound tool missing? (scripts/bootstrap.sh)";
    }
    sounds::MonoSound decoded;
    ASSERT_TRUE(sounds::decodeWithMixer(file, decoded)) << Mix_GetError();
    const double seconds = static_cast<double>(decoded.samples.size()) / decoded.sampleRate;
    const bool loops = sound.row.kind == placeholders::SoundKind::loop;
    if (loops) {
        EXPECT_NEAR(seconds, sound.row.lengthSeconds, loopLengthTolerance);
    } else {
        EXPECT_GE(seconds, sound.row.lengthSeconds * shortestFraction);
        EXPECT_LE(seconds, sound.row.lengthSeconds * longestFraction);
    }
    EXPECT_LT(sounds::peakDecibels(decoded), peakCeiling);
    const LoudnessGoal goal = loudnessGoals.at(sound.group == "music" && !loops ? "jingle" : sound.group);
    EXPECT_NEAR(sounds::integratedLoudness(decoded), goal.target, goal.tolerance) << sound.group;
    if (sound.group == "voice") expectACleanVoice(decoded);
    const std::string fileStart = readText(file).substr(0, 1024);
    EXPECT_EQ(engine::MusicDucking::isVoiceLine(fileStart), sound.group == "voice")
        << "a voice line is tagged as speech, for the music and the jingles to duck under it; nothing else is";
    EXPECT_EQ(engine::MusicDucking::isJingle(fileStart), sound.group == "music" && !loops)
        << "a one-shot tune is tagged as a jingle, to duck under a voice line; nothing else is";
    if (!loops) return;
    EXPECT_LE(sounds::loopSeamRatio(decoded), 1.0) << "the seam jumps further than any step inside the loop";
    EXPECT_LT(sounds::largestClickRatio(decoded, true), largestClickRatio) << "a click: a step far larger than any other within 5 ms";
    EXPECT_LT(sounds::largestFallDecibels(decoded, true), largestFallIn2Milliseconds) << "a sound cut off: it clicks";
    const std::size_t edge = decoded.sampleRate / 100;
    ASSERT_GT(decoded.samples.size(), 2 * edge);
    const double lastLevel = levelOf(decoded, decoded.samples.size() - edge, edge), firstLevel = levelOf(decoded, 0, edge);
    if (std::max(firstLevel, lastLevel) > silentLevel) {
        EXPECT_GT(std::min(firstLevel, lastLevel), silentLevel) << "a gap at the seam";
    }
}

// ---- The heartbeat, as a phone plays it ----

/// The heartbeat sounds, and how much of their loudness a phone's speaker may take (LU, through a 300 Hz high-pass).
const char* const heartbeats[] = {"sounds/stethoscope.mp3", "sounds/heart -beat.mp3"};
constexpr double phoneSpeakerHertz = 300, largestPhoneLoss = 8;
/// A child's heart at rest, as the stethoscope's loop beats (beats a minute).
constexpr double slowestBeat = 80, fastestBeat = 100;

/// A loop's beat (seconds): the first lag from `shortest` on at which its envelope (10 ms levels),
/// taken round its seam, repeats nearly as well as at no lag at all; the loop's length if none does.
double beatOf(const sounds::MonoSound& sound, double shortest) {
    const std::size_t window = sound.sampleRate / 100, frames = sound.samples.size() / window;
    std::vector<double> envelope(frames);
    for (std::size_t frame = 0; frame < frames; ++frame) envelope[frame] = std::sqrt(std::pow(10, levelOf(sound, frame * window, window) / 10));
    auto likeness = [&](std::size_t lag) {
        double sum = 0;
        for (std::size_t frame = 0; frame < frames; ++frame) sum += envelope[frame] * envelope[(frame + lag) % frames];
        return sum;
    };
    constexpr double nearly = 0.8;
    for (std::size_t lag = static_cast<std::size_t>(shortest * 100); lag < frames; ++lag) {
        if (likeness(lag) >= nearly * likeness(0)) return lag / 100.0;
    }
    return frames / 100.0;
}

TEST(SoundPackHeartbeat, APhoneSpeakerPlaysIt) {
    for (const char* path : heartbeats) {
        sounds::MonoSound decoded;
        ASSERT_TRUE(sounds::decodeWithMixer(pack / path, decoded)) << path;
        const double lost = sounds::integratedLoudness(decoded) - sounds::integratedLoudness(sounds::highPassed(decoded, phoneSpeakerHertz));
        EXPECT_LE(lost, largestPhoneLoss) << path << " is lost on a phone's speaker";
    }
}

TEST(SoundPackHeartbeat, TheStethoscopeBeatsLikeAChildsHeart) {
    sounds::MonoSound decoded;
    ASSERT_TRUE(sounds::decodeWithMixer(pack / heartbeats[0], decoded));
    // Past the gap between a beat's "lub" and its "dub".
    const double beatsAMinute = 60 / beatOf(decoded, 0.4);
    EXPECT_GE(beatsAMinute, slowestBeat);
    EXPECT_LE(beatsAMinute, fastestBeat);
}

std::string caseName(const testing::TestParamInfo<PackSound>& info) {
    std::string name = info.param.row.path.substr(0, info.param.row.path.rfind('.'));
    for (char& letter : name) {
        if (!std::isalnum(static_cast<unsigned char>(letter))) letter = '_';
    }
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Pack, SoundPackSound, testing::ValuesIn(packSounds()), caseName);

}  // namespace
