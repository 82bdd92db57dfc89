/*
 * Moves a gain exponentially towards a ducked level while a voice line plays and back towards 1
 * afterwards, and reads a sound file's genre to tell which sounds are voice lines or jingles. Both
 * ways of advancing share one gain: a call either moves it a whole block at once or scales samples
 * frame by frame. Using both for the same frames would move it twice.
 */
#include "engine/sound/MusicDucking.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

constexpr std::size_t tagHeaderBytes = 10, frameHeaderBytes = 10;
constexpr std::string_view voiceGenre = "Speech", jingleGenre = "Sound Clip";

// Joins the low `bitsPerByte` bits of four bytes, so 0, 0, 2, 1 give 257 with 7 bits and 513 with
// 8. The caller makes sure that four bytes exist at `at`.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at, int bitsPerByte) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << bitsPerByte | (static_cast<unsigned char>(bytes[at + i]) & ((1u << bitsPerByte) - 1));
    return value;
}

/// The genre in a sound file's ID3v2 tag (its TCON frame, Latin-1 text), empty when it has none.
std::string_view genreOf(std::string_view fileStart) {
    if (fileStart.size() < tagHeaderBytes || fileStart.substr(0, 3) != "ID3") return {};
    const int version = fileStart[3];
    if (version != 3 && version != 4) return {};
    // The tag's size is written in 7-bit bytes; version 4 writes its frames' sizes so too.
    const std::size_t end = std::min(fileStart.size(), tagHeaderBytes + bigEndian(fileStart, 6, 7));
    for (std::size_t at = tagHeaderBytes; at + frameHeaderBytes <= end;) {
        if (fileStart[at] == '\0') return {};  // the padding after the last frame
        const std::size_t size = bigEndian(fileStart, at + 4, version == 4 ? 7 : 8);
        const std::size_t body = at + frameHeaderBytes;
        // A frame that runs past the tag, or past a `fileStart` cut short, ends the search, which
        // keeps the reads below in range.
        if (body + size > end) return {};
        // The text follows one byte that names its encoding.
        if (fileStart.substr(at, 4) == "TCON" && size > 1) {
            std::string_view genre = fileStart.substr(body + 1, size - 1);
            while (!genre.empty() && genre.back() == '\0') genre.remove_suffix(1);
            // The view points into the caller's bytes and lasts only as long as they do.
            return genre;
        }
        at = body + size;
    }
    return {};
}

}  // namespace

// Decibels become a linear factor: -20 gives 10^-1 = 0.1.
MusicDucking::MusicDucking(const Settings& settings)
    : settings_(settings), ducked_(static_cast<float>(std::pow(10, settings.depthDecibels / 20))) {}

double MusicDucking::keptOver(bool voicePlaying, std::size_t frames) const {
    const double seconds = voicePlaying ? settings_.fallSeconds : settings_.riseSeconds;
    // At 0.1 s and 44100 Hz, 4410 frames leave e^-1, about 37 %, of the distance. The floor of one
    // frame avoids dividing by zero when the time is 0.
    return std::exp(-static_cast<double>(frames) / std::max(1.0, seconds * settings_.sampleRate));
}

float MusicDucking::step(bool voicePlaying, std::size_t frames) {
    const float target = targetGain(voicePlaying);
    // Decay over n frames equals n decays over one, so the buffer size does not change the curve.
    gain_ = static_cast<float>(target + (gain_ - target) * keptOver(voicePlaying, frames));
    return gain_;
}

void MusicDucking::apply(bool voicePlaying, float* samples, std::size_t frames, int channels) {
    const float target = targetGain(voicePlaying);
    // The one-frame factor stays the same for the whole call, so the exponential is computed once.
    const auto kept = static_cast<float>(keptOver(voicePlaying, 1));
    for (std::size_t frame = 0; frame < frames; ++frame) {
        gain_ = target + (gain_ - target) * kept;
        for (int channel = 0; channel < channels; ++channel) *samples++ *= gain_;
    }
}

// The match is exact, case included; a file without a readable genre gives an empty one and is no
// voice line.
bool MusicDucking::isVoiceLine(std::string_view fileStart) { return genreOf(fileStart) == voiceGenre; }

bool MusicDucking::isJingle(std::string_view fileStart) { return genreOf(fileStart) == jingleGenre; }

}  // namespace engine
