#include "engine/scene/DrawnState.h"

#include <cstdint>
#include <cstring>

#include "engine/files/TextureCache.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawingOrder.h"
#include "engine/scene/Layer.h"

namespace engine {
namespace {

/// Appends values as whole words, so that two records compare exactly (no hashing).
class Record {
public:
    explicit Record(std::vector<std::uint64_t>& words) : words_(words) { words_.clear(); }
    Record& operator<<(std::uint64_t value) {
        words_.push_back(value);
        return *this;
    }
    // The bits of the float, copied rather than bit_cast: the browser build's library lacks it.
    Record& operator<<(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return *this << std::uint64_t{bits};
    }
    Record& operator<<(Size size) { return *this << size.width << size.height; }
    Record& operator<<(Vec2 point) { return *this << point.x << point.y; }
    Record& operator<<(const AffineTransform& transform) {
        return *this << transform.a << transform.b << transform.c << transform.d << transform.tx << transform.ty;
    }
    Record& operator<<(Colour3 colour) {
        return *this << (std::uint64_t{colour.red} << 16 | std::uint64_t{colour.green} << 8 | colour.blue);
    }
    Record& operator<<(const std::shared_ptr<Texture>& texture) { return *this << (texture ? texture->serial : 0); }

private:
    std::vector<std::uint64_t>& words_;
};

enum class Drawn : std::uint64_t { sprite = 1, particles = 2 };

/// Whether a quad of `size` placed by `toWorld` lies wholly off the design space, with a point to
/// spare for filtering: nothing of it can be seen, however it changes.
bool offScreen(Size size, const AffineTransform& toWorld, Size screen) {
    constexpr float margin = 1;
    Rect box = toWorld.applyToRect(Rect{0, 0, size.width, size.height});
    // Not-a-number corners compare false everywhere: such a quad counts as seen.
    return box.maxX() < -margin || box.maxY() < -margin || box.minX() > screen.width + margin ||
           box.minY() > screen.height + margin;
}

void recordNode(Record& record, const Node& node, Size screen) {
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        Rect part = sprite->textureRect();
        AffineTransform toWorld = sprite->nodeToWorldTransform();
        // A pulsing button parked below the screen changes no pixel.
        if (offScreen(part.size, toWorld, screen)) return;
        record << std::uint64_t(Drawn::sprite) << sprite->texture() << part.origin << part.size << toWorld
               << sprite->displayedColour() << std::uint64_t{sprite->displayedOpacity()};
        return;
    }
    const auto* system = dynamic_cast<const ParticleSystem*>(&node);
    if (!system || system->particles().empty()) return;
    record << std::uint64_t(Drawn::particles) << system->texture() << system->nodeToWorldTransform()
           << system->displayedColour() << std::uint64_t{system->displayedOpacity()}
           << std::uint64_t{system->particles().size()};
    for (const Particle& particle : system->particles()) {
        record << particle.position << particle.size << particle.colour << std::uint64_t{particle.opacity};
    }
}

}  // namespace

void DrawnState::record(std::vector<std::uint64_t>& into) {
    Director& director = Director::instance();
    Record record(into);
    Scene* scene = director.drawnScene();
    record << static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(scene)) << director.fadeBlackness()
           << director.designSize() << director.frameSizeInPixels();
    if (!scene) return;
    collectInDrawingOrder(*scene, drawingOrder_);
    for (const Node* node : drawingOrder_) recordNode(record, *node, director.designSize());
}

bool DrawnState::changedSinceLastCheck() {
    record(now_);
    bool changed = !known_ || now_ != last_;
    last_.swap(now_);
    known_ = true;
    return changed;
}

}  // namespace engine
