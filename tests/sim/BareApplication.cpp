/*
 * Gives the runner's tests an application that starts no scene: launch sets the frame interval and
 * the design size on the shared Director, and a move to the background stops the frames and the
 * music until the return starts both again. The class stays private to these lines, and callers
 * get it through the factory.
 */
#include "tests/sim/BareApplication.h"

#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/sound/SoundEngine.h"

namespace sim::test {
namespace {

constexpr float frameIntervalSeconds = 1.0f / 30;
constexpr engine::Size designResolution{960, 640};

class BareApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director& director = engine::Director::instance();
        director.setAnimationInterval(frameIntervalSeconds);
        director.setDesignResolution(designResolution);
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

std::unique_ptr<engine::Application> makeBareApplication() { return std::make_unique<BareApplication>(); }

}  // namespace sim::test
