#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "engine/input/TouchHolder.h"
#include "frame/ActivityScene.h"

namespace engine {
class Node;
class ParticleSystem;
class Scene;
class Sprite;
class Timeline;
}  // namespace engine

/// The doctor's check-up and treatment: a tray of six tools unlocked one at a time (tissue,
/// injection, stethoscope, drops, blood-pressure cuff, x-ray) and a sponge readied by the drops.
class GamePlaySceneTreatment : public ActivityScene {
public:
    GamePlaySceneTreatment();
    /// A new scene holding a new treatment screen.
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneTreatment"; }

    /// The frame's entering, with the confetti moved up to the top edge.
    void onEnter() override;
    /// Moves the held tool: rubs the dirt or the redness, or places the stethoscope or the cuff.
    void onTouchMoved(engine::Touch& touch) override;
    /// Sends a tool released before it did its work back to its place.
    void onTouchEnded(engine::Touch& touch) override;

    /// Tray buttons, by the index of their tool.
    static constexpr int toolCount = 6;
    static constexpr int tissueTool = 0;
    static constexpr int injectionTool = 1;
    static constexpr int stethoscopeTool = 2;
    static constexpr int dropsTool = 3;
    static constexpr int bloodPressureTool = 4;
    static constexpr int xrayTool = 5;
    /// Pumps the cuff takes.
    static constexpr int pumpCount = 3;

    /// The picture that follows the finger while a drag tool or the sponge is held.
    engine::Sprite* dragSprite = nullptr;
    /// The zone on the heroine where drag tools act.
    engine::Node* targetZone = nullptr;
    /// The pointer to the tray or the place to use, and its animations.
    engine::Node* indicationNode = nullptr;
    std::shared_ptr<engine::Timeline> indicationTimeline;
    /// The tool tray and its animations.
    engine::Node* trayNode = nullptr;
    std::shared_ptr<engine::Timeline> trayTimeline;
    /// The tool buttons; their boxes lie in the tray's space, which the layout keeps on the layer's.
    std::array<engine::Sprite*, toolCount> trayButtons{};
    /// The glow on each button, running while its tool is unlocked.
    std::array<engine::ParticleSystem*, toolCount> trayGlows{};
    /// The heroine, with one timeline for her reactions to the tools and one for her breathing.
    engine::Node* girlNode = nullptr;
    std::shared_ptr<engine::Timeline> girlToolTimeline;
    std::shared_ptr<engine::Timeline> girlBreathTimeline;
    /// The dirt on her face (wiped by the tissue) and the redness (by the sponge), 0-255.
    engine::Sprite* dirtSprite = nullptr;
    engine::Sprite* rednessSprite = nullptr;
    /// The stethoscope's heartbeat.
    std::shared_ptr<engine::Timeline> stethoscopeTimeline;
    /// The syringe, tapped twice.
    engine::Node* injectionNode = nullptr;
    std::shared_ptr<engine::Timeline> injectionTimeline;
    /// The cuff, hidden until it is placed, then pumped three times.
    engine::Node* bloodPressureNode = nullptr;
    std::shared_ptr<engine::Timeline> bloodPressureTimeline;
    /// The sponge the drops ready.
    engine::Node* spongeNode = nullptr;
    /// The x-ray screen.
    engine::Node* xrayNode = nullptr;
    std::shared_ptr<engine::Timeline> xrayTimeline;
    /// Hearts around her once the x-ray is done.
    engine::ParticleSystem* heartParticles = nullptr;

    /// A step's animation is running: no touch is claimed.
    bool busy = false;
    /// The intro has ended: the tray buttons can be used.
    bool trayOpen = false;
    /// Per tray button: it may be used now.
    std::array<bool, toolCount> toolActive{};
    /// Per tray button: its drag tool is in the finger (tissue, stethoscope, cuff).
    std::array<bool, toolCount> toolHeld{};
    /// The drag tool last picked from the tray.
    int currentTool = 0;
    /// The syringe may get its first tap; its second.
    bool injectionReady = false;
    bool injectionArmed = false;
    /// Per pump: the cuff may get it now.
    std::array<bool, pumpCount> bpClickReady{};
    /// The bottle may be tapped.
    bool dropsReady = false;
    /// The sponge may be picked up; it is in the finger.
    bool spongeReady = false;
    bool spongeHeld = false;
    /// The finger that picked up the drag tool or the sponge: only its moves and its lift count.
    engine::TouchHolder dragHolder;
    /// The x-ray screen may be tapped.
    bool xrayReady = false;

protected:
    void resetState() override;
    void buildScene() override;
    void runIntro() override;
    bool isBusy() const override { return busy; }
    bool sceneTouchBegan(engine::Touch& touch, engine::Vec2 point) override;

private:
    engine::ParticleSystem* moveParticle() const;
    engine::ParticleSystem* endBurst() const;

    void pickDragTool(int tool, engine::Touch& touch, engine::Vec2 point);
    void bringTapTool(int tool);
    void touchCuffPump(int pump, engine::Vec2 point);
    void pumpCuff(int pump);
    void touchProps(engine::Touch& touch, engine::Vec2 point);
    void pickSponge(engine::Touch& touch, engine::Vec2 point);
    void showDragSprite(const char* picture, engine::Vec2 point);

    void followFinger(engine::Vec2 point);
    /// Takes one opacity unit off `sprite` while the held picture overlaps the zone; true when it is wiped.
    bool rubAway(engine::Sprite* sprite);
    void finishTissue();
    void finishSponge();
    void placeStethoscope();
    void placeCuff();
    void stopForPlacement(int tool);

    void returnDragTool(int tool);
    void returnSponge();
    void takeXray();
    void runFinale();
    void unlockTool(int tool, const char* indication);
    void celebrateStep();
};
