#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "engine/input/TouchHolder.h"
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

/// The dress-up: the heroine stands breathing while items from five groups (outfits, lower
/// dresses, shoes, necklaces, bracelets) fly onto her from the item panel; each one makes her skate
/// a short move. A photo can be taken at any time; next leads to the Stage once a rewarded video
/// has opened it, and asks for that video until then.
class GamePlaySceneDressUp : public ActivityScene {
public:
    GamePlaySceneDressUp();
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneDressUp"; }

    void onEnter() override;
    bool onTouchBegan(engine::Touch& touch) override;
    void onTouchMoved(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;
    void stopTouchEffects() override;

    /// The item groups, in the order of the group buttons.
    enum Group { outfit, lowerDress, shoes, necklace, bracelet };
    static constexpr int groupCount = 5;
    /// The pictures an outfit sets besides its upper dress, and the right shoe of the shoes.
    static constexpr int dressPieceCount = 8;
    /// The dress piece that a shoes item sets: the right shoe (the left one is the group's target).
    static constexpr int rightShoePiece = 7;
    /// The layout's burst particles "Particle_1" to "Particle_5"; one plays at each landing.
    static constexpr int burstCount = 5;

    /// Flies a chosen item from its thumbnail onto her.
    ItemFlight flight;
    /// Five groups of three pages of four items, opened by "btn0" to "btn4".
    ItemPanel panel;

    /// "girl" of "dressUp.csb": the character, a tree of bone nodes holding her pictures.
    engine::Node* girl = nullptr;
    /// The animations of "char_DressUp.csb" on the girl: "breathing" and the moves "skating0" to "skating2".
    std::shared_ptr<engine::Timeline> girlTimeline;
    /// Bursts where a touch begins.
    engine::ParticleSystem* clickParticle = nullptr;
    /// Follows the finger and the flying item.
    engine::ParticleSystem* trailParticle = nullptr;
    /// "Particle_1" to "Particle_5" of the layout.
    std::array<engine::ParticleSystem*, burstCount> bursts{};
    /// Lower dress, upper and lower leg pictures and shoe of each leg, then the right shoe again.
    std::array<engine::Sprite*, dressPieceCount> dressPieces{};
    /// The finger that pressed next while the Stage was locked, until it lifts: another finger on
    /// next meanwhile asks the host for the video no second time.
    engine::TouchHolder nextFinger;

protected:
    void buildScene() override;

private:
    bool panelTouchBegan(engine::Vec2 worldPoint);
    void applyItem(const DeliveredItem& item);
    void putOnOutfit(int index);
    void skate(Group group);
};
