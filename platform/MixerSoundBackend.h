#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/sound/SoundEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform {

/// Plays the game's sounds through SDL_mixer: effects on mixing channels (loop, pan, gain; pitch
/// is not changed, the mixer cannot), and one looping music track. The file format is read from the
/// content, so WAV data in a file named ".mp3" plays. Without an audio device it plays nothing
/// (logged once) and every call is harmless. A file that cannot be decoded is logged once.
class MixerSoundBackend : public engine::SoundBackend {
public:
    /// Opens the audio device; SDL's audio subsystem is started here if it is not yet.
    MixerSoundBackend();
    /// Stops every sound and closes the device.
    ~MixerSoundBackend() override;
    /// Not copyable: it owns the mixer.
    MixerSoundBackend(const MixerSoundBackend&) = delete;
    /// Not copyable: it owns the mixer.
    MixerSoundBackend& operator=(const MixerSoundBackend&) = delete;

    /// Whether an audio device is open.
    bool hasDevice() const { return deviceOpen_; }

    /// Starts an effect on a free channel; 0 when nothing plays (no device, undecodable file, no free channel).
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    /// Stops every effect at once.
    void stopAllEffects() override;
    /// Holds every effect where it is.
    void pauseAllEffects() override;
    /// Goes on with the effects held.
    void resumeAllEffects() override;
    /// Scales every effect, those playing included (0..1).
    void setEffectsVolume(float volume) override;
    /// Replaces the music; `loop` repeats it for ever.
    void playMusic(const std::string& path, bool loop) override;
    /// Holds the music where it is.
    void pauseMusic() override;
    /// Goes on with the music held.
    void resumeMusic() override;
    /// The music's volume (0..1).
    void setMusicVolume(float volume) override;

    /// Mixing channels for effects.
    static constexpr int effectChannels = 16;

private:
    Mix_Chunk* chunkFor(const std::string& path);
    void applyVolume(int channel);
    void logUnplayable(const std::string& path);
    void freeMusic();

    bool startedAudio_ = false;
    bool deviceOpen_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> unplayableLogged_;
    /// The gain each channel's effect was started with (0..1).
    std::vector<float> channelGains_;
    float effectsVolume_ = 1;
    Mix_Music* music_ = nullptr;
    float musicVolume_ = 1;
    int nextEffectId_ = 1;
};

}  // namespace platform
