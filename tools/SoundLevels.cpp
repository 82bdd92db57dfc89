/*
 * Measures how loud, peaky or abrupt a mono sound is, reshapes its level, ends and loop seam, and
 * moves it between memory and 16-bit WAV files. The measuring functions leave their input alone,
 * while the levelling, fading and loop functions rewrite the samples in place. Levelling ties the
 * two together: it measures loudness, applies gain, limits the peaks and measures again, because
 * limiting changes the loudness. Filters carry state from sample to sample, so each pass over a
 * sound needs fresh ones and must run in order.
 */
#include "tools/SoundLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <numbers>

#include "engine/sound/OutputLimiter.h"

namespace sounds {
namespace {

constexpr double blockSeconds = 0.4;
constexpr int blocksPerStep = 4;  // 75 % overlap
// Also stands for silence: the loudness functions return it when there is nothing to measure, and
// levelSound stops on it.
constexpr double absoluteGateLufs = -70;
constexpr double relativeGateLu = -10;
constexpr double silenceDecibels = -120;
constexpr double limiterLookaheadSeconds = 0.005;
constexpr double limiterReleaseSeconds = 0.05;
// Upper bound on the measure, gain and limit rounds in levelSound.
constexpr int levellingRounds = 6;

/// One second-order section, direct form I.
struct Biquad {
    // Coefficients are already divided by a0, and their order must match the brace lists in the
    // functions below, which leave the history at zero.
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value moves first; the other way round, both history slots would hold the
        // newest sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two stages of the K-weighting (a high shelf for the head, a high pass), at any sample rate.
Biquad headShelf(int sampleRate) {
    const double frequency = 1681.974450955533, gainDecibels = 3.999843853973347, quality = 0.7071752369554196;
    // The tangent makes the digital filter's corner land on `frequency` at this sample rate; it
    // holds only below half the sample rate.
    const double k = std::tan(std::numbers::pi * frequency / sampleRate);
    // The gain as a factor, about 1.58: the shelf passes the lowest frequencies at 1 and those
    // near half the sample rate at `high`.
    const double high = std::pow(10, gainDecibels / 20), band = std::pow(high, 0.4996667741545416);
    const double a0 = 1 + k / quality + k * k;
    return {(high + band * k / quality + k * k) / a0, 2 * (k * k - high) / a0, (high - band * k / quality + k * k) / a0,
            2 * (k * k - 1) / a0, (1 - k / quality + k * k) / a0};
}

/// A second-order high-pass; the loudness standard's own section keeps 1, -2, 1 as its numerator.
Biquad highPass(int sampleRate, double frequency, double quality, bool standardNumerator) {
    const double k = std::tan(std::numbers::pi * frequency / sampleRate);
    const double a0 = 1 + k / quality + k * k;
    // With 1 / a0 the highest frequencies pass at exactly 1. With the standard's numerator they
    // pass at a0, about 1.005 for the low cut at 44100 Hz.
    const double scale = standardNumerator ? 1 : 1 / a0;
    return {scale, -2 * scale, scale, 2 * (k * k - 1) / a0, (1 - k / quality + k * k) / a0};
}

// Butterworth low-pass: 3 dB down at `frequency`, while a constant offset passes unchanged because
// the numerator and denominator sums are equal.
Biquad lowPass(int sampleRate, double frequency) {
    const double k = std::tan(std::numbers::pi * frequency / sampleRate), quality = std::numbers::sqrt2 / 2;
    const double a0 = 1 + k / quality + k * k;
    return {k * k / a0, 2 * k * k / a0, k * k / a0, 2 * (k * k - 1) / a0, (1 - k / quality + k * k) / a0};
}

// Takes the filter by value, so its history starts from silence on each call and the caller's copy
// stays unused.
MonoSound filtered(const MonoSound& sound, Biquad filter) {
    MonoSound passed = sound;
    for (float& sample : passed.samples) sample = static_cast<float>(filter.step(sample));
    return passed;
}

Biquad lowCut(int sampleRate) { return highPass(sampleRate, 38.13547087602444, 0.5003270373238773, true); }

// Zero power has no logarithm, so it maps to the gate value, which the strict gate comparison then
// drops.
double lufsOfMeanSquare(double meanSquare) {
    return meanSquare > 0 ? -0.691 + 10 * std::log10(meanSquare) : absoluteGateLufs;
}

// Averages power, not decibels, as loudness needs. A block exactly at the gate is left out, and 0
// comes back when none passes.
double meanOfBlocksAbove(const std::vector<double>& blocks, double gateLufs) {
    double sum = 0;
    int count = 0;
    for (double block : blocks) {
        if (lufsOfMeanSquare(block) <= gateLufs) continue;
        sum += block;
        ++count;
    }
    return count ? sum / count : 0;
}

// Builds the value from the last byte down, whatever the machine's byte order: 44 AC 00 00 gives
// 0xAC44, or 44100. `count` may be at most 4.
std::uint32_t littleEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

void appendLittleEndian(std::string& bytes, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>(value >> (8 * i) & 0xff));
}

}  // namespace

double integratedLoudness(const MonoSound& sound) {
    if (sound.samples.empty()) return absoluteGateLufs;
    // Both filters run once over the whole sound, before it is cut into blocks, so their history
    // carries across block borders.
    Biquad shelf = headShelf(sound.sampleRate), cut = lowCut(sound.sampleRate);
    std::vector<double> squares(sound.samples.size());
    for (std::size_t i = 0; i < squares.size(); ++i) {
        const double weighted = cut.step(shelf.step(sound.samples[i]));
        squares[i] = weighted * weighted;
    }
    const std::size_t block = static_cast<std::size_t>(blockSeconds * sound.sampleRate);
    std::vector<double> blocks;
    // Dividing by the true length keeps a short sound from being diluted by silence that is not
    // there.
    if (squares.size() <= block) {
        double sum = 0;
        for (double square : squares) sum += square;
        blocks.push_back(sum / squares.size());
    } else {
        const std::size_t step = block / blocksPerStep;
        // Samples at the end that fill no whole block are not counted. One second at 44100 Hz has
        // blocks of 17640 samples, 4410 apart, which makes 7.
        for (std::size_t start = 0; start + block <= squares.size(); start += step) {
            double sum = 0;
            for (std::size_t i = start; i < start + block; ++i) sum += squares[i];
            blocks.push_back(sum / block);
        }
    }
    const double ungated = meanOfBlocksAbove(blocks, absoluteGateLufs);
    if (ungated <= 0) return absoluteGateLufs;
    // The second gate follows the first mean: -20 LUFS gates at -30, but -65 stays at -70 rather
    // than -75. The loudest block passes both gates, so this mean is not empty.
    return lufsOfMeanSquare(meanOfBlocksAbove(blocks, std::max(absoluteGateLufs, lufsOfMeanSquare(ungated) + relativeGateLu)));
}

double peakDecibels(const MonoSound& sound) {
    float peak = 0;
    for (float sample : sound.samples) peak = std::max(peak, std::fabs(sample));
    return peak > 0 ? 20 * std::log10(peak) : silenceDecibels;
}

// Samples 0, 0.1, 0.2, 0.3 have inner steps of 0.1 and a seam of 0.3, so the ratio is about 3.
double loopSeamRatio(const MonoSound& sound) {
    const std::vector<float>& samples = sound.samples;
    if (samples.size() < 3) return 0;
    float largestStep = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) largestStep = std::max(largestStep, std::fabs(samples[i] - samples[i - 1]));
    const float seam = std::fabs(samples.front() - samples.back());
    return largestStep > 0 ? seam / largestStep : (seam > 0 ? 1e9 : 0);
}

double largestClickRatio(const MonoSound& sound, bool loops, double windowSeconds, float floorStep) {
    const std::vector<float>& samples = sound.samples;
    const long count = static_cast<long>(samples.size());
    if (count < 3) return 0;
    // At least 2, because the adjacent step is excluded and a reach of 1 would leave the window
    // empty.
    const long reach = std::max(2L, static_cast<long>(windowSeconds * sound.sampleRate));
    // Steps of a loop run on round its seam: the sound is taken three times and the middle judged.
    const long copies = loops ? 3 : 1, total = count * copies, from = loops ? count : 1, to = loops ? 2 * count : count;
    std::vector<float> steps(static_cast<std::size_t>(total), 0.0f);
    // Entry i is the step arriving at sample i. In a loop, entry `count` is the seam, from the
    // last sample back to the first, and it is the first one judged.
    for (long i = 1; i < total; ++i) steps[i] = std::fabs(samples[i % count] - samples[(i - 1) % count]);
    // The largest step among the `reach` before each step (its neighbour excluded), then among the
    // `reach` after it: sliding maxima, one pass each way.
    auto slidingMaxima = [&](bool forward) {
        std::vector<float> largest(static_cast<std::size_t>(total), 0.0f);
        std::deque<long> window;
        for (long n = 0; n < total; ++n) {
            const long i = forward ? n : total - 1 - n;
            // Skips the adjacent step: a click of one sample makes two equal steps, up and down,
            // and each would otherwise hide the other.
            const long entering = forward ? i - 2 : i + 2;
            if (entering >= 0 && entering < total) {
                while (!window.empty() && steps[window.back()] <= steps[entering]) window.pop_back();
                // The window holds indices whose steps shrink from front to back, so the front is
                // the maximum. Smaller steps already queued were dropped, since the entering one
                // outlasts them.
                window.push_back(entering);
            }
            while (!window.empty() && std::labs(window.front() - i) > reach) window.pop_front();
            largest[i] = window.empty() ? 0.0f : steps[window.front()];
        }
        return largest;
    };
    const std::vector<float> before = slidingMaxima(true), after = slidingMaxima(false);
    double largestRatio = 0;
    for (long i = from; i < to; ++i) {
        // The floor applies above and below the division, so quiet stretches give 1 at most. A
        // lone step of 0.5 in silence gives 0.5 / 0.004, or 125.
        const float neighbourhood = std::max({before[i], after[i], floorStep});
        largestRatio = std::max(largestRatio, static_cast<double>(std::max(steps[i], floorStep) / neighbourhood));
    }
    return largestRatio;
}

double largestFallDecibels(const MonoSound& sound, bool loops, double windowSeconds, double floorDecibels) {
    const std::vector<float>& samples = sound.samples;
    const std::size_t count = samples.size(), window = std::max<std::size_t>(1, static_cast<std::size_t>(windowSeconds * sound.sampleRate));
    // A fall needs two whole windows side by side; anything shorter reports none.
    if (count < 2 * window) return 0;
    auto levelFrom = [&](std::size_t start) {
        double sum = 0;
        for (std::size_t i = start; i < start + window; ++i) sum += samples[i % count] * samples[i % count];
        // The tiny minimum keeps the logarithm finite for pure silence, and the floor then lifts
        // the result. Going from -20 dB into silence with a floor of -60 counts as a fall of 40
        // dB.
        return std::max(floorDecibels, 10 * std::log10(std::max(sum / window, 1e-30)));
    };
    // Windows a quarter of their width apart, each against the one just after it.
    const std::size_t hop = std::max<std::size_t>(1, window / 4), last = loops ? count : count - 2 * window;
    double largestFall = 0;
    for (std::size_t start = 0; start <= last; start += hop) largestFall = std::max(largestFall, levelFrom(start) - levelFrom(start + window));
    return largestFall;
}

MonoSound highPassed(const MonoSound& sound, double hertz) {
    return filtered(sound, highPass(sound.sampleRate, hertz, std::numbers::sqrt2 / 2, false));
}

MonoSound lowPassed(const MonoSound& sound, double hertz) { return filtered(sound, lowPass(sound.sampleRate, hertz)); }

// Nothing is clipped here, so samples may pass 1 until they are limited or written.
void applyGain(MonoSound& sound, double decibels) {
    const float factor = static_cast<float>(std::pow(10, decibels / 20));
    for (float& sample : sound.samples) sample *= factor;
}

void limitPeaks(MonoSound& sound, double ceilingDecibels, bool loops) {
    std::vector<float>& samples = sound.samples;
    if (samples.empty()) return;
    engine::OutputLimiter limiter({.sampleRate = sound.sampleRate,
                                   .channels = 1,
                                   .ceiling = static_cast<float>(std::pow(10, ceilingDecibels / 20)),
                                   .lookaheadSeconds = limiterLookaheadSeconds,
                                   .releaseSeconds = limiterReleaseSeconds});
    const std::size_t count = samples.size(), latency = limiter.latencyFrames();
    // A loop goes through twice, and on into its start as far as the look-ahead reaches: the second
    // time round, the gain carries over from its end and sees the peaks at its start, so the gain
    // runs on across the seam as it does when the loop repeats. A one-shot sound goes through once
    // from silence, into silence.
    std::vector<float> stream;
    const std::size_t rounds = loops ? 2 : 1;
    for (std::size_t round = 0; round < rounds; ++round) stream.insert(stream.end(), samples.begin(), samples.end());
    // Pushes the last real samples out of the limiter's delay. The modulo covers a loop shorter
    // than the look-ahead.
    for (std::size_t i = 0; i < latency; ++i) stream.push_back(loops ? samples[i % count] : 0.0f);
    limiter.process(stream.data(), stream.size());
    // The output lags by `latency`, and the stream was extended by as much, so its last `count`
    // samples line up with the original ones.
    std::copy_n(stream.end() - static_cast<long>(count), count, samples.begin());
}

void levelSound(MonoSound& sound, double targetLufs, double ceilingDecibels, bool loops) {
    for (int round = 0; round < levellingRounds; ++round) {
        const double loudness = integratedLoudness(sound);
        // Silence, or anything at or below the gate, is left as it is; no gain could sensibly
        // bring it to the target.
        if (loudness <= absoluteGateLufs) return;
        applyGain(sound, targetLufs - loudness);
        // When plain gain keeps the peaks under the ceiling, the target is met without limiting.
        if (peakDecibels(sound) <= ceilingDecibels) return;
        // Limiting takes some loudness away, which the next round measures and adds back as a
        // smaller gain.
        limitPeaks(sound, ceilingDecibels, loops);
    }
    // If peaks still stand above the ceiling after the last round, the whole sound is turned down:
    // the ceiling wins over the loudness target.
    if (peakDecibels(sound) > ceilingDecibels) applyGain(sound, ceilingDecibels - peakDecibels(sound));
}

void wrapLoopTail(MonoSound& sound, double loopSeconds) {
    const std::size_t length = static_cast<std::size_t>(std::lround(loopSeconds * sound.sampleRate));
    if (length == 0) return;
    std::vector<float> loop(length, 0.0f);
    // The modulo folds a tail of any length, even over several turns: with a loop of 88200
    // samples, sample 88205 is added to sample 5. A shorter render is padded with silence.
    for (std::size_t i = 0; i < sound.samples.size(); ++i) loop[i % length] += sound.samples[i];
    sound.samples = std::move(loop);
}

void crossfadeLoop(MonoSound& sound, double loopSeconds, double crossfadeSeconds) {
    const std::size_t length = static_cast<std::size_t>(std::lround(loopSeconds * sound.sampleRate));
    std::size_t fade = static_cast<std::size_t>(std::lround(crossfadeSeconds * sound.sampleRate));
    // Must come before the subtraction below, which is unsigned and would wrap round if the render
    // were shorter than the loop.
    sound.samples.resize(std::max(sound.samples.size(), length), 0.0f);
    fade = std::min({fade, length, sound.samples.size() - length});
    for (std::size_t i = 0; i < fade; ++i) {
        // Sine and cosine squared sum to 1, so power stays even; halfway, both are about 0.707. At
        // i = 0 only the extra end sounds, and it directly follows the loop's last sample in the
        // render, so the seam is continuous.
        const double angle = std::numbers::pi / 2 * i / fade;
        sound.samples[i] = static_cast<float>(sound.samples[i] * std::sin(angle) + sound.samples[length + i] * std::cos(angle));
    }
    // Cut only now, since the fade reads the samples beyond the loop's end.
    sound.samples.resize(length);
}

void fadeEnds(MonoSound& sound, double seconds) {
    // Half the length at most, so the two fades do not overlap in a short sound.
    const std::size_t fade = std::min(sound.samples.size() / 2, static_cast<std::size_t>(seconds * sound.sampleRate));
    for (std::size_t i = 0; i < fade; ++i) {
        // Starts at 0, so the outermost samples become exactly silent: a fade of 4 samples uses 0,
        // 0.25, 0.5 and 0.75.
        const float rise = static_cast<float>(i) / fade;
        sound.samples[i] *= rise;
        sound.samples[sound.samples.size() - 1 - i] *= rise;
    }
}

bool readWaveFile(const std::string& path, MonoSound& sound, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // A file that cannot be opened reads as empty and is reported here too.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        error = path + ": not a WAV file";
        return false;
    }
    int channels = 0, bits = 0, format = 0;
    // Walks the chunks after the 12-byte header, passing over unknown ones, until the sound data
    // is found.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = littleEndian(data + at + 4, 4);
        const std::size_t body = at + 8;
        if (body + size > bytes.size()) break;
        if (id == "fmt " && size >= 16) {
            format = static_cast<int>(littleEndian(data + body, 2));
            channels = static_cast<int>(littleEndian(data + body + 2, 2));
            sound.sampleRate = static_cast<int>(littleEndian(data + body + 4, 4));
            bits = static_cast<int>(littleEndian(data + body + 14, 2));
        } else if (id == "data") {
            // The format chunk has to come before the data; otherwise these fields are still 0 and
            // the file is refused.
            if (format != 1 || bits != 16 || channels < 1) {
                error = path + ": holds no 16-bit PCM";
                return false;
            }
            // An incomplete frame at the end is dropped by the division.
            const std::size_t frames = size / (2 * channels);
            sound.samples.assign(frames, 0.0f);
            for (std::size_t frame = 0; frame < frames; ++frame) {
                float sum = 0;
                for (int channel = 0; channel < channels; ++channel) {
                    const auto value = static_cast<std::int16_t>(littleEndian(data + body + 2 * (frame * channels + channel), 2));
                    sum += value / 32768.0f;
                }
                sound.samples[frame] = sum / channels;
            }
            return true;
        }
        // Chunks are padded to an even length that their size leaves out: a body of 5 bytes takes
        // 6.
        at = body + size + (size & 1);
    }
    error = path + ": has no sound data";
    return false;
}

bool writeWaveFile(const std::string& path, const MonoSound& sound) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    std::string bytes = "RIFF";
    // The size counts what follows it: 4 bytes of WAVE, 24 of the format chunk, 8 of the data
    // header, then the samples.
    appendLittleEndian(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    appendLittleEndian(bytes, 16, 4);
    appendLittleEndian(bytes, 1, 2);  // PCM
    appendLittleEndian(bytes, 1, 2);  // mono
    appendLittleEndian(bytes, static_cast<std::uint32_t>(sound.sampleRate), 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(sound.sampleRate * 2), 4);
    appendLittleEndian(bytes, 2, 2);
    appendLittleEndian(bytes, 16, 2);
    bytes += "data";
    appendLittleEndian(bytes, dataBytes, 4);
    for (float sample : sound.samples) {
        // Clamping first keeps the value within 16 bits. Scaling by 32767 makes full scale fit on
        // both sides, so -1 is written as -32767.
        const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        appendLittleEndian(bytes, static_cast<std::uint32_t>(static_cast<std::int16_t>(value)), 2);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace sounds
