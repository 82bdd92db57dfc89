#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "frame/ActivityScene.h"
#include "frame/ItemFlight.h"
#include "frame/ItemPanel.h"

namespace engine {
class Node;
class ParticleSystem;
class Scene;
class Sprite;
class Timeline;
}  // namespace engine

class LevelUp;

/// The stage and its dance show. First the player dresses the stage (three item groups from the
/// costume panel and the lights), then composes a dance of three moves in three slots; the show
/// dances the filled slots three seconds each, over and over, until replay. The third start ends
/// the level with the level-up popup.
class GamePlaySceneStage : public ActivityScene {
public:
    GamePlaySceneStage();
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneStage"; }

    void onEnter() override;
    bool onTouchBegan(engine::Touch& touch) override;

    /// Costume categories: three item groups and the lights.
    static constexpr int categoryCount = 4;
    static constexpr int lightsCategory = 3;
    /// Move buttons: three moves and two falling effects.
    static constexpr int moveButtonCount = 5;
    static constexpr int moveCount = 3;
    static constexpr int slotCount = 3;
    /// Number of the LevelUp popup after the Stage.
    static constexpr int levelUpNumber = 10;

    /// Delivers an item of the costume panel: no flight and no touch lock; the category is done.
    void updateTexture(int group, const std::string& path, engine::Node* thumbnail, engine::Sprite* target, int index);
    /// Shows the costume panel's current group.
    void gridFun();
    /// Closes the costume panel with its animation; busy until it has gone.
    void gridFunOut();
    /// Dances the filled slots one after the other, then again, until replay (or ends the level
    /// at the third show).
    void dance();

    /// The move picture shown in a slot.
    static std::string movePicture(int move);

    ItemFlight flight;
    ItemPanel panel;

    std::array<bool, categoryCount> categoryDone{};
    /// Move in each slot; -1 for none.
    std::array<int, slotCount> danceChoice{};
    std::array<bool, slotCount> slotFilled{};
    /// Replays so far; 3 once the show has ended.
    int showCount = 0;
    /// Set by replay: the running dance stops at its next step.
    bool stopDance = false;
    /// Panel animations are under way: touches are ignored.
    bool busy = false;

    // Nodes of "dance.csb", owned by the node tree.
    engine::Node* costumePanel = nullptr;
    engine::Node* dancePanel = nullptr;
    engine::Node* dancerFrame = nullptr;
    engine::Node* heroine = nullptr;
    engine::Node* secondDancer = nullptr;
    std::array<engine::Node*, 2> backdrops{};
    std::array<engine::Node*, categoryCount> categoryButtons{};
    std::array<engine::Sprite*, categoryCount> itemTargets{};
    engine::Node* goOnButton = nullptr;
    std::array<engine::Node*, moveButtonCount> moveButtons{};
    std::array<engine::Node*, slotCount> moveSlots{};
    engine::Node* startButton = nullptr;
    engine::Node* replayButton = nullptr;
    std::array<engine::ParticleSystem*, 2> fallingEffects{};
    engine::ParticleSystem* stageSparkle = nullptr;
    engine::ParticleSystem* magic = nullptr;
    engine::ParticleSystem* hearts = nullptr;
    /// The level-up popup, once the level has ended; owned by the node tree.
    LevelUp* levelUp = nullptr;

    /// The second animation set of "dance.csb" (the lights).
    std::shared_ptr<engine::Timeline> lightsTimeline;
    std::shared_ptr<engine::Timeline> costumeTimeline;
    std::shared_ptr<engine::Timeline> danceTimeline;
    std::shared_ptr<engine::Timeline> dancerFrameTimeline;
    std::shared_ptr<engine::Timeline> heroineTimeline;
    std::shared_ptr<engine::Timeline> secondDancerTimeline;
    std::array<std::shared_ptr<engine::Timeline>, 2> backdropTimelines;

protected:
    void resetState() override;
    void buildScene() override;
    void runIntro() override;
    /// Busy, or the dance bar is leaving for the show.
    bool isBusy() const override { return busy || danceBarLeaving(); }
    bool sceneTouchBegan(engine::Touch& touch, engine::Vec2 point) override;

private:
    bool levelEndTouchBegan(engine::Touch& touch);
    /// Whether the dance bar has come all the way in and not started to leave.
    bool danceBarIn() const;
    /// Whether the costume panel is shown and has not been sent out by the go-on button.
    bool costumePanelAnswers() const;
    bool danceBarLeaving() const;
    void pressGoOn();
    void pressStart();
    void pressReplay();
    bool touchCategory(int category, engine::Vec2 worldPoint);
    void touchMoveButton(int button, engine::Vec2 worldPoint);
    void chooseMove(int move);
    void toggleFallingEffect(int effect);
    void touchSlot(int slot, engine::Vec2 worldPoint);
    void touchLights(engine::Vec2 worldPoint);
    void chooseThumbnail(engine::Vec2 worldPoint);
    void completeCategory(int category);
    void landItem(const DeliveredItem& item);
    void danceSlotsFrom(int slot);
    void playMove(int move);
    void playBreathing();
    void endLevel();
    void busyFor(float seconds);
    void showStartButtonIfChosen();
};
