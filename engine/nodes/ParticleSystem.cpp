/*
 * Simulates a particle emitter one frame step at a time. Settings come in through setSettings, and
 * the frame loop calls advance, which maps live particles into the node's present space, then ages
 * and moves them, then emits new ones. Emission comes last so that a new particle starts at age 0
 * with its start values and is first moved in the next step. All random spread is drawn from one
 * generator that resetSystem seeds again, so the number and order of draws are part of the result.
 */
#include "engine/nodes/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr std::minstd_rand::result_type randomSeed = 20250611;
constexpr const char* frameLoopKey = "particleSystem.advance";
// Absorbs rounding when frame times add up to a whole particle (30 x 1/30 s).
constexpr double emissionTolerance = 1e-6;

ParticleSettings silentSettings() {
    ParticleSettings settings;
    settings.emissionRate = 0;
    settings.maximumParticles = 0;
    return settings;
}

float mix(float from, float to, float progress) { return from + (to - from) * progress; }

// Rounds to the nearest value: from 0 to 255 at progress 0.5 gives 127.5, stored as 128. Progress
// must stay within 0 to 1, or the result may not fit a byte.
std::uint8_t mixByte(std::uint8_t from, std::uint8_t to, float progress) {
    return static_cast<std::uint8_t>(std::lround(mix(from, to, progress)));
}

Colour3 mixColour(Colour3 from, Colour3 to, float progress) {
    return {mixByte(from.red, to.red, progress), mixByte(from.green, to.green, progress),
            mixByte(from.blue, to.blue, progress)};
}

// Compares exactly, without a tolerance, so even a tiny movement of the node is made up for.
bool sameTransform(const AffineTransform& left, const AffineTransform& right) {
    return left.a == right.a && left.b == right.b && left.c == right.c && left.d == right.d &&
           left.tx == right.tx && left.ty == right.ty;
}

// A zero determinant means that the transform has no inverse.
bool isDegenerate(const AffineTransform& transform) { return transform.a * transform.d - transform.b * transform.c == 0; }

}  // namespace

ParticleSystem::ParticleSystem() : settings_(silentSettings()), random_(randomSeed) {}

ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::make(const std::string& file) {
    ParticleSystem* system = Node::make<ParticleSystem>();
    system->file_ = file;
    // If the file cannot be read, the silent settings from the constructor stay: rate 0 and room
    // for 0 particles.
    if (std::optional<ParticleSettings> settings = readParticleFile(file)) system->setSettings(std::move(*settings));
    system->resetSystem();
    return system;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    schedule([this](float seconds) { advance(seconds); }, 0, frameLoopKey);
}

void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emissionCarry_ = 0;
    random_.seed(randomSeed);
    active_ = true;
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emissionCarry_ = 0;
}

void ParticleSystem::setSettings(ParticleSettings settings) {
    settings_ = sanitised(std::move(settings));
    texture_ = settings_.texture.empty() ? nullptr : textureCache().addImage(settings_.texture);
    // Shrinking cuts from the end of the list, which drops the newest particles, since emitOne
    // appends.
    if (particles_.size() > static_cast<std::size_t>(settings_.maximumParticles)) {
        particles_.resize(static_cast<std::size_t>(settings_.maximumParticles));
    }
}

void ParticleSystem::advance(float seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(seconds > 0)) return;
    keepParticlesInPlace();
    ageParticles(seconds);
    emitFor(seconds);
}

// Takes each position to the world with the last transform and back with the present one. If the
// node moves from x 100 to 110, a particle at 5 was at 105 in the world and becomes -5. Velocities
// are not mapped.
void ParticleSystem::keepParticlesInPlace() {
    AffineTransform now = nodeToWorldTransform();
    // A system squashed to nothing (scale 0) has no space to map into; its particles wait as they are.
    if (isDegenerate(now)) {
        // The next usable transform is then only recorded, without mapping particles from a
        // transform that is out of date.
        knowsWorldTransform_ = false;
        return;
    }
    if (knowsWorldTransform_ && !sameTransform(now, lastWorldTransform_)) {
        AffineTransform worldToNode = now.inverted();
        for (Particle& particle : particles_) {
            particle.position = worldToNode.apply(lastWorldTransform_.apply(particle.position));
        }
    }
    lastWorldTransform_ = now;
    knowsWorldTransform_ = true;
}

void ParticleSystem::ageParticles(float seconds) {
    for (Particle& particle : particles_) particle.age += seconds;
    // Must run before the division below: survivors have age < life, so life is above 0 and
    // progress stays under 1. The order of the rest is kept.
    std::erase_if(particles_, [](const Particle& particle) { return particle.age >= particle.life; });
    for (Particle& particle : particles_) {
        // The new velocity is used for the move: at rest with gravity -10, a step of 0.5 s gives
        // velocity -5 and a shift of -2.5.
        particle.velocity = particle.velocity + settings_.gravity * seconds;
        particle.position = particle.position + particle.velocity * seconds;
        float progress = particle.age / particle.life;
        particle.size = std::max(0.0f, mix(settings_.startSize, settings_.endSize, progress));
        particle.colour = mixColour(settings_.startColour, settings_.endColour, progress);
        particle.opacity = mixByte(settings_.startOpacity, settings_.endOpacity, progress);
    }
}

void ParticleSystem::emitFor(float seconds) {
    if (!active_) return;
    double emitting = seconds;
    bool timed = settings_.duration >= 0;
    // A negative duration means no end. Otherwise only the time left counts: with duration 1,
    // elapsed 0.9 and a step of 0.25, particles are emitted for 0.1 s.
    if (timed) emitting = std::clamp(settings_.duration - elapsed_, 0.0, emitting);
    elapsed_ += seconds;
    emissionCarry_ += settings_.emissionRate * emitting;
    double due = std::floor(emissionCarry_ + emissionTolerance);
    // At 30 particles a second and 1/60 s steps, the carry goes 0.5, then 1, which emits one. The
    // tolerance can leave it slightly below zero, which the next step makes up.
    emissionCarry_ -= due;
    // Particles due while the system is full are dropped, not saved up for a burst later.
    auto room = static_cast<double>(settings_.maximumParticles) - static_cast<double>(particles_.size());
    auto count = static_cast<int>(std::clamp(due, 0.0, std::max(room, 0.0)));
    for (int index = 0; index < count; ++index) emitOne();
    if (timed && elapsed_ >= settings_.duration) stopSystem();
}

void ParticleSystem::emitOne() {
    Particle particle;
    particle.life = settings_.life + spread(settings_.lifeVariance);
    float x = spread(settings_.positionVariance.x);
    float y = spread(settings_.positionVariance.y);
    float radians = (settings_.angle + spread(settings_.angleVariance)) * std::numbers::pi_v<float> / 180;
    float speed = settings_.speed + spread(settings_.speedVariance);
    // Checked after all the draws, so a particle dropped here uses as many random numbers as a
    // kept one and those after it do not change.
    if (particle.life <= 0) return;
    particle.position = {x, y};
    particle.velocity = Vec2{std::cos(radians), std::sin(radians)} * speed;
    particle.size = settings_.startSize;
    particle.colour = settings_.startColour;
    particle.opacity = settings_.startOpacity;
    particles_.push_back(particle);
}

float ParticleSystem::spread(float variance) {
    // No number is drawn for a zero variance, so changing one to or from zero shifts all later
    // draws.
    if (variance == 0) return 0;
    // Computed by hand rather than with a standard distribution, whose results differ between
    // standard libraries: the spread is the same with every one.
    constexpr double range = static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min());
    // Scales the draw to 0 to 1, ends included; 0.75 with variance 10 then gives 5.
    double unit = static_cast<double>(random_() - std::minstd_rand::min()) / range;
    return static_cast<float>((unit * 2 - 1) * variance);
}

}  // namespace engine
