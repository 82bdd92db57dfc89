#pragma once

#include <memory>
#include <string_view>

#include "screens/loadAd.h"

namespace engine {
class LoadingBar;
class Node;
class ParticleSystem;
class Scene;
class Timeline;
}  // namespace engine

/// The loading screen between the start scene and the main menu: resets the promotion cache, fills
/// a bar in steps of 1.5 % every 0.1 s with the touch lock closed, then changes to the main menu.
class Splash : public loadAd {
public:
    static engine::Scene* createScene();
    std::string_view className() const override { return "Splash"; }

    bool init() override;
    /// Shows the loading layout and starts filling the bar.
    void showLoading();
    /// One step of the bar; the last one changes to the main menu.
    void makeLoad();

    engine::Node* loadingRoot = nullptr;
    std::shared_ptr<engine::Timeline> loadingTimeline;
    engine::LoadingBar* progressBar = nullptr;
    engine::ParticleSystem* titleSparkle = nullptr;

private:
    /// Opens the touch lock and changes to the main menu.
    void finishLoading();
};
