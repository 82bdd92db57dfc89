#pragma once

#include <memory>
#include <string_view>

#include "engine/scene/Layer.h"

namespace engine {

class PhysicsWorld;

/// A scene with a physics world of its own, stepped with every frame while the scene runs. Its
/// contacts go to the contact listeners of the director's event dispatcher.
class PhysicsScene : public Scene {
public:
    PhysicsScene();
    ~PhysicsScene() override;
    bool init() override;
    std::string_view className() const override { return "PhysicsScene"; }

    /// The scene's world; it lives as long as the scene.
    PhysicsWorld& physicsWorld() { return *world_; }

private:
    std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace engine
