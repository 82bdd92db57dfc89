#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/ActivityScene.h"
#include "frame/ItemFlight.h"

namespace engine {
class Node;
class ParticleSystem;
class Scene;
class Sprite;
class Timeline;
}  // namespace engine

/// The hair salon: five tools wash and treat the heroine's hair one after the other (shampoo,
/// shower, towel, steamer, comb), four germs are tapped away, and hair styles fly onto her from a
/// style panel; the fourth style shows the next button.
class GamePlaySceneHairSalon : public ActivityScene {
public:
    GamePlaySceneHairSalon();
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneHairSalon"; }

    void onEnter() override;
    void onTouchMoved(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;

    /// The washing tools in the order of their steps.
    enum Tool { shampoo, shower, towel, steamer, comb };
    static constexpr int toolCount = 5;
    static constexpr int germCount = 4;
    static constexpr int styleCategoryCount = 5;
    static constexpr int styleCellCount = 3;
    /// Styles that must land before the next button shows.
    static constexpr int stylesForNext = 4;

    /// Flies style `index` (a cell, 0-2) from `source` to `target` and puts it on her hair.
    void updateTexture(int index, const std::string& path, engine::Sprite* source, engine::Sprite* target, int tag);
    /// The picture of style cell `cell` of category `category`.
    static std::string stylePath(int category, int cell);

    // Tool state: enabled button, ready tool, held tool, by tool.
    std::array<bool, toolCount> buttonEnabled{};
    std::array<bool, toolCount> toolReady{};
    std::array<bool, toolCount> toolHeld{};
    /// Whether the held tool's looping work sound plays.
    bool loopSoundOn = false;
    /// Germs tapped away; 5 once the germ phase has ended.
    int germsKilled = 0;
    /// Whether the style panel has arrived and takes touches.
    bool stylesOpen = false;
    int chosenCategory = 0;
    int stylesApplied = 0;

    ItemFlight flight;

    // Nodes of "hairSalon.csb", owned by the node tree.
    std::array<engine::Node*, 4> figures{};
    engine::Node* toolPanel = nullptr;
    engine::Node* stylePanel = nullptr;
    engine::Node* styleGrid = nullptr;
    std::array<engine::Node*, toolCount> toolButtons{};
    std::array<engine::Node*, toolCount> tools{};
    /// The towel in hand, which follows the finger in place of "towel".
    engine::Node* towelInHand = nullptr;
    std::array<engine::Node*, styleCategoryCount> styleButtons{};
    std::array<engine::Sprite*, styleCellCount> styleCells{};
    engine::Node* headArea = nullptr;
    /// Its opacity counts the steamer's work down.
    engine::Node* steamProgress = nullptr;
    engine::Node* indicator = nullptr;
    engine::Node* germsGroup = nullptr;
    std::array<engine::Node*, germCount> germs{};
    engine::Node* foam = nullptr;
    engine::Node* waterDrops = nullptr;
    engine::Sprite* newHair = nullptr;
    /// Each tool's particle effects while it works (none for the towel).
    std::array<std::vector<engine::ParticleSystem*>, toolCount> toolParticles;
    engine::ParticleSystem* shineStars = nullptr;
    engine::ParticleSystem* waterfall = nullptr;
    engine::ParticleSystem* tapSparkle = nullptr;
    engine::ParticleSystem* celebration = nullptr;
    engine::ParticleSystem* styleTrail = nullptr;

    std::shared_ptr<engine::Timeline> toolPanelTimeline;
    std::shared_ptr<engine::Timeline> stylePanelTimeline;
    std::shared_ptr<engine::Timeline> curtainsTimeline;
    std::shared_ptr<engine::Timeline> indicatorTimeline;
    std::shared_ptr<engine::Timeline> germsTimeline;
    std::array<std::shared_ptr<engine::Timeline>, 4> figureTimelines;
    std::array<std::shared_ptr<engine::Timeline>, 2> breathingTimelines;

protected:
    void resetState() override;
    void buildScene() override;
    void runIntro() override;
    bool sceneTouchBegan(engine::Touch& touch, engine::Vec2 point) override;

private:
    engine::Node* hairPart(int figure, const char* name) const;
    engine::Node* movingNode(Tool tool) const;
    void playFigures(std::initializer_list<int> which, const char* animation);

    void enterTool(Tool tool);
    void pickUp(Tool tool);
    void workWith(Tool tool, engine::Vec2 point);
    bool isComplete(Tool tool) const;
    void makeProgress(Tool tool);
    void startWork(Tool tool);
    void stopParticles(Tool tool);
    void restIndicator();
    void release(Tool tool);
    void complete(Tool tool);
    void finishStep(Tool tool);
    void leave(Tool tool);
    void leaveWithTheTowel();
    void enableNextTool(Tool done);

    void tapGerms(engine::Vec2 worldPoint);
    void endGermPhase();
    void chooseStyle(engine::Vec2 worldPoint);
    void landStyle(const DeliveredItem& item);
};
