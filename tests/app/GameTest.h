#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameScreens.h"
#include "engine/files/FileUtils.h"
#include "engine/files/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/sound/SoundEngine.h"
#include "screens/ScreenDirectory.h"
#include "tests/bridge/BridgeTest.h"

namespace game::test {

/// A fresh launch of the game over the built data pack: the settings store of the bridge fixture,
/// 30 frames a second on a 960 x 640 screen, and every sound request recorded.
class GameTest : public bridge::test::BridgeTest {
protected:
    static constexpr float frame = 1.0f / 30;
    static constexpr const char* searchPaths[] = {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"};

    void SetUp() override {
        BridgeTest::SetUp();
        registerGameScreens(screenDirectory());
        engine::Director& director = engine::Director::instance();
        director.setAnimationInterval(frame);
        director.setFrameSizeInPixels({960, 640});
        director.setDesignResolution({960, 640});
        engine::fileUtils().setRoot(KESTROVA_ASSETS_DIR);
        engine::fileUtils().clearSearchPaths();
        for (const char* folder : searchPaths) engine::fileUtils().addSearchPath(folder);
        engine::textureCache().removeAllTextures();
        engine::soundEngine().reset();
        engine::soundEngine().setObserver([this](const engine::SoundEvent& event) { sounds_.push_back(event); });
    }

    void TearDown() override {
        engine::soundEngine().reset();
        BridgeTest::TearDown();
        engine::fileUtils().clearSearchPaths();
        engine::fileUtils().setRoot(".");
    }

    static engine::Director& director() { return engine::Director::instance(); }
    static void runFrames(int count) {
        for (int index = 0; index < count; ++index) director().stepFrame();
    }
    static void runSeconds(double seconds) { runFrames(static_cast<int>(seconds * 30 + 0.5)); }

    /// A new scene holding a new screen of type T, run as the first scene; the screen.
    template <typename Screen>
    Screen* runScreen() {
        engine::Scene* scene = Screen::createScene();
        director().runWithScene(scene);
        return static_cast<Screen*>(scene->children().front());
    }

    /// A touch that begins and ends at a design point.
    static void tap(engine::Vec2 point) {
        director().handleTouch(engine::TouchPhase::began, 1, point);
        director().stepFrame();
        director().handleTouch(engine::TouchPhase::ended, 1, point);
    }
    /// The centre of a node's box, in world points.
    static engine::Vec2 centreOf(const engine::Node* node) {
        return node->parent()->convertToWorldSpace(node->boundingBox().centre());
    }
    /// The class name of the newest scene-change target's screen.
    static std::string targetScreen() {
        engine::Scene* scene = director().targetScene();
        if (!scene || scene->children().empty()) return "";
        return std::string(scene->children().front()->className());
    }

    /// The files of the effects played so far.
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> files;
        for (const auto& event : sounds_) {
            if (event.kind == engine::SoundEvent::Kind::effect) files.push_back(event.file);
        }
        return files;
    }

    std::vector<engine::SoundEvent> sounds_;
};

}  // namespace game::test
