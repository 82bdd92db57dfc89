#pragma once

namespace engine {
class Scene;
}

/// The screens that an activity scene can lead to.
enum class Destination { mainMenu, hub, treatment, gym, hairSalon, makeUp, dressUp, stage };

/// A new scene of the destination's screen class.
engine::Scene* makeDestinationScene(Destination destination);
