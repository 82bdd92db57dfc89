/*
 * Turns the game's sound requests into backend calls. A play, stop, pause, resume or volume
 * request first updates the engine's own state where it has any, then tells the observer, and only
 * then reaches the backend. File names are resolved between those last two steps, so the observer
 * also hears of sounds that cannot be found. With a null backend, state and observer still work
 * and nothing plays.
 */
#include "engine/sound/SoundEngine.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {
namespace {

float limitVolume(float volume) { return std::clamp(volume, 0.0f, 1.0f); }

}  // namespace

SoundEngine::SoundEngine() : backend_(std::make_unique<RecordingSoundBackend>()) {}

std::string SoundEngine::resolve(const std::string& file) {
    std::string path = fileUtils().fullPathFor(file);
    // The insert runs only for an empty path and succeeds once per name, so a sound missing on
    // every frame logs one warning until reset().
    if (path.empty() && missingLogged_.insert(file).second) logWarning("sound not found: %s", file.c_str());
    return path;
}

void SoundEngine::notify(SoundEvent event) {
    if (observer_) observer_(event);
}

// Returns 0 when the file is missing or there is no backend; the recorder's ids start at 1.
int SoundEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    notify({SoundEvent::Kind::effect, file, loop, 0});
    std::string path = resolve(file);
    if (path.empty() || !backend_) return 0;
    return backend_->playEffect(path, loop, pitch, std::clamp(pan, -1.0f, 1.0f), limitVolume(gain));
}

void SoundEngine::stopAllEffects() {
    notify({SoundEvent::Kind::effectsStop, "", false, 0});
    if (backend_) backend_->stopAllEffects();
}

void SoundEngine::pauseAllEffects() {
    notify({SoundEvent::Kind::effectsPause, "", false, 0});
    if (backend_) backend_->pauseAllEffects();
}

void SoundEngine::resumeAllEffects() {
    notify({SoundEvent::Kind::effectsResume, "", false, 0});
    if (backend_) backend_->resumeAllEffects();
}

void SoundEngine::setEffectsVolume(float volume) {
    // A request for 1.7 is stored, reported and sent on as 1.0.
    effectsVolume_ = limitVolume(volume);
    notify({SoundEvent::Kind::effectsVolume, "", false, effectsVolume_});
    if (backend_) backend_->setEffectsVolume(effectsVolume_);
}

void SoundEngine::playBackgroundMusic(const std::string& file, bool loop) {
    // Set before the lookup, so backgroundMusic() gives the requested name even if no file is
    // found.
    musicFile_ = file;
    musicPaused_ = false;
    notify({SoundEvent::Kind::musicPlay, file, loop, 0});
    std::string path = resolve(file);
    if (path.empty() || !backend_) return;
    backend_->playMusic(path, loop);
}

void SoundEngine::pauseBackgroundMusic() {
    musicPaused_ = true;
    notify({SoundEvent::Kind::musicPause, "", false, 0});
    if (backend_) backend_->pauseMusic();
}

void SoundEngine::resumeBackgroundMusic() {
    musicPaused_ = false;
    notify({SoundEvent::Kind::musicResume, "", false, 0});
    if (backend_) backend_->resumeMusic();
}

void SoundEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = limitVolume(volume);
    notify({SoundEvent::Kind::musicVolume, "", false, musicVolume_});
    if (backend_) backend_->setMusicVolume(musicVolume_);
}

void SoundEngine::setBackend(std::unique_ptr<SoundBackend> backend) { backend_ = std::move(backend); }

void SoundEngine::reset() {
    observer_ = nullptr;
    missingLogged_.clear();
    effectsVolume_ = 1;
    musicVolume_ = 1;
    musicFile_.clear();
    musicPaused_ = false;
}

int RecordingSoundBackend::playEffect(const std::string& path, bool loop, float, float, float gain) {
    record("playEffect", path, loop, gain);
    return nextEffect_++;
}

SoundEngine& soundEngine() {
    // Allocated once and never deleted, so code running during static destruction can still use
    // it.
    static SoundEngine* engine = new SoundEngine;
    return *engine;
}

}  // namespace engine
