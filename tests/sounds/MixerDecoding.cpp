/*
 * Opens SDL_mixer once in the wanted format, lets it convert each file while loading, and scales
 * the 16-bit result to floats.
 */
#include "tests/sounds/MixerDecoding.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <memory>

namespace sounds {
namespace {

/// SDL_mixer set to the pack's format (44.1 kHz mono 16-bit), for the whole test program.
class Mixer {
public:
    Mixer() {
        ready = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(renderedSampleRate, AUDIO_S16SYS, 1, 1024) == 0;
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    }
    ~Mixer() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
    bool ready = false;
};

}  // namespace

bool decodeWithMixer(const std::filesystem::path& path, MonoSound& sound) {
    // Opened on the first call; a failed opening is not retried, so later calls return false too.
    static Mixer mixer;
    if (!mixer.ready) return false;
    std::unique_ptr<Mix_Chunk, void (*)(Mix_Chunk*)> chunk(Mix_LoadWAV(path.c_str()), Mix_FreeChunk);
    if (!chunk) return false;
    const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    sound.sampleRate = renderedSampleRate;
    // alen counts bytes, two to a sample: 88200 bytes make 44100 samples, one second.
    sound.samples.assign(chunk->alen / 2, 0.0f);
    for (std::size_t i = 0; i < sound.samples.size(); ++i) sound.samples[i] = samples[i] / 32768.0f;
    return true;
}

}  // namespace sounds
