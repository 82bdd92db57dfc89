#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace placeholders {

/// What a placeholder sound sounds like.
enum class SoundKind {
    /// A soft, very short tick.
    click,
    /// A bell-like note that rings out.
    chime,
    /// A cheerful arpeggio that repeats seamlessly, for music.
    loop,
    /// A plain note with a gentle start and end.
    tone,
};

/// One row of the sound manifest.
struct SoundRow {
    /// File path under the output folder ("sounds/bg.mp3").
    std::string path;
    /// What it sounds like.
    SoundKind kind = SoundKind::tone;
    /// The note's frequency (hertz); for a loop, its lowest note.
    double pitchHertz = 440;
    /// Length of the sound (seconds).
    double lengthSeconds = 0.2;
};

/// What reading a sound manifest found: the usable rows, rows that cannot be used, and oddities.
struct SoundManifestReading {
    /// The usable rows, in manifest order.
    std::vector<SoundRow> sounds;
    /// One line per unusable row or file fault; the manifest should be fixed.
    std::vector<std::string> problems;
    /// One line per ignored member.
    std::vector<std::string> warnings;
};

/// Samples per second of every placeholder sound (mono, 16-bit).
inline constexpr int soundSampleRate = 22050;

/// Reads manifest text (a JSON array of rows); `sourceName` names it in messages.
SoundManifestReading parseSoundManifest(const std::string& text, const std::string& sourceName);
/// Reads a manifest file.
SoundManifestReading readSoundManifest(const std::string& manifestPath);

/// The samples of one sound at `soundSampleRate`: starts and ends in silence, never clips.
std::vector<std::int16_t> synthesiseSound(const SoundRow& row);
/// A complete WAV file (PCM, mono, 16-bit little-endian) holding `samples`.
std::string waveFileBytes(const std::vector<std::int16_t>& samples, int sampleRate);

/// What a run of the sound generator did.
struct SoundGeneratorOutcome {
    /// Sounds written.
    int written = 0;
    /// Paths of the sounds written, in manifest order.
    std::vector<std::string> writtenPaths;
    /// Unusable rows and files that could not be written.
    std::vector<std::string> problems;
    /// Ignored members.
    std::vector<std::string> warnings;
};

/// Writes a WAV file under `outputFolder` for every usable row of the manifest whose path is not
/// among `renderedPaths` (the sounds the build renders from their sources).
SoundGeneratorOutcome makePlaceholderSounds(const std::string& manifestPath, const std::string& outputFolder,
                                            const std::set<std::string>& renderedPaths = {});

}  // namespace placeholders
