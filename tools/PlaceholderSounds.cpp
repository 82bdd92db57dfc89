/*
 * Turns a JSON manifest of sounds into synthesised mono 16-bit WAV files. Each row is checked on
 * its own, so a bad one becomes a problem line while the others still go through. A usable row
 * then becomes a wave of doubles, is scaled to a common peak, rounded to 16-bit samples and
 * wrapped in a WAV header. The bytes are WAV whichever accepted ending the path has. Problems and
 * warnings gathered while reading travel on into the outcome of the run, where write failures join
 * them.
 */
#include "tools/PlaceholderSounds.h"

#include <jansson.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <sstream>

#include "engine/files/WholeFileWriter.h"
#include "tools/ManifestRows.h"

namespace placeholders {
namespace {

/// Accepted pitches (hertz): outside them a sound is inaudible or shrill, a typing mistake.
constexpr double lowestPitchHertz = 20;
constexpr double highestPitchHertz = 8000;
/// Accepted lengths (seconds).
constexpr double shortestSeconds = 0.02;
constexpr double longestSeconds = 90;
/// The loudest sample as a share of full scale: placeholders stay soft and never clip.
constexpr double peakShare = 0.6;
constexpr double fullScale = 32767;
/// Ramps at the start and the end of every sound (seconds), so that none starts or stops with a pop.
constexpr double attackSeconds = 0.005;
// A click fades so fast that the usual ramp would swallow it: at the shortest length, 0.02 s, its
// time constant is 0.02 / 6, about 3.3 ms, which is less than the 5 ms attack.
constexpr double clickAttackSeconds = 0.001;
constexpr double releaseSeconds = 0.01;
/// How fast clicks and chimes die away: the decay's time constant as a share of the length.
constexpr double clickDecayShare = 1.0 / 6;
constexpr double chimeDecayShare = 1.0 / 3;
/// A tone fades out over this share of its length.
constexpr double toneFadeShare = 0.3;
/// A loop plays notes of about this length (seconds), grouped in bars of four.
constexpr double loopNoteSeconds = 0.25;
// The number of notes in a loop is a multiple of this, so each bass note, held for a whole bar,
// ends within the wave.
constexpr int notesPerBar = 4;
/// The loop's melody, as multiples of its pitch: up and down a major chord.
constexpr std::array<double, 8> loopMelody{1.0, 1.25, 1.5, 2.0, 1.5, 1.25, 1.5, 1.25};
/// Shares of the loop's melody and of its bass note, an octave below the pitch, in the mix.
constexpr double melodyShare = 0.7;
constexpr double bassShare = 0.3;
constexpr int bitsPerSample = 16;
constexpr int bytesPerSample = bitsPerSample / 8;
// 12 bytes of RIFF opening, 24 of format block with its heading, and 8 of data heading. Must match
// what waveFileBytes appends before the samples.
constexpr int waveHeaderBytes = 44;

// Looks at the text of the path only, not at the disk. Whole parts are compared with "..", so
// "a/../b.wav" is refused but "a..b.wav" passes. Backslashes are refused on every platform.
bool isInsideOutputFolder(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    for (const auto& part : std::filesystem::path(path)) {
        if (part == "..") return false;
    }
    return true;
}

// The comparison is case-sensitive: "tap.WAV" is refused.
bool hasSoundEnding(const std::string& path) {
    const std::string ending = std::filesystem::path(path).extension().string();
    return ending == ".mp3" || ending == ".wav" || ending == ".ogg";
}

std::optional<SoundKind> kindNamed(const std::string& name) {
    if (name == "click") return SoundKind::click;
    if (name == "chime") return SoundKind::chime;
    if (name == "loop") return SoundKind::loop;
    if (name == "tone") return SoundKind::tone;
    return std::nullopt;
}

// A missing member arrives as null and fails the number check like a member of the wrong type.
// Both limits are accepted, and the negated comparison would refuse a NaN too.
std::optional<double> numberWithin(const json_t* value, double lowest, double highest) {
    if (!json_is_number(value)) return std::nullopt;
    double number = json_number_value(value);
    if (!(number >= lowest && number <= highest)) return std::nullopt;
    return number;
}

// "%g" drops trailing zeros, so the messages say "20" and "0.02" where std::to_string would give
// "20.000000" and "0.020000".
std::string numberText(double number) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", number);
    return text;
}

// The row, or the reason it cannot be used.
std::optional<SoundRow> readRow(const json_t* object, const std::string& name, SoundManifestReading& reading) {
    // Returning the result of this ends the row at its first fault, so a row adds at most one
    // problem here.
    auto fail = [&](const std::string& reason) {
        reading.problems.push_back(name + ": " + reason);
        return std::nullopt;
    };
    if (!json_is_object(object)) return fail("not an object");
    SoundRow row;
    const json_t* path = json_object_get(object, "path");
    if (!json_is_string(path)) return fail("\"path\" must be a text");
    row.path = json_string_value(path);
    if (!isInsideOutputFolder(row.path)) return fail("\"path\" must be a relative path without \"..\": " + row.path);
    if (!hasSoundEnding(row.path)) return fail("\"path\" must name a .mp3, .wav or .ogg file: " + row.path);
    const json_t* kind = json_object_get(object, "kind");
    // The type is checked first because json_string_value gives null for anything but a string,
    // and a std::string must not be built from null.
    auto named = json_is_string(kind) ? kindNamed(json_string_value(kind)) : std::nullopt;
    if (!named) return fail("\"kind\" must be \"click\", \"chime\", \"loop\" or \"tone\"");
    row.kind = *named;
    auto pitch = numberWithin(json_object_get(object, "pitch"), lowestPitchHertz, highestPitchHertz);
    if (!pitch) {
        return fail("\"pitch\" must be a number of hertz from " + numberText(lowestPitchHertz) + " to " +
                    numberText(highestPitchHertz));
    }
    row.pitchHertz = *pitch;
    auto length = numberWithin(json_object_get(object, "length"), shortestSeconds, longestSeconds);
    if (!length) {
        return fail("\"length\" must be a number of seconds from " + numberText(shortestSeconds) + " to " +
                    numberText(longestSeconds));
    }
    row.lengthSeconds = *length;
    const char* key;
    const json_t* value;
    // Reached only by usable rows: an unknown member costs a warning, not the row. The cast is
    // there because jansson's iteration takes a non-const object; nothing is changed.
    json_object_foreach(const_cast<json_t*>(object), key, value) {
        static const std::set<std::string> known{"path", "kind", "pitch", "length"};
        if (!known.contains(key)) reading.warnings.push_back(name + ": unknown member \"" + key + "\" ignored");
    }
    return row;
}

double sine(double hertz, double seconds) { return std::sin(2 * std::numbers::pi * hertz * seconds); }

// 0 at the first and the last sample, 1 between the ramps.
double edgeRamps(std::size_t index, std::size_t count, double attack) {
    // At least one sample, so the divisions below stay defined however short the ramp.
    const double attackSamples = std::max(1.0, attack * soundSampleRate);
    const double releaseSamples = std::max(1.0, releaseSeconds * soundSampleRate);
    // The subtraction is unsigned, so index must be below count; the callers' loops keep to that.
    const double fromEnd = static_cast<double>(count - 1 - index);
    return std::min({1.0, index / attackSamples, fromEnd / releaseSamples});
}

// One note of `count` samples, ramped at both ends.
void addNote(std::vector<double>& wave, std::size_t first, std::size_t count, double hertz, double share) {
    // A third of the note's length: the note has died to about 5% (e^-3) at its end, and the
    // release ramp takes it to zero.
    const double decaySeconds = count / static_cast<double>(soundSampleRate) / 3;
    for (std::size_t index = 0; index < count && first + index < wave.size(); ++index) {
        const double seconds = index / static_cast<double>(soundSampleRate);
        const double pluck = sine(hertz, seconds) + 0.3 * sine(2 * hertz, seconds);
        wave[first + index] += share * pluck * std::exp(-seconds / decaySeconds) * edgeRamps(index, count, attackSeconds);
    }
}

// Bars of four notes up and down a major chord over a bass note; every note ends in silence, so
// the end joins the start without a click.
std::vector<double> loopWave(const SoundRow& row, std::size_t count) {
    std::vector<double> wave(count, 0.0);
    // Rounds to whole bars, at least one, and lets the note length give way. For 2.6 s, 2.6 / 0.25
    // / 4 = 2.6 rounds to 3 bars, so 12 notes of about 0.217 s each.
    const auto notes = static_cast<std::size_t>(
        notesPerBar * std::max(1L, std::lround(row.lengthSeconds / loopNoteSeconds / notesPerBar)));
    // The division rounds down; the few samples left over, fewer than there are notes, stay silent
    // at the end.
    const std::size_t noteSamples = count / notes;
    for (std::size_t note = 0; note < notes; ++note) {
        // The eight-step melody spans two bars, so a loop with an odd number of bars stops halfway
        // through it.
        addNote(wave, note * noteSamples, noteSamples, row.pitchHertz * loopMelody[note % loopMelody.size()], melodyShare);
        if (note % notesPerBar == 0) addNote(wave, note * noteSamples, noteSamples * notesPerBar, row.pitchHertz / 2, bassShare);
    }
    return wave;
}

double sampleOf(const SoundRow& row, double seconds) {
    const double pitch = row.pitchHertz;
    switch (row.kind) {
        case SoundKind::click:
            return sine(pitch, seconds) * std::exp(-seconds / (row.lengthSeconds * clickDecayShare));
        case SoundKind::chime:
            return (sine(pitch, seconds) + 0.5 * sine(2 * pitch, seconds) + 0.25 * sine(3 * pitch, seconds)) *
                   std::exp(-seconds / (row.lengthSeconds * chimeDecayShare));
        case SoundKind::tone: {
            // A 10 s tone holds its level until 7 s and then falls in a straight line: at 8.5 s
            // the factor is (10 - 8.5) / (10 - 7) = 0.5.
            const double fadeStart = row.lengthSeconds * (1 - toneFadeShare);
            const double fade = seconds < fadeStart ? 1 : (row.lengthSeconds - seconds) / (row.lengthSeconds - fadeStart);
            return (sine(pitch, seconds) + 0.2 * sine(2 * pitch, seconds)) * std::max(fade, 0.0);
        }
        // waveOf sends loops to loopWave before coming here; the case keeps the switch complete.
        case SoundKind::loop:
            break;
    }
    return 0;
}

std::vector<double> waveOf(const SoundRow& row) {
    const auto count = static_cast<std::size_t>(std::lround(row.lengthSeconds * soundSampleRate));
    if (row.kind == SoundKind::loop) return loopWave(row, count);
    const double attack = row.kind == SoundKind::click ? clickAttackSeconds : attackSeconds;
    std::vector<double> wave(count);
    for (std::size_t index = 0; index < count; ++index) {
        wave[index] = sampleOf(row, index / static_cast<double>(soundSampleRate)) * edgeRamps(index, count, attack);
    }
    return wave;
}

// Lowest byte first, whatever the machine's own byte order: 0x0102 in two bytes gives 02 01.
void appendLittleEndian(std::string& bytes, std::uint32_t value, int byteCount) {
    for (int index = 0; index < byteCount; ++index) bytes.push_back(static_cast<char>((value >> (8 * index)) & 0xFF));
}

}  // namespace

SoundManifestReading parseSoundManifest(const std::string& text, const std::string& sourceName) {
    SoundManifestReading reading;
    // The reader adds problems to the same `reading` whose sounds it returns, and readRow adds the
    // warnings.
    reading.sounds = readManifestRows<SoundRow>(text, sourceName, "sounds", reading, readRow);
    return reading;
}

SoundManifestReading readSoundManifest(const std::string& manifestPath) {
    SoundManifestReading reading;
    std::optional<std::string> text = readManifestText(manifestPath, reading.problems);
    if (!text) return reading;
    return parseSoundManifest(*text, manifestPath);
}

std::vector<std::int16_t> synthesiseSound(const SoundRow& row) {
    std::vector<double> wave = waveOf(row);
    double loudest = 0;
    for (double value : wave) loudest = std::max(loudest, std::abs(value));
    // Overtones can lift the raw sum above 1, so the wave is scaled by its own loudest value,
    // which lands at 0.6 * 32767, about 19660. An all-zero wave gets gain 0 instead of a division
    // by zero.
    const double gain = loudest > 0 ? peakShare * fullScale / loudest : 0;
    std::vector<std::int16_t> samples;
    samples.reserve(wave.size());
    for (double value : wave) samples.push_back(static_cast<std::int16_t>(std::lround(value * gain)));
    return samples;
}

std::string waveFileBytes(const std::vector<std::int16_t>& samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * bytesPerSample);
    std::string bytes;
    bytes.reserve(waveHeaderBytes + dataBytes);
    bytes += "RIFF";
    // RIFF counts what follows its first 8 bytes: 100 samples make 200 data bytes and a size of 36
    // + 200 = 236.
    appendLittleEndian(bytes, waveHeaderBytes - 8 + dataBytes, 4);
    bytes += "WAVEfmt ";
    appendLittleEndian(bytes, 16, 4);  // size of the format block
    appendLittleEndian(bytes, 1, 2);   // PCM
    appendLittleEndian(bytes, 1, 2);   // mono
    appendLittleEndian(bytes, static_cast<std::uint32_t>(sampleRate), 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(sampleRate * bytesPerSample), 4);
    appendLittleEndian(bytes, bytesPerSample, 2);
    appendLittleEndian(bytes, bitsPerSample, 2);
    bytes += "data";
    appendLittleEndian(bytes, dataBytes, 4);
    // Going through the unsigned type keeps the two's complement bits: -1 is written as FF FF.
    for (std::int16_t sample : samples) appendLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
    return bytes;
}

SoundGeneratorOutcome makePlaceholderSounds(const std::string& manifestPath, const std::string& outputFolder,
                                            const std::set<std::string>& renderedPaths) {
    SoundManifestReading reading = readSoundManifest(manifestPath);
    // Only the messages are moved out; the rows in `reading.sounds` are still needed by the loop.
    SoundGeneratorOutcome outcome{0, {}, std::move(reading.problems), std::move(reading.warnings)};
    for (const SoundRow& row : reading.sounds) {
        // Rows whose sound was already rendered are skipped and not counted as written.
        if (renderedPaths.count(row.path)) continue;
        const std::filesystem::path target = std::filesystem::path(outputFolder) / row.path;
        std::error_code error;
        // The error is not checked here: without its folder the file cannot be written, and that
        // failure is reported below.
        std::filesystem::create_directories(target.parent_path(), error);
        // Written whole or not at all: a failed write never leaves half a sound under its name.
        if (std::optional<std::string> problem =
                engine::writeWholeFile(target.string(), waveFileBytes(synthesiseSound(row), soundSampleRate))) {
            outcome.problems.push_back(target.string() + ": cannot be written: " + *problem);
            continue;
        }
        ++outcome.written;
        outcome.writtenPaths.push_back(row.path);
    }
    return outcome;
}

}  // namespace placeholders
