#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "engine/input/TouchHolder.h"
#include "frame/ActivityScene.h"

namespace engine {
class Node;
class Scene;
class Sprite;
class Timeline;
}  // namespace engine

/// The selection hub between the main menu and the activities: six activity buttons, the heroine,
/// and the padlock on the Stage until a rewarded video has been watched.
class GamePlaySceneSelection : public ActivityScene {
public:
    GamePlaySceneSelection();
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneSelection"; }

    void collectData() override;
    /// Lets go of the activities the lifted finger held.
    void onTouchEnded(engine::Touch& touch) override;
    /// Starts activity `index` (0 Treatment … 5 Stage), after the short wait of a tap.
    void startActivity(int index);

    static constexpr int activityCount = 6;
    std::array<engine::Node*, activityCount> activityButtons{};
    std::array<engine::Node*, activityCount> activityLabels{};
    engine::Sprite* stageLock = nullptr;
    engine::Node* conversation = nullptr;
    std::shared_ptr<engine::Timeline> conversationTimeline;
    std::array<engine::Node*, 2> heroines{};
    std::array<std::shared_ptr<engine::Timeline>, 2> heroineTimelines;
    /// True 1.6 s after the entering transition; until then taps on activities are swallowed.
    bool buttonsActive = false;
    /// Set when the make-up is chosen; no touch is claimed after it.
    bool leaving = false;
    /// Per activity: the finger that tapped it, until it lifts; another finger's tap meanwhile
    /// starts it no second time.
    std::array<engine::TouchHolder, activityCount> activityFingers{};

protected:
    void resetState() override;
    void buildScene() override;
    void runIntro() override;
    bool isBusy() const override { return leaving; }
    bool sceneTouchBegan(engine::Touch& touch, engine::Vec2 point) override;

private:
    void leaveForMakeUp();
};
