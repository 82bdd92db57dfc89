#pragma once

#include <memory>
#include <string_view>

#include "engine/scene/Layer.h"

namespace engine {
class KeyListener;
class Scene;
class Sprite;
class TouchListener;
}  // namespace engine

class ScreenDirectory;

namespace sim {

/// A small screen that exercises the runner: a "home" picture that plays a sound, closes the touch
/// lock and shows the banner; a "next" picture that fades to a new test screen; the back key ends
/// the program; "ready" is logged 0.4 s after it has come in. Asks for the banner when entered.
class TestScreen : public engine::Layer {
public:
    /// A new scene holding a test screen.
    static engine::Scene* createScene();
    /// The screen class name the runner starts it by.
    std::string_view className() const override { return "TestScreen"; }

    /// Adds the two pictures and the touch and key listeners.
    bool init() override;
    /// Asks the host for the banner.
    void onEnter() override;
    /// Logs "ready" after a delay.
    void onEnterTransitionDidFinish() override;

    /// Seconds of the fade to the next test screen.
    static constexpr float nextFadeSeconds = 0.5f;
    /// Seconds from the end of the incoming fade to the "ready" log line.
    static constexpr float readyDelaySeconds = 0.4f;

private:
    void tapped(engine::Vec2 location);

    engine::Sprite* home_ = nullptr;
    engine::Sprite* next_ = nullptr;
    std::shared_ptr<engine::TouchListener> touchListener_;
    std::shared_ptr<engine::KeyListener> keyListener_;
};

/// Registers the test screen as "TestScreen".
void registerTestScreen(ScreenDirectory& registry);

}  // namespace sim
