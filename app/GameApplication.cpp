#include "app/GameApplication.h"

#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/sound/SoundEngine.h"

namespace {

constexpr const char* viewName = "thisGame";
constexpr float frameIntervalSeconds = 1.0f / 30;
constexpr engine::Size designResolution{960, 640};
// Appended in this order after the root, so that a bare name is found in the root first.
constexpr const char* searchPaths[] = {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"};

/// Sets the engine up for the game. The first scene comes with the start screen.
class GameApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director& director = engine::Director::instance();
        if (!director.hasView()) director.setView(viewName);
        director.setDisplayStats(false);
        director.setAnimationInterval(frameIntervalSeconds);
        director.setDesignResolution(designResolution);
        for (const char* folder : searchPaths) engine::fileUtils().addSearchPath(folder);
        return true;
    }

    void applicationDidEnterBackground() override {
        engine::Director::instance().stopAnimation();
        engine::soundEngine().pauseBackgroundMusic();
    }

    void applicationWillEnterForeground() override {
        engine::Director::instance().startAnimation();
        engine::soundEngine().resumeBackgroundMusic();
    }
};

}  // namespace

std::unique_ptr<engine::Application> makeGameApplication() { return std::make_unique<GameApplication>(); }
