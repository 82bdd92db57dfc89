#pragma once

#include <string_view>

namespace engine {
class Scene;
}

/// The screens that a screen can lead to by name of place rather than by class.
enum class Destination { mainMenu, hub, treatment, gym, hairSalon, makeUp, dressUp, stage };

/// The screen class a destination stands for ("GamePlaySceneGym").
std::string_view destinationClassName(Destination destination);

/// A new scene of the destination's screen class, from the screen directory; null when that class
/// is not registered.
engine::Scene* makeDestinationScene(Destination destination);
