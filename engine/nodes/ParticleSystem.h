#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/files/TextureCache.h"
#include "engine/nodes/ParticleFile.h"
#include "engine/scene/Node.h"

namespace engine {

/// One live particle, in the system's own space.
struct Particle {
    /// Points in the system's space.
    Vec2 position;
    /// Points per second.
    Vec2 velocity;
    /// Seconds lived and seconds to live in all.
    float age = 0, life = 1;
    /// Diameter in points.
    float size = 0;
    /// Colour now.
    Colour3 colour;
    /// 0 (transparent) to 255 (opaque).
    std::uint8_t opacity = 255;
};

/// A particle emitter read from a particle file. It advances with the frame loop while running;
/// its random spread comes from its own generator, so it never disturbs the game's random numbers,
/// and every start of the same settings gives the same particles. Particles already emitted stay
/// where they are in the scene when the system (or a parent) moves, so a moving system leaves a
/// trail.
class ParticleSystem : public Node {
public:
    /// A system that emits nothing until it is given settings.
    ParticleSystem();
    /// Releases the particles and the picture.
    ~ParticleSystem() override;
    /// A system from a particle file, started at once; a missing or broken file gives a system
    /// that emits nothing (logged) but starts and stops like any other.
    static ParticleSystem* make(const std::string& file);
    /// "ParticleSystem".
    std::string_view className() const override { return "ParticleSystem"; }
    /// Starts following the frame loop.
    void onEnter() override;

    /// Starts emitting afresh: live particles are cleared and the random spread starts over.
    void resetSystem();
    /// Stops emitting; live particles finish their lives.
    void stopSystem();
    /// Whether it is emitting (false after stopSystem and once its duration has passed).
    bool isActive() const { return active_; }

    /// What the system emits.
    const ParticleSettings& settings() const { return settings_; }
    /// Replaces the settings (brought into their valid ranges); live particles carry on.
    void setSettings(ParticleSettings settings);
    /// The live particles, oldest first.
    const std::vector<Particle>& particles() const { return particles_; }
    /// The particles' picture; null for plain dots.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    /// The file it was made from.
    const std::string& file() const { return file_; }

    /// Advances the particles by `seconds` (called by the frame loop).
    void advance(float seconds);

private:
    void keepParticlesInPlace();
    void ageParticles(float seconds);
    void emitFor(float seconds);
    void emitOne();
    /// A random number in [-variance, variance].
    float spread(float variance);

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    std::shared_ptr<Texture> texture_;
    std::string file_;
    bool active_ = false;
    /// Seconds since the last (re)start.
    double elapsed_ = 0;
    /// Particles due but not yet emitted (a fraction of one).
    double emissionCarry_ = 0;
    std::minstd_rand random_;
    /// Where the system's space was in the world at the last advance.
    AffineTransform lastWorldTransform_;
    bool knowsWorldTransform_ = false;
};

}  // namespace engine
