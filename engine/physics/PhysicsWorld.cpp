/*
 * Runs a Box2D world behind an interface in points, converting lengths, velocities and gravity at
 * the border. PhysicsWorld forwards to a World that holds the Box2D world, the contact relay and
 * the body wrappers. Each wrapper points to its Box2D body, and the body points back through its
 * user data. During step, the relay follows that link to turn Box2D contacts into pairs of
 * wrappers for the dispatcher.
 */
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <set>

#include "engine/input/EventDispatcher.h"

namespace engine {

namespace {

// Box2D works best with moving bodies of 0.1 to 10 metres; the design space is 960 x 640 points.
constexpr float pointsPerMetre = 32;
// Solver passes in each step: more of them make contacts more exact but cost more time.
constexpr int velocityIterations = 8;
constexpr int positionIterations = 3;

// 64 points become 2 metres; a gravity of -98 points becomes -3.0625 metres per second squared.
b2Vec2 toMetres(Vec2 points) { return {points.x / pointsPerMetre, points.y / pointsPerMetre}; }
Vec2 toPoints(b2Vec2 metres) { return {metres.x * pointsPerMetre, metres.y * pointsPerMetre}; }

// The definition only points to the shape, which must stay alive until CreateFixture has copied
// it.
b2FixtureDef fixtureOf(const b2Shape& shape, PhysicsMaterial material) {
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = material.density;
    fixture.restitution = material.restitution;
    fixture.friction = material.friction;
    return fixture;
}

}  // namespace

// Bodies -------------------------------------------------------------------------------------------

bool PhysicsBody::isDynamic() const { return body_->GetType() == b2_dynamicBody; }

Vec2 PhysicsBody::position() const { return toPoints(body_->GetPosition()); }

Vec2 PhysicsBody::velocity() const { return toPoints(body_->GetLinearVelocity()); }

std::size_t PhysicsBody::shapeCount() const {
    std::size_t count = 0;
    for (const b2Fixture* fixture = body_->GetFixtureList(); fixture; fixture = fixture->GetNext()) ++count;
    return count;
}

Rect PhysicsBody::bounds() const {
    const b2Fixture* fixture = body_->GetFixtureList();
    if (!fixture) return {};
    // Starts from the first shape's box, since an empty one would stretch the result to the
    // world's origin. These are the boxes Box2D keeps for finding collisions and may be a little
    // larger than the shapes. Child 0 is enough for polygons, which have just one.
    b2AABB box = fixture->GetAABB(0);
    for (fixture = fixture->GetNext(); fixture; fixture = fixture->GetNext()) box.Combine(fixture->GetAABB(0));
    Vec2 lower = toPoints(box.lowerBound);
    Vec2 upper = toPoints(box.upperBound);
    return {lower.x, lower.y, upper.x - lower.x, upper.y - lower.y};
}

// Contacts -----------------------------------------------------------------------------------------

// Hands Box2D's contact call-backs to the dispatcher's listeners. Box2D enables every touching
// contact again at each step, so a contact rejected when it began is disabled again before each
// solve until the bodies part.
class ContactRelay : public b2ContactListener {
public:
    explicit ContactRelay(EventDispatcher& dispatcher) : dispatcher_(dispatcher) {}

    void BeginContact(b2Contact* contact) override {
        PhysicsContact between = contactOf(contact);
        if (!dispatcher_.dispatchContactBegin(between)) rejected_.insert(contact);
    }
    // Box2D may use a contact's memory again for another pair, so an entry left here could reject
    // an unrelated contact.
    void EndContact(b2Contact* contact) override { rejected_.erase(contact); }
    void PreSolve(b2Contact* contact, const b2Manifold*) override {
        PhysicsContact between = contactOf(contact);
        // A contact rejected at its beginning is disabled without asking the listeners again.
        if (rejected_.contains(contact) || !dispatcher_.dispatchContactPreSolve(between)) contact->SetEnabled(false);
    }
    void PostSolve(b2Contact* contact, const b2ContactImpulse*) override {
        PhysicsContact between = contactOf(contact);
        dispatcher_.dispatchContactPostSolve(between);
    }

private:
    static PhysicsContact contactOf(b2Contact* contact) {
        return {bodyOf(contact->GetFixtureA()), bodyOf(contact->GetFixtureB())};
    }
    static PhysicsBody* bodyOf(b2Fixture* fixture) {
        return reinterpret_cast<PhysicsBody*>(fixture->GetBody()->GetUserData().pointer);
    }

    EventDispatcher& dispatcher_;
    std::set<const b2Contact*> rejected_;
};

// The world ----------------------------------------------------------------------------------------

struct PhysicsWorld::World {
    World(EventDispatcher& dispatcher, Vec2 gravity) : world(toMetres(gravity)), relay(dispatcher) {
        // Box2D keeps only this pointer, so the relay must not move while the world is in use.
        world.SetContactListener(&relay);
    }

    PhysicsBody* addBody(b2BodyType type, Vec2 centre) {
        b2BodyDef definition;
        definition.type = type;
        definition.position = toMetres(centre);
        b2Body* body = world.CreateBody(&definition);
        // Held by pointer so that a wrapper's address, stored in the user data below, stays the
        // same when the vector grows. The constructor is private, which rules out make_unique.
        bodies.push_back(std::unique_ptr<PhysicsBody>(new PhysicsBody(body)));
        body->GetUserData().pointer = reinterpret_cast<uintptr_t>(bodies.back().get());
        return bodies.back().get();
    }

    b2World world;
    ContactRelay relay;
    std::vector<std::unique_ptr<PhysicsBody>> bodies;
};

PhysicsWorld::PhysicsWorld(EventDispatcher& dispatcher, Vec2 gravity)
    : world_(std::make_unique<World>(dispatcher, gravity)) {}

PhysicsWorld::~PhysicsWorld() = default;

// The offset shifts only the walls, so the body's position stays at the centre given. For a size
// of 960 x 640 and a border of 2, the lower wall lies at y -320 with half extents 481 x 1: half
// its thickness is inside the rectangle and half outside.
PhysicsBody* PhysicsWorld::addEdgeBox(Vec2 centre, Size size, PhysicsMaterial material, float borderWidth, Vec2 offset) {
    PhysicsBody* body = world_->addBody(b2_staticBody, centre);
    float halfWidth = size.width / 2;
    float halfHeight = size.height / 2;
    float halfBorder = borderWidth / 2;
    struct Wall {
        Vec2 middle;
        Vec2 halfExtent;
    };
    // Each wall is centred on its edge and reaches over the corners, so the box has no gaps.
    const Wall walls[] = {
        {{0, -halfHeight}, {halfWidth + halfBorder, halfBorder}},
        {{0, halfHeight}, {halfWidth + halfBorder, halfBorder}},
        {{-halfWidth, 0}, {halfBorder, halfHeight + halfBorder}},
        {{halfWidth, 0}, {halfBorder, halfHeight + halfBorder}},
    };
    for (const Wall& wall : walls) {
        b2PolygonShape shape;
        b2Vec2 halfExtent = toMetres(wall.halfExtent);
        shape.SetAsBox(halfExtent.x, halfExtent.y, toMetres(wall.middle + offset), 0);
        b2FixtureDef fixture = fixtureOf(shape, material);
        body->body_->CreateFixture(&fixture);
    }
    return body;
}

PhysicsBody* PhysicsWorld::addBox(Vec2 centre, Size size, PhysicsMaterial material) {
    PhysicsBody* body = world_->addBody(b2_dynamicBody, centre);
    b2PolygonShape shape;
    // SetAsBox takes half extents: a box of 64 x 32 points gives 1 x 0.5 metres.
    b2Vec2 halfExtent = toMetres({size.width / 2, size.height / 2});
    shape.SetAsBox(halfExtent.x, halfExtent.y);
    b2FixtureDef fixture = fixtureOf(shape, material);
    body->body_->CreateFixture(&fixture);
    return body;
}

// Contact listeners run inside this call while Box2D has the world locked, so they must not add
// bodies.
void PhysicsWorld::step(float seconds) { world_->world.Step(seconds, velocityIterations, positionIterations); }

const std::vector<std::unique_ptr<PhysicsBody>>& PhysicsWorld::bodies() const { return world_->bodies; }

}  // namespace engine
