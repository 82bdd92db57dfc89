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

/// The make-up: five categories of twelve items (lipstick, blush, eye shade, lenses, earrings),
/// paged three at a time. Lenses and earrings fly onto the heroine; lipstick, blush and eye shade
/// bring a tool that the player rubs over her face until the colour has faded in. The photo button
/// takes a picture of her; next leads to the dress-up at any time.
class GamePlaySceneMakeUp : public ActivityScene {
public:
    GamePlaySceneMakeUp();
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneMakeUp"; }

    void onEnter() override;
    bool onTouchBegan(engine::Touch& touch) override;
    void onTouchMoved(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;
    void stopTouchEffects() override;
    void photoTaken() override;

    /// The categories, in the order of their buttons "btn0" to "btn4".
    enum Category { lipstick, blush, eyeShade, lenses, earrings };
    static constexpr int categoryCount = 5;
    /// Lipstick, blush and eye shade each have a tool, numbered like their category.
    static constexpr int toolCount = 3;
    /// A move that finds the progress counter above this completes the colour (0-255).
    static constexpr int completeAbove = 249;

    /// Applies item `index` of `category` with the picture `path`, from `source` to `target`.
    void updateTexture(int category, const std::string& path, engine::Sprite* source, engine::Sprite* target,
                       int index);
    /// Hides every item picture, then shows the current category's current page.
    void gridFun() { panel.gridFun(); }
    /// Hides every item picture and the item grid.
    void gridFunOut() { panel.gridFunOut(); }

    /// Whether each tool may be picked up; tapping its category makes it the only one.
    std::array<bool, toolCount> toolEnabled{};
    /// Whether each tool is in the player's hand.
    std::array<bool, toolCount> toolHeld{};

    ItemFlight flight;
    ItemPanel panel;

    // Nodes of "makeUp.csb" and of the heroine, owned by the node tree.
    engine::Node* girl = nullptr;
    std::array<engine::Sprite*, toolCount> tools{};
    /// The application area; its opacity counts the rubbing of the colour under way (0-255).
    engine::Node* rect = nullptr;
    /// What each category's items change on her face.
    std::array<engine::Sprite*, categoryCount> targets{};
    /// The closed eyes, which take the eye shade's closed-eye picture.
    engine::Sprite* blink = nullptr;
    /// The second earring, which takes the same picture as the first.
    engine::Sprite* secondEarring = nullptr;
    /// Completion sparkles, one per category.
    std::array<engine::ParticleSystem*, categoryCount> shineStars{};
    engine::ParticleSystem* tapSparkle = nullptr;
    engine::ParticleSystem* itemTrail = nullptr;

    /// The heroine's "action_" animations, and her breathing beside them.
    std::shared_ptr<engine::Timeline> girlTimeline;
    std::shared_ptr<engine::Timeline> breathingTimeline;

protected:
    void resetState() override;
    void buildScene() override;
    void runIntro() override;
    void pressNext() override;
    void pressCapture() override;
    bool sceneTouchBegan(engine::Touch& touch, engine::Vec2 point) override;

private:
    bool chooseCategory(engine::Vec2 worldPoint);
    bool turnPage(engine::Vec2 worldPoint);
    void chooseItem(engine::Vec2 worldPoint);
    void bringToolToWork(int category, int index);
    void pickUpTool(engine::Vec2 worldPoint);
    void rubWith(int tool, engine::Vec2 worldPoint);
    void completeColour(int tool);
    void putToolsAway();
    void landItem(const DeliveredItem& item);
    void sayRandomLine(int lineCount);
};
