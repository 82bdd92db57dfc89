#pragma once

#include <cstddef>
#include <vector>

namespace engine {

/// Keeps a stream of mixed sound under a ceiling without clipping: the gain falls smoothly over a
/// short look-ahead before a peak arrives and recovers slowly after it, so sounds that together pass
/// full scale are turned down rather than squared off. The output lags the input by the look-ahead.
/// Channels are limited together, so the balance between them never shifts.
class OutputLimiter {
public:
    /// Rates and times of one limiter.
    struct Settings {
        /// Samples per second of each channel.
        int sampleRate = 44100;
        /// Interleaved channels of a frame.
        int channels = 2;
        /// No output sample goes above this (linear, full scale at 1).
        float ceiling = 0.944f;
        /// How long before a peak the gain starts to fall (seconds).
        double lookaheadSeconds = 0.0015;
        /// How long the gain takes to recover most of the way after a peak (seconds).
        double releaseSeconds = 0.05;
    };

    explicit OutputLimiter(const Settings& settings);

    /// Limits `frameCount` interleaved frames in place; each frame out is the one that came in the
    /// look-ahead earlier.
    void process(float* samples, std::size_t frameCount);
    /// Frames between a frame going in and coming out.
    std::size_t latencyFrames() const { return lookahead_; }
    /// Interleaved channels of a frame.
    int channels() const { return settings_.channels; }

private:
    float needOf(const float* frame) const;
    void pushNeed(float need);


    Settings settings_;
    std::size_t lookahead_;
    float attack_, release_;
    float envelope_ = 1;
    /// The last `lookahead_` input frames and the gain each needs, in rings.
    std::vector<float> delayed_;
    std::vector<float> needs_;
    std::size_t position_ = 0;
    /// Frames taken in so far.
    std::size_t entered_ = 0;
    /// The least need within the look-ahead: a queue of (frame number, need), rising needs from
    /// its head, kept in a fixed ring so that the sound thread never allocates.
    std::vector<std::size_t> queueFrames_;
    std::vector<float> queueNeeds_;
    std::size_t queueHead_ = 0, queueSize_ = 0;
};

}  // namespace engine
