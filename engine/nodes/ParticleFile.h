#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

/// What a particle file describes (our own JSON format, documented in docs/particle-format.md).
struct ParticleSettings {
    /// Seconds the system emits after a (re)start; negative: for ever.
    float duration = -1;
    /// Particles started per second.
    float emissionRate = 30;
    /// Most particles alive at once.
    int maximumParticles = 100;
    /// Seconds a particle lives, and the random spread around it.
    float life = 1, lifeVariance = 0;
    /// Points per second, and spread.
    float speed = 100, speedVariance = 0;
    /// Degrees, counter-clockwise from the x axis, and spread.
    float angle = 90, angleVariance = 180;
    /// Points per second per second.
    Vec2 gravity;
    /// Random spread of the starting point around the system's position (points).
    Vec2 positionVariance;
    /// Diameter in points at birth and at death.
    float startSize = 16, endSize = 4;
    /// Colour at birth and at death.
    Colour3 startColour{255, 255, 255}, endColour{255, 255, 255};
    /// Opacity (0-255) at birth and at death.
    std::uint8_t startOpacity = 255, endOpacity = 0;
    /// Picture drawn for each particle ("" for a plain dot).
    std::string texture;
};

/// Most particles a system may keep alive; larger counts in a file are cut to it.
inline constexpr int particleLimit = 10000;

/// Settings brought into their valid ranges: no negative rate, spread, life or size, and a
/// particle count within 0..particleLimit.
ParticleSettings sanitised(ParticleSettings settings);

/// The pack file for a particle name as the game gives it: "particles/click.plist" is read from
/// "particles/click.particles.json" (found through the search paths); "" when there is none.
std::string particleFilePathFor(const std::string& name);

/// Reads the particle file for a name. Unknown fields are ignored; a field of the wrong type keeps
/// its default (logged). A missing or unparsable file gives nothing (logged once).
std::optional<ParticleSettings> readParticleFile(const std::string& name);

}  // namespace engine
