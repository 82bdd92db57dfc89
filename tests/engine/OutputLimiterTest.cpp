// The limiter of mixed sound: nothing passes its ceiling, a quiet mix goes through untouched, and
// the gain moves smoothly (no click) and recovers over its release.
#include "engine/sound/OutputLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using engine::OutputLimiter;

constexpr int rate = 44100;

/// Interleaved stereo frames of a sine at `amplitude`, the same on both sides.
std::vector<float> stereoSine(double hertz, double amplitude, double seconds) {
    std::vector<float> samples(2 * static_cast<std::size_t>(seconds * rate));
    for (std::size_t frame = 0; frame < samples.size() / 2; ++frame) {
        const float value = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hertz * frame / rate));
        samples[2 * frame] = samples[2 * frame + 1] = value;
    }
    return samples;
}

/// The input run through a limiter and out again, aligned with the input (the latency flushed).
std::vector<float> limited(const OutputLimiter::Settings& settings, std::vector<float> samples) {
    OutputLimiter limiter(settings);
    const std::size_t channels = static_cast<std::size_t>(settings.channels);
    const std::size_t latency = limiter.latencyFrames();
    samples.resize(samples.size() + latency * channels, 0.0f);
    // In uneven buffers, as a sound device hands them over.
    for (std::size_t frame = 0, buffer = 1; frame < samples.size() / channels; frame += buffer, buffer = buffer * 3 % 1031 + 1) {
        limiter.process(samples.data() + frame * channels, std::min(buffer, samples.size() / channels - frame));
    }
    return {samples.begin() + static_cast<long>(latency * channels), samples.end()};
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float sample : samples) peak = std::max(peak, std::fabs(sample));
    return peak;
}

TEST(OutputLimiter, NoSamplePassesTheCeiling) {
    struct Case {
        const char* what;
        std::vector<float> samples;
    };
    std::vector<float> spikes = stereoSine(220, 0.3, 0.5);
    for (std::size_t i = 0; i < spikes.size(); i += 2 * 4410) spikes[i] = spikes[i + 1] = 3.0f;
    std::vector<float> oneSide = stereoSine(700, 0.5, 0.5);
    for (std::size_t i = 0; i < oneSide.size(); i += 2) oneSide[i] *= 4;
    Case cases[] = {{"a sine at twice full scale", stereoSine(440, 2.0, 0.5)},
                    {"clicks far above a quiet tone", spikes},
                    {"one loud side", oneSide}};
    const OutputLimiter::Settings settings;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_LE(peakOf(limited(settings, test.samples)), settings.ceiling);
    }
}

TEST(OutputLimiter, AMixUnderTheCeilingPassesUnchanged) {
    const std::vector<float> quiet = stereoSine(440, 0.9, 0.3);
    EXPECT_EQ(limited({}, quiet), quiet);
}

// Both sides get the same gain: a louder left side does not pull the image to the right.
TEST(OutputLimiter, BothSidesAreTurnedDownTogether) {
    std::vector<float> samples = stereoSine(300, 0.4, 0.3);
    for (std::size_t i = 0; i < samples.size(); i += 2) samples[i] *= 5;
    const std::vector<float> out = limited({}, samples);
    for (std::size_t i = 0; i < samples.size(); i += 2) {
        if (samples[i + 1] == 0) continue;
        ASSERT_NEAR(out[i] / samples[i], out[i + 1] / samples[i + 1], 1e-4) << i;
    }
}

// One spike over a steady level: the gain falls over the look-ahead without a jump and climbs
// back over the release.
TEST(OutputLimiter, TheGainMovesSmoothlyAndRecoversOverTheRelease) {
    OutputLimiter::Settings settings{.channels = 1, .releaseSeconds = 0.05};
    const std::size_t spikeAt = rate / 10;
    std::vector<float> steady(rate / 2, 0.5f);
    steady[spikeAt] = 2.0f;
    const std::vector<float> out = limited(settings, steady);
    std::vector<float> gain(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) gain[i] = out[i] / steady[i];
    EXPECT_NEAR(gain[spikeAt], settings.ceiling / 2.0f, 1e-4);
    float largestStep = 0;
    for (std::size_t i = 1; i < gain.size(); ++i) largestStep = std::max(largestStep, std::fabs(gain[i] - gain[i - 1]));
    EXPECT_LT(largestStep, 0.05f) << "a step this large in the gain clicks";
    const std::size_t releaseFrames = static_cast<std::size_t>(settings.releaseSeconds * rate);
    const float depth = 1 - gain[spikeAt];
    EXPECT_GT(1 - gain[spikeAt + releaseFrames / 2], 0.4f * depth) << "it recovers quicker than its release";
    EXPECT_LT(1 - gain[spikeAt + releaseFrames], 0.45f * depth) << "it recovers slower than its release";
    EXPECT_GT(gain[spikeAt + 6 * releaseFrames], 0.99f);
}

}  // namespace
