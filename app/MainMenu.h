#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "screens/loadAd.h"

namespace engine {
class Node;
class ParticleSystem;
class Scene;
class Sprite;
class Timeline;
class Touch;
class TouchListener;
}  // namespace engine

class mainAd;

/// The title screen: background music, the title, two skating heroines, Play (to the selection
/// hub), a more-games button (the publisher's store page) and the cross-promotion panel.
class MainMenu : public loadAd {
public:
    static engine::Scene* createScene();
    std::string_view className() const override { return "MainMenu"; }

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    bool onTouchBegan(engine::Touch& touch) override;
    void onTouchMoved(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;
    void onTouchCancelled(engine::Touch& touch) override;

    /// One heroine on her stand, each with its own timelines.
    struct Heroine {
        engine::Node* stand = nullptr;
        std::shared_ptr<engine::Timeline> standTimeline;
        engine::Node* figure = nullptr;
        /// The first plays "mainAni" from the build on, the second "skating".
        std::array<std::shared_ptr<engine::Timeline>, 2> timelines;
    };

    std::shared_ptr<engine::TouchListener> touchListener;
    engine::Node* layoutRoot = nullptr;
    std::shared_ptr<engine::Timeline> layoutTimeline;
    engine::Node* playButton = nullptr;
    std::shared_ptr<engine::Timeline> playTimeline;
    engine::ParticleSystem* playBurst = nullptr;
    engine::Node* moreGamesButton = nullptr;
    std::shared_ptr<engine::Timeline> moreGamesTimeline;
    engine::Node* title = nullptr;
    std::shared_ptr<engine::Timeline> titleTimeline;
    std::array<Heroine, 2> heroines;
    engine::Node* heroineArea = nullptr;
    engine::ParticleSystem* tapSparkle = nullptr;
    engine::Sprite* band = nullptr;
    mainAd* promoPanel = nullptr;
    /// Copy of "isAdShowing" taken at each touch; also set when Play is pressed.
    bool promoOpen = false;
    /// True once the intro is over; gates the title tap.
    bool menuActive = false;

private:
    void buildHeroine(Heroine& heroine, const char* standName);
    void runTimelines();
    void startIntro();
    void pressMoreGames();
    void pressPlay();
    void pressTitle();
};
