#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

/// Lowers a sound while a voice line plays, so that its words stand clear of it, and brings the sound
/// back after: a gain that falls and rises smoothly. The sound backend applies one to the music buffer
/// by buffer, and one to each playing jingle (a one-shot tune, as the praise's chime and note) sample
/// by sample. The game's own volumes stay as the game set them.
class MusicDucking {
public:
    /// Depth and speed of the ducking.
    struct Settings {
        /// Frames (samples of each channel) per second.
        int sampleRate = 44100;
        /// How far the music goes down under a voice line (dB, negative).
        double depthDecibels = -20;
        /// How quickly it goes down when a line starts, and back up after it (time constants, seconds).
        double fallSeconds = 0.1, riseSeconds = 0.5;
    };

    explicit MusicDucking(const Settings& settings);

    /// The music's gain (0..1) after `frames` more frames, with a voice line playing or not.
    float step(bool voicePlaying, std::size_t frames);
    /// Scales `frames` interleaved frames of `channels` samples by the gain as it moves frame by frame.
    void apply(bool voicePlaying, float* samples, std::size_t frames, int channels);
    /// Goes straight to the gain for a voice line playing or not: for a sound that starts now, so that
    /// its first sample is already ducked under a line that starts with it.
    void settle(bool voicePlaying) { gain_ = targetGain(voicePlaying); }
    /// The gain reached so far (0..1).
    float gain() const { return gain_; }

    /// Whether a sound file's first bytes mark it as a voice line: an ID3v2 tag whose genre (its TCON
    /// frame) is "Speech", as the build encodes every voice line.
    static bool isVoiceLine(std::string_view fileStart);
    /// Whether a sound file's first bytes mark it as a jingle, to be ducked under a voice line: an
    /// ID3v2 tag whose genre is "Sound Clip", as the build encodes every one-shot tune.
    static bool isJingle(std::string_view fileStart);

private:
    float targetGain(bool voicePlaying) const { return voicePlaying ? ducked_ : 1.0f; }
    /// How much of the distance to the target gain is left after `frames` frames.
    double keptOver(bool voicePlaying, std::size_t frames) const;

    Settings settings_;
    float ducked_;
    float gain_ = 1;
};

}  // namespace engine
