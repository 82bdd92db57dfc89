// The measures and finishing steps of rendered sounds, on signals whose answers are known.
#include "tools/SoundLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using sounds::MonoSound;

MonoSound sine(double hertz, double decibels, double seconds) {
    MonoSound sound;
    const double amplitude = std::pow(10, decibels / 20);
    sound.samples.resize(static_cast<std::size_t>(seconds * sound.sampleRate));
    for (std::size_t i = 0; i < sound.samples.size(); ++i) {
        sound.samples[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hertz * i / sound.sampleRate));
    }
    return sound;
}

// The calibration of the loudness standard: a 997 Hz sine at full scale reads -3.01 LUFS.
TEST(SoundLevels, ASineReadsTheLoudnessOfTheStandard) {
    EXPECT_NEAR(sounds::integratedLoudness(sine(997, 0, 2)), -3.01, 0.05);
    EXPECT_NEAR(sounds::integratedLoudness(sine(997, -20, 2)), -23.01, 0.05);
    // K-weighting: low notes count for less, a 4 kHz note for more.
    EXPECT_LT(sounds::integratedLoudness(sine(50, -20, 2)), -24);
    EXPECT_GT(sounds::integratedLoudness(sine(4000, -20, 2)), -21);
    // Shorter than one block: measured over its own length.
    EXPECT_NEAR(sounds::integratedLoudness(sine(997, -20, 0.1)), -23.01, 0.3);
    EXPECT_EQ(sounds::integratedLoudness(MonoSound{}), -70);
}

// Gating: a long silence after a sound lowers its loudness only by the blocks across its end, not
// by the 6 dB that the mean over the whole file would lose.
TEST(SoundLevels, SilenceIsGatedOut) {
    MonoSound sound = sine(997, -20, 1);
    sound.samples.resize(sound.samples.size() * 4, 0.0f);
    EXPECT_NEAR(sounds::integratedLoudness(sound), -23.01, 1.0);
}

TEST(SoundLevels, LevellingReachesTheTargetUnderTheCeiling) {
    struct Case {
        const char* what;
        MonoSound sound;
    };
    MonoSound spiky = sine(440, -30, 1);
    for (std::size_t i = 0; i < spiky.samples.size(); i += 4410) spiky.samples[i] = 0.9f;  // clicks far above the tone
    Case cases[] = {{"a quiet tone", sine(997, -40, 1)}, {"a loud tone", sine(997, -1, 1)}, {"a tone with clicks", spiky}};
    for (Case& test : cases) {
        SCOPED_TRACE(test.what);
        sounds::levelSound(test.sound, -16, -2, false);
        EXPECT_NEAR(sounds::integratedLoudness(test.sound), -16, 0.5);
        EXPECT_LE(sounds::peakDecibels(test.sound), -2 + 1e-3);
    }
}

// A peak just before a loop's end: the gain that takes it runs on into the loop's start and recovers
// there over the release, as when the loop repeats, instead of jumping back to full at the seam.
TEST(SoundLevels, TheLimiterRunsOnAcrossALoopsSeam) {
    const MonoSound steady = sine(441, -12, 1);  // whole periods: the loop itself has no seam
    MonoSound loop = steady;
    const std::size_t burst = loop.sampleRate / 1000;
    for (std::size_t i = loop.samples.size() - burst; i < loop.samples.size(); ++i) loop.samples[i] *= 6;
    sounds::limitPeaks(loop, -6, true);
    EXPECT_LE(sounds::peakDecibels(loop), -6 + 1e-3);
    auto gainAt = [&](std::size_t i) { return loop.samples[i] / steady.samples[i]; };
    // A quarter period in, where the sine is at its height.
    const std::size_t quarter = loop.sampleRate / 441 / 4;
    EXPECT_LT(gainAt(quarter), 0.9f) << "the gain jumps back to full at the seam";
    const std::size_t halfRelease = loop.sampleRate / 40;  // 25 ms
    EXPECT_LT(gainAt(halfRelease + quarter), 0.95f) << "it recovers quicker than 50 ms";
    EXPECT_GT(gainAt(loop.sampleRate / 3 + quarter), 0.99f);
    EXPECT_LE(sounds::loopSeamRatio(loop), 1.0);
}

TEST(SoundLevels, TheSeamOfALoopIsMeasuredAgainstItsSteps) {
    MonoSound whole = sine(441, -6, 1);  // a whole number of periods: the seam is one step
    EXPECT_LE(sounds::loopSeamRatio(whole), 1.01);
    MonoSound cut = sine(441, -6, 1.0011);  // cut mid-period: a jump far larger than any step
    EXPECT_GT(sounds::loopSeamRatio(cut), 2);
}

// A tone cut off in mid-swing clicks, wherever in the loop it happens; a tone that starts sharply
// from silence, and the loop's own seam when it is whole periods, do not.
TEST(SoundLevels, ClicksStandOutFromTheirNeighbourhood) {
    MonoSound whole = sine(441, -6, 1);
    EXPECT_LT(sounds::largestClickRatio(whole, true), 1.5);
    MonoSound cut = whole;
    std::fill(cut.samples.begin() + 22050 + 37, cut.samples.end(), 0.0f);  // stops mid-swing half-way
    EXPECT_GT(sounds::largestClickRatio(cut, false), 2.5);
    EXPECT_GT(sounds::largestClickRatio(sine(441, -6, 1.0011), true), 2.5) << "the seam of a loop cut mid-period";
    MonoSound onset = sine(441, -6, 1);
    std::fill(onset.samples.begin(), onset.samples.begin() + 22050, 0.0f);  // starts at a zero crossing
    EXPECT_LT(sounds::largestClickRatio(onset, false), 1.5);
}

// A sound that stops dead falls by more in 2 ms than one that fades out, however short the fade.
TEST(SoundLevels, AFallOfLevelShowsASoundCutOff) {
    MonoSound cut = sine(2000, -30, 1);
    std::fill(cut.samples.begin() + 22050, cut.samples.end(), 0.0f);
    EXPECT_GT(sounds::largestFallDecibels(cut, false), 25);
    MonoSound faded = cut;
    for (std::size_t i = 0; i < 441; ++i) faded.samples[22050 - 441 + i] *= static_cast<float>(441 - i) / 441;  // 10 ms
    EXPECT_LT(sounds::largestFallDecibels(faded, false), 15);
    EXPECT_LT(sounds::largestFallDecibels(sine(2000, -30, 1), true), 1) << "a steady loop";
}

// A phone's speaker: a 300 Hz high-pass takes little off a 1 kHz tone and most of a 60 Hz one.
TEST(SoundLevels, AHighPassTakesTheLowNotes) {
    const double kept = sounds::integratedLoudness(sounds::highPassed(sine(1000, -20, 1), 300)) - sounds::integratedLoudness(sine(1000, -20, 1));
    EXPECT_NEAR(kept, 0, 0.5);
    const double lost = sounds::integratedLoudness(sine(60, -20, 1)) - sounds::integratedLoudness(sounds::highPassed(sine(60, -20, 1), 300));
    EXPECT_NEAR(lost, 28, 1.5);  // 12 dB an octave, 2.3 octaves under the corner
    // A low-pass at a few hertz keeps an offset and takes the tone.
    MonoSound offset = sine(1000, -6, 1);
    for (float& sample : offset.samples) sample += 0.01f;
    const MonoSound left = sounds::lowPassed(offset, 5);
    EXPECT_NEAR(left.samples.back(), 0.01f, 0.001f);
    EXPECT_LT(sounds::peakDecibels(left), -39);
}

TEST(SoundLevels, ACrossfadedLoopHasNoSeam) {
    MonoSound sound = sine(333, -6, 1.3);  // 1 s loop plus 0.3 s to fade, cut anywhere in the period
    sounds::crossfadeLoop(sound, 1.0, 0.3);
    EXPECT_EQ(sound.samples.size(), 44100u);
    EXPECT_LE(sounds::loopSeamRatio(sound), 1.0);
}

TEST(SoundLevels, AWrappedLoopCarriesItsRingOntoItsStart) {
    MonoSound sound;
    sound.samples = {1, 0, 0, 0, 0.5f, 0.25f};
    sounds::wrapLoopTail(sound, 4.0 / sound.sampleRate);
    EXPECT_EQ(sound.samples, (std::vector<float>{1.5f, 0.25f, 0, 0}));
}

TEST(SoundLevels, WaveFilesKeepTheirSamples) {
    MonoSound sound = sine(997, -6, 0.05);
    const std::string path = testing::TempDir() + "levels-round-trip.wav";
    ASSERT_TRUE(sounds::writeWaveFile(path, sound));
    MonoSound read;
    std::string error;
    ASSERT_TRUE(sounds::readWaveFile(path, read, error)) << error;
    ASSERT_EQ(read.samples.size(), sound.samples.size());
    for (std::size_t i = 0; i < sound.samples.size(); ++i) EXPECT_NEAR(read.samples[i], sound.samples[i], 1.0 / 32000);
    EXPECT_FALSE(sounds::readWaveFile(testing::TempDir() + "no-such-file.wav", read, error));
    EXPECT_NE(error.find("not a WAV file"), std::string::npos);
}

}  // namespace
