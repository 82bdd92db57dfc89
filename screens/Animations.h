#pragma once

#include "bridge/loadBanner.h"
#include "screens/Music.h"

namespace engine {
class Scene;
}

/// Screen base: the global touch lock, the scene change, and a sound object of its own.
class Animations : public loadBanner {
public:
    /// Opens the touch lock: every new screen arrives with touches allowed.
    Animations();

    /// Opens the touch lock ("touchState" true).
    void enableSceneTouch();
    /// Closes the touch lock ("touchState" false).
    void disableSceneTouch();
    /// Whether the touch lock is open.
    bool isSceneTouchEnable() const;

    /// Replaces the running scene through a fade of half a second through black.
    void runScene(engine::Scene* scene);
    /// The same scene change, for the scenes that name it so.
    void runWithInterScene(engine::Scene* scene);

protected:
    /// The base's own sound object; screens play their sounds through their `Music` base.
    Music animationsMusic;
};
