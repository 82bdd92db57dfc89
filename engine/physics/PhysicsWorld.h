#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"

class b2Body;

namespace engine {

class EventDispatcher;

/// The surface of a body's shapes.
struct PhysicsMaterial {
    /// Mass per area (kilograms per square metre of the world).
    float density = 0.1f;
    /// Bounce: 0 (none) to 1 (no energy lost).
    float restitution = 0.5f;
    /// Friction coefficient, 0 (none) and up.
    float friction = 0.5f;
};

/// The engine's default material: density 0.1, restitution 0.5, friction 0.5.
inline constexpr PhysicsMaterial defaultPhysicsMaterial{};

/// A rigid body of a physics world; the world owns it and it lives as long as the world.
class PhysicsBody {
public:
    /// Whether the world moves it (a static body stays where it was put).
    bool isDynamic() const;
    /// The body's origin in the world (points).
    Vec2 position() const;
    /// Points per second.
    Vec2 velocity() const;
    /// How many shapes make it up.
    std::size_t shapeCount() const;
    /// The box around all its shapes in the world (points).
    Rect bounds() const;

private:
    friend class PhysicsWorld;
    explicit PhysicsBody(b2Body* body) : body_(body) {}
    b2Body* body_;
};

/// A physics world of rigid bodies in design points, stepped with the frame. Contacts between
/// bodies are put to the contact listeners of an event dispatcher, which may reject them.
class PhysicsWorld {
public:
    /// Points per second per second, downwards.
    static constexpr Vec2 defaultGravity{0, -98};

    /// A world without bodies whose contacts go to the listeners of `dispatcher`.
    explicit PhysicsWorld(EventDispatcher& dispatcher, Vec2 gravity = defaultGravity);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// A static hollow box: four walls `borderWidth` points thick along the edges of a rectangle of
    /// `size` points centred `offset` points from `centre`.
    PhysicsBody* addEdgeBox(Vec2 centre, Size size, PhysicsMaterial material, float borderWidth, Vec2 offset);
    /// A dynamic solid box of `size` points centred at `centre`.
    PhysicsBody* addBox(Vec2 centre, Size size, PhysicsMaterial material);
    /// Advances the world by `seconds`.
    void step(float seconds);
    /// Every body, in the order they were added.
    const std::vector<std::unique_ptr<PhysicsBody>>& bodies() const;

private:
    struct World;
    std::unique_ptr<World> world_;
};

}  // namespace engine
