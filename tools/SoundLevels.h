#pragma once

#include <string>
#include <vector>

namespace sounds {

/// Samples per second of every rendered sound.
inline constexpr int renderedSampleRate = 44100;

/// Mono samples in [-1, 1] at a sample rate.
struct MonoSound {
    /// Samples per second.
    int sampleRate = renderedSampleRate;
    /// The samples, full scale at 1.
    std::vector<float> samples;
};

/// Integrated loudness (LUFS) after ITU-R BS.1770: K-weighted, 400 ms blocks overlapping by 75 %,
/// gated at -70 LUFS and 10 LU below the ungated mean. A sound shorter than one block is measured
/// as one block of its own length. Silence gives -70.
double integratedLoudness(const MonoSound& sound);
/// The largest absolute sample (dBFS); silence gives -120.
double peakDecibels(const MonoSound& sound);
/// The seam jump of a loop: how far the last sample lies from the first, over the largest step
/// between neighbouring samples inside the sound (1 means no larger than a step elsewhere).
double loopSeamRatio(const MonoSound& sound);

/// Where a sound clicks: the largest sample-to-sample step, over the largest other step within
/// `windowSeconds` either side of it (a click stands out from its neighbourhood; a sharp but smooth
/// onset does not). Steps under `floorStep` count as that much, so silence has no clicks. A loop is
/// measured round its seam as it repeats.
double largestClickRatio(const MonoSound& sound, bool loops, double windowSeconds = 0.005, float floorStep = 0.004f);
/// Where a sound stops dead: the largest fall of level (dB, root mean square over `windowSeconds`)
/// from one window to the next, each level taken as at least `floorDecibels`, so a fade into silence
/// falls by no more than the level it fades from. A loop is measured round its seam.
double largestFallDecibels(const MonoSound& sound, bool loops, double windowSeconds = 0.002, double floorDecibels = -60);
/// The sound through a second-order Butterworth high-pass at `hertz`, as a phone's small speaker
/// passes it.
MonoSound highPassed(const MonoSound& sound, double hertz);
/// The sound through a second-order Butterworth low-pass at `hertz`: at a few hertz, what is left is
/// the offset that follows a sound.
MonoSound lowPassed(const MonoSound& sound, double hertz);

/// Multiplies every sample by the gain (dB).
void applyGain(MonoSound& sound, double decibels);
/// Lowers the gain smoothly (5 ms ahead, 50 ms to recover) wherever a sample would pass
/// `ceilingDecibels`; a loop's gain runs on from its end into its start, as the loop repeats.
void limitPeaks(MonoSound& sound, double ceilingDecibels, bool loops);
/// Brings the sound to `targetLufs` with no sample above `ceilingDecibels`, limiting where needed.
void levelSound(MonoSound& sound, double targetLufs, double ceilingDecibels, bool loops);

/// Makes a loop of `loopSeconds` from a longer render: what sounds after the loop's end (the ring of its
/// last notes) is added onto its start, as it would sound when the loop repeats.
void wrapLoopTail(MonoSound& sound, double loopSeconds);
/// Makes a loop of `loopSeconds` from a render that is `crossfadeSeconds` longer: the extra end fades
/// out over the loop's start as the start fades in (equal power), so the seam is inaudible.
void crossfadeLoop(MonoSound& sound, double loopSeconds, double crossfadeSeconds);
/// Fades the first and last `seconds` in and out, so a one-shot sound starts and ends in silence.
void fadeEnds(MonoSound& sound, double seconds);

/// Reads a WAV file of 16-bit PCM (channels are averaged); false with `error` set if it cannot.
bool readWaveFile(const std::string& path, MonoSound& sound, std::string& error);
/// Writes the sound as a mono 16-bit PCM WAV file; false if it cannot be written.
bool writeWaveFile(const std::string& path, const MonoSound& sound);

}  // namespace sounds
