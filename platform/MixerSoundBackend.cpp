#include "platform/MixerSoundBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string_view>

#include "engine/base/Log.h"

namespace platform {
namespace {

constexpr int sampleRate = 44100;
constexpr int outputChannels = 2;
/// Samples per mixing buffer: about 23 ms at 44.1 kHz, short enough for a click to feel at once.
constexpr int bufferSamples = 1024;
constexpr int fullPan = 255;
/// Bytes read from the start of an effect's file to find its tag (the build's voice tag is near 100).
constexpr std::size_t voiceTagBytes = 1024;

int mixerVolume(float share) { return static_cast<int>(std::lround(std::clamp(share, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

Uint8 panShare(float share) { return static_cast<Uint8>(std::lround(std::clamp(share, 0.0f, 1.0f) * fullPan)); }

}  // namespace

MixerSoundBackend::MixerSoundBackend() : channelGains_(effectChannels, 1.0f) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine::logWarning("sound: no audio (%s): the game plays silently", SDL_GetError());
            return;
        }
        startedAudio_ = true;
    }
    // The format may not change: the limiter needs the floating-point mix, which SDL converts for the device.
    if (Mix_OpenAudioDevice(sampleRate, AUDIO_F32SYS, outputChannels, bufferSamples, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        engine::logWarning("sound: no audio device (%s): the game plays silently", Mix_GetError());
        return;
    }
    deviceOpen_ = true;
    // Optional decoders for real sound files; the placeholder pack is WAV, which needs none.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    Mix_AllocateChannels(effectChannels);
    limitOutput();
}

void MixerSoundBackend::limitOutput() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_F32SYS) return;
    limiter_ = std::make_unique<engine::OutputLimiter>(engine::OutputLimiter::Settings{.sampleRate = rate, .channels = channels});
    jingleDucking_.assign(effectChannels, engine::MusicDucking({.sampleRate = rate}));
    Mix_SetPostMix(finishMix, this);
}

bool MixerSoundBackend::voicePlaying() const {
    for (int channel = 0; channel < effectChannels; ++channel) {
        if (voiceChannels_[static_cast<std::size_t>(channel)] && Mix_Playing(channel)) return true;
    }
    return false;
}

void MixerSoundBackend::duckJingle(int channel, void* stream, int bytes, void* backend) {
    auto* self = static_cast<MixerSoundBackend*>(backend);
    const auto index = static_cast<std::size_t>(channel);
    const int channels = self->limiter_->channels();
    const std::size_t frames = static_cast<std::size_t>(bytes) / sizeof(float) / static_cast<std::size_t>(channels);
    engine::MusicDucking& ducking = self->jingleDucking_[index];
    const bool voice = self->voicePlaying();
    // A jingle that starts with a voice line (the praise starts both at once) is ducked from its first sample.
    if (self->jingleStarting_[index].exchange(false)) ducking.settle(voice);
    ducking.apply(voice, static_cast<float*>(stream), frames, channels);
}

void MixerSoundBackend::finishMix(void* backend, Uint8* stream, int bytes) {
    auto* self = static_cast<MixerSoundBackend*>(backend);
    const std::size_t frames = static_cast<std::size_t>(bytes) / sizeof(float) / static_cast<std::size_t>(self->limiter_->channels());
    // Takes effect from the next buffer: SDL_mixer has already mixed the music into this one.
    self->ducking_.step(self->voicePlaying(), frames);
    self->applyMusicVolume();
    self->limiter_->process(reinterpret_cast<float*>(stream), frames);
}

void MixerSoundBackend::applyMusicVolume() { Mix_VolumeMusic(mixerVolume(musicVolume_ * ducking_.gain())); }

MixerSoundBackend::~MixerSoundBackend() {
    if (deviceOpen_) {
        Mix_HaltChannel(-1);
        Mix_SetPostMix(nullptr, nullptr);
        freeMusic();
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (startedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerSoundBackend::logUnplayable(const std::string& path) {
    if (unplayableLogged_.insert(path).second)
        engine::logWarning("sound cannot be played: %s (%s)", path.c_str(), Mix_GetError());
}

Mix_Chunk* MixerSoundBackend::chunkFor(const std::string& path) {
    auto found = chunks_.find(path);
    if (found != chunks_.end()) return found->second;
    if (unplayableLogged_.contains(path)) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        logUnplayable(path);
        return nullptr;
    }
    chunks_.emplace(path, chunk);
    std::string start(voiceTagBytes, '\0');
    std::ifstream file(path, std::ios::binary);
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    const std::string_view fileStart = std::string_view(start).substr(0, static_cast<std::size_t>(file.gcount()));
    if (engine::MusicDucking::isVoiceLine(fileStart)) voiceLines_.insert(path);
    if (engine::MusicDucking::isJingle(fileStart)) jingles_.insert(path);
    return chunk;
}

void MixerSoundBackend::applyVolume(int channel) {
    Mix_Volume(channel, mixerVolume(channelGains_[static_cast<std::size_t>(channel)] * effectsVolume_));
}

int MixerSoundBackend::playEffect(const std::string& path, bool loop, float, float pan, float gain) {
    if (!deviceOpen_) return 0;
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= effectChannels) return 0;
    // Volume and pan are set before the channel starts, so that no sample is mixed with the
    // previous effect's settings.
    channelGains_[static_cast<std::size_t>(channel)] = std::clamp(gain, 0.0f, 1.0f);
    applyVolume(channel);
    // Centre is full on both sides; a pan to one side lowers only the other side.
    Mix_SetPanning(channel, panShare(1 - pan), panShare(1 + pan));
    voiceChannels_[static_cast<std::size_t>(channel)] = voiceLines_.contains(path);
    duckIfJingle(channel, path);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
    return nextEffectId_++;
}

void MixerSoundBackend::duckIfJingle(int channel, const std::string& path) {
    // The mixer removes a channel's effects when it stops; only a floating-point mix can be scaled here.
    if (!limiter_ || !jingles_.contains(path)) return;
    jingleStarting_[static_cast<std::size_t>(channel)] = true;
    Mix_RegisterEffect(channel, duckJingle, nullptr, this);
}

void MixerSoundBackend::stopAllEffects() {
    if (deviceOpen_) Mix_HaltChannel(-1);
}

void MixerSoundBackend::pauseAllEffects() {
    if (deviceOpen_) Mix_Pause(-1);
}

void MixerSoundBackend::resumeAllEffects() {
    if (deviceOpen_) Mix_Resume(-1);
}

void MixerSoundBackend::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!deviceOpen_) return;
    for (int channel = 0; channel < effectChannels; ++channel) applyVolume(channel);
}

void MixerSoundBackend::freeMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

void MixerSoundBackend::playMusic(const std::string& path, bool loop) {
    if (!deviceOpen_) return;
    freeMusic();
    // Through a stream, so that the format is read from the content: Mix_LoadMUS would go by the
    // name's ending and take the pack's WAV data for MP3.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    music_ = file ? Mix_LoadMUS_RW(file, SDL_TRUE) : nullptr;
    if (!music_) {
        logUnplayable(path);
        return;
    }
    applyMusicVolume();
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) {
        logUnplayable(path);
        return;
    }
    // A pause asked for earlier does not carry over to new music.
    Mix_ResumeMusic();
}

void MixerSoundBackend::pauseMusic() {
    if (deviceOpen_) Mix_PauseMusic();
}

void MixerSoundBackend::resumeMusic() {
    if (deviceOpen_) Mix_ResumeMusic();
}

void MixerSoundBackend::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (deviceOpen_) applyMusicVolume();
}

}  // namespace platform
