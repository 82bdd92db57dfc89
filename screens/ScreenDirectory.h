#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

/// The screens one screen can start by class name ("MainMenu"): each name maps to a maker of the
/// screen's scene. A screen asks the directory instead of including the header of the screen it
/// leads to; the composition root registers every class at start-up.
class ScreenDirectory {
public:
    /// Makes a new scene (in the autorelease pool) holding the screen; null when it cannot be built.
    using SceneMaker = std::function<engine::Scene*()>;

    /// Registers the maker of a screen class, replacing one registered under that name.
    void registerScreen(const std::string& name, SceneMaker maker);
    /// A new scene of the named screen; null (logged) for an unknown name or a screen that cannot
    /// be built.
    engine::Scene* makeScreen(const std::string& name) const;
    /// Whether a screen class of that name is registered.
    bool hasScreen(const std::string& name) const;
    /// The registered class names, sorted.
    std::vector<std::string> names() const;

private:
    std::map<std::string, SceneMaker> makers_;
};

/// The process's screen directory.
ScreenDirectory& screenDirectory();
