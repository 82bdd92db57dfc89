#pragma once

namespace engine {

/// The game's application object, driven by a front end: launched once, then told when the app
/// leaves and returns to the foreground.
class Application {
public:
    virtual ~Application() = default;
    /// The drawing surface exists; sets up the game and runs its first scene. False: cannot run.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The app lost the foreground.
    virtual void applicationDidEnterBackground() = 0;
    /// The app is about to return to the foreground.
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
