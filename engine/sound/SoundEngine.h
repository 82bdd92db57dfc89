#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

/// Plays sounds for the sound engine: a desktop mixer, or a recorder in tests and the simulator.
/// Paths arrive resolved to full paths; volumes arrive limited to 0..1.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    /// Starts an effect; pitch 1 is unchanged, pan -1 left to 1 right, gain 0..1. Returns an id.
    virtual int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
};

/// A sound request as the game made it, for traces.
struct SoundEvent {
    enum class Kind { effect, effectsStop, effectsPause, effectsResume, musicPlay, musicPause, musicResume, effectsVolume, musicVolume };
    Kind kind;
    /// The file name as the game gave it (effect and musicPlay).
    std::string file;
    bool loop = false;
    /// The volume after limiting to 0..1 (the two volume kinds).
    float volume = 0;
};

/// Sound effects and looping background music. Names are data file names, found through the
/// search paths; a missing file plays nothing and is logged once. Volumes are limited to 0..1.
class SoundEngine {
public:
    SoundEngine();

    int playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0, float gain = 1);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }

    void playBackgroundMusic(const std::string& file, bool loop = true);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float volume);
    float backgroundMusicVolume() const { return musicVolume_; }
    /// The music file last started ("" before any).
    const std::string& backgroundMusic() const { return musicFile_; }
    bool isBackgroundMusicPaused() const { return musicPaused_; }

    /// Replaces the backend (null: silence).
    void setBackend(std::unique_ptr<SoundBackend> backend);
    SoundBackend* backend() const { return backend_.get(); }
    /// Told about every request, after limiting.
    void setObserver(std::function<void(const SoundEvent&)> observer) { observer_ = std::move(observer); }
    /// Back to the state of a new process, keeping the backend.
    void reset();

private:
    std::string resolve(const std::string& file);
    void notify(SoundEvent event);

    std::unique_ptr<SoundBackend> backend_;
    std::function<void(const SoundEvent&)> observer_;
    std::set<std::string> missingLogged_;
    float effectsVolume_ = 1;
    float musicVolume_ = 1;
    std::string musicFile_;
    bool musicPaused_ = false;
};

/// A backend that plays nothing and remembers every call, for tests and the simulator.
class RecordingSoundBackend : public SoundBackend {
public:
    struct Call {
        std::string operation;
        std::string path;
        bool loop = false;
        float value = 0;
    };

    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override { record("stopAllEffects"); }
    void pauseAllEffects() override { record("pauseAllEffects"); }
    void resumeAllEffects() override { record("resumeAllEffects"); }
    void setEffectsVolume(float volume) override { record("setEffectsVolume", "", false, volume); }
    void playMusic(const std::string& path, bool loop) override { record("playMusic", path, loop); }
    void pauseMusic() override { record("pauseMusic"); }
    void resumeMusic() override { record("resumeMusic"); }
    void setMusicVolume(float volume) override { record("setMusicVolume", "", false, volume); }

    std::vector<Call> calls;

private:
    void record(std::string operation, std::string path = "", bool loop = false, float value = 0) {
        calls.push_back({std::move(operation), std::move(path), loop, value});
    }
    int nextEffect_ = 1;
};

/// The process's sound engine.
SoundEngine& soundEngine();

}  // namespace engine
