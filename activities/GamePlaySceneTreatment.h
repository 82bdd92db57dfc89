#pragma once

#include <array>
#include <memory>
#include <string_view>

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
    static engine::Scene* createScene();
    std::string_view className() const override { return "GamePlaySceneTreatment"; }

    void onEnter() override;
    void onTouchMoved(engine::Touch& touch) override;
    void onTouchEnded(engine::Touch& touch) override;

    static constexpr int toolCount = 6;
    static constexpr int tissueTool = 0;
    static constexpr int injectionTool = 1;
    static constexpr int stethoscopeTool = 2;
    static constexpr int dropsTool = 3;
    static constexpr int bloodPressureTool = 4;
    static constexpr int xrayTool = 5;
    static constexpr int pumpCount = 3;

    /// The picture that follows the finger while a drag tool or the sponge is held.
    engine::Sprite* dragSprite = nullptr;
    /// The zone on the heroine where drag tools act.
    engine::Node* targetZone = nullptr;
    engine::Node* indicationNode = nullptr;
    std::shared_ptr<engine::Timeline> indicationTimeline;
    engine::Node* trayNode = nullptr;
    std::shared_ptr<engine::Timeline> trayTimeline;
    std::array<engine::Sprite*, toolCount> trayButtons{};
    std::array<engine::ParticleSystem*, toolCount> trayGlows{};
    engine::Node* girlNode = nullptr;
    std::shared_ptr<engine::Timeline> girlToolTimeline;
    std::shared_ptr<engine::Timeline> girlBreathTimeline;
    engine::Sprite* dirtSprite = nullptr;
    engine::Sprite* rednessSprite = nullptr;
    std::shared_ptr<engine::Timeline> stethoscopeTimeline;
    engine::Node* injectionNode = nullptr;
    std::shared_ptr<engine::Timeline> injectionTimeline;
    engine::Node* bloodPressureNode = nullptr;
    std::shared_ptr<engine::Timeline> bloodPressureTimeline;
    engine::Node* spongeNode = nullptr;
    engine::Node* xrayNode = nullptr;
    std::shared_ptr<engine::Timeline> xrayTimeline;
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
    bool injectionReady = false;
    bool injectionArmed = false;
    /// Per pump: the cuff may get it now.
    std::array<bool, pumpCount> bpClickReady{};
    bool dropsReady = false;
    bool spongeReady = false;
    bool spongeHeld = false;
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

    void pickDragTool(int tool, engine::Vec2 point);
    void bringTapTool(int tool);
    void touchCuffPump(int pump, engine::Vec2 point);
    void pumpCuff(int pump);
    void touchProps(engine::Vec2 point);
    void pickSponge(engine::Vec2 point);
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
