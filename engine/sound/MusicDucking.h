#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

/// Lowers the music while a voice line plays, so that its words stand clear of the music, and brings
/// the music back after: a gain that falls and rises smoothly, which the sound backend applies to the
/// music buffer by buffer. The game's own music volume stays as the game set it.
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
    /// The gain reached so far (0..1).
    float gain() const { return gain_; }

    /// Whether a sound file's first bytes mark it as a voice line: an ID3v2 tag whose genre (its TCON
    /// frame) is "Speech", as the build encodes every voice line.
    static bool isVoiceLine(std::string_view fileStart);

private:
    Settings settings_;
    float ducked_;
    float gain_ = 1;
};

}  // namespace engine
