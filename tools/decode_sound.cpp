// Decodes a sound file as the game hears it (SDL_mixer, 44.1 kHz mono) and writes it as a 16-bit
// WAV file: MP3s come out at their exact length, without the encoder's padding, which sox keeps.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstdio>

#include "tools/SoundLevels.h"

namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

}  // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount != 3) {
        std::fprintf(stderr, "usage: decode_sound SOUND_FILE OUTPUT.wav (with SDL_AUDIODRIVER=dummy where there is no device)\n");
        return exitUsage;
    }
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(sounds::renderedSampleRate, AUDIO_S16SYS, 1, 1024) != 0) {
        std::fprintf(stderr, "decode_sound: no sound output: %s\n", SDL_GetError());
        return exitFailure;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    Mix_Chunk* chunk = Mix_LoadWAV(arguments[1]);
    if (!chunk) {
        std::fprintf(stderr, "decode_sound: %s: %s\n", arguments[1], Mix_GetError());
        return exitFailure;
    }
    sounds::MonoSound sound;
    const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    sound.samples.resize(chunk->alen / 2);
    for (std::size_t i = 0; i < sound.samples.size(); ++i) sound.samples[i] = samples[i] / 32768.0f;
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_Quit();
    if (!sounds::writeWaveFile(arguments[2], sound)) {
        std::fprintf(stderr, "decode_sound: %s: cannot be written\n", arguments[2]);
        return exitFailure;
    }
    return 0;
}
