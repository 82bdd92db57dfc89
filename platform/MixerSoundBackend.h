#pragma once

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/sound/MusicDucking.h"
#include "engine/sound/OutputLimiter.h"
#include "engine/sound/SoundEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform {

/// Plays the game's sounds through SDL_mixer: effects on mixing channels (loop, pan, gain; pitch
/// is not changed, the mixer cannot), and one looping music track. The file format is read from the
/// content, so WAV data in a file named ".mp3" plays. The mix is made in floating point and limited
/// before it leaves, so sounds that together pass full scale are turned down instead of clipped; the
/// music and the jingles (files tagged as one-shot tunes) go down while a voice line (a file tagged as
/// speech) plays. Without an audio device it plays nothing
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
    /// Ducks the effect about to start on `channel` under voice lines if it is a jingle.
    void duckIfJingle(int channel, const std::string& path);
    void logUnplayable(const std::string& path);
    void freeMusic();

    /// Reads the mixer's format and limits its output from then on (only a floating-point mix can be
    /// limited: a 16-bit mix is already clipped when it is handed over).
    void limitOutput();
    /// The last step on every mixed buffer, on the sound thread: the music's ducking, then the limiter.
    static void finishMix(void* backend, unsigned char* stream, int bytes);
    /// A jingle's channel effect, on the sound thread: its samples scaled by its ducking.
    static void duckJingle(int channel, void* stream, int bytes, void* backend);
    /// Whether a voice line is playing now (on the sound thread).
    bool voicePlaying() const;
    void applyMusicVolume();

    bool startedAudio_ = false;
    bool deviceOpen_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> voiceLines_;
    std::set<std::string> jingles_;
    std::set<std::string> unplayableLogged_;
    /// The gain each channel's effect was started with (0..1).
    std::vector<float> channelGains_;
    float effectsVolume_ = 1;
    Mix_Music* music_ = nullptr;
    /// Set by the game's thread, read by the sound thread's ducking.
    std::atomic<float> musicVolume_ = 1;
    /// Which channels play a voice line (written when an effect starts, read on the sound thread).
    std::array<std::atomic<bool>, effectChannels> voiceChannels_{};
    engine::MusicDucking ducking_{{}};
    /// Each channel's ducking while it plays a jingle; made with the mixer's format.
    std::vector<engine::MusicDucking> jingleDucking_;
    /// Which channels have just started a jingle, whose ducking starts where a voice line has it.
    std::array<std::atomic<bool>, effectChannels> jingleStarting_{};
    int nextEffectId_ = 1;
    std::unique_ptr<engine::OutputLimiter> limiter_;
};

}  // namespace platform
