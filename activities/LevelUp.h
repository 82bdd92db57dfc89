#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "screens/Animations.h"
#include "screens/Music.h"

namespace engine {
class Layer;
class Menu;
class Node;
class Scene;
class Sprite;
class Timeline;
class Touch;
class TouchListener;
}  // namespace engine

/// The reward popup that ends a pass through the activities: the panel flies in, a wheel of eight
/// rewards turns, the reward pops up, and then home leads to the hub and replay to a new Stage.
/// It never claims a touch, so its owner below still hears every one (the owner handles the
/// popup's photo button). Nothing is stored for the reward.
class LevelUp : public Animations, public Music {
public:
    /// The rewards on the wheel.
    static constexpr int rewardCount = 8;
    /// The number the Stage passes.
    static constexpr int stageNumber = 10;

    /// Forwards to `create`.
    static LevelUp* createLevelUp(engine::Menu* menu, engine::Layer* layer, int number);
    /// A popup over `layer`, which adds it; `menu` is not used. Null when it cannot be built.
    static LevelUp* create(engine::Menu* menu, engine::Layer* layer, int number);
    /// A scene holding a popup of the Stage's number over nothing, its show started.
    static engine::Scene* createScene();
    std::string_view className() const override { return "LevelUp"; }

    using Animations::init;
    /// The build step with the owner's menu and layer and the popup's number.
    virtual bool init(engine::Menu* menu, engine::Layer* layer, int number);
    /// Starts the show; the buttons answer 9.96 s later.
    void showGameEnd();
    /// The popup's photo button, which the owner places and handles itself.
    engine::Sprite* getCaptureBtn() const { return captureButton; }
    /// Never claims the touch.
    bool onTouchBegan(engine::Touch& touch) override;

    /// The wheel's picture of reward `reward` (0-7).
    static std::string smallRewardPath(int reward);
    /// The large picture of reward `reward` (0-7).
    static std::string largeRewardPath(int reward);

    /// The layer the popup was made for (the Stage); owned by the node tree.
    engine::Layer* ownerLayer = nullptr;
    int popupNumber = 0;
    std::shared_ptr<engine::TouchListener> touchListener;
    /// Whether the show is over and taps are answered.
    bool touchActive = false;
    /// The panel ("sceneEnd_0.csb") and its animations "inComing", "rotate", "popInGame".
    engine::Node* popupRoot = nullptr;
    std::shared_ptr<engine::Timeline> popupTimeline;
    /// "rItem": the reward won, the one in slot 0.
    engine::Sprite* rewardPicture = nullptr;
    /// "bg"/"circle"/"item_" + slot: the wheel.
    std::array<engine::Sprite*, rewardCount> rewardSlots{};
    /// Which reward each slot shows.
    std::array<int, rewardCount> slotRewards{};
    std::array<bool, rewardCount> rewardUsed{};
    engine::Node* homeButton = nullptr;
    engine::Node* nextButton = nullptr;
    engine::Node* replayButton = nullptr;
    engine::Sprite* captureButton = nullptr;

private:
    void dealWheel();
    void goHome();
    void replay();
};
