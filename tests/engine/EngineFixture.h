#pragma once

#include <gtest/gtest.h>

#include "engine/files/FileUtils.h"
#include "engine/files/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/sound/SoundEngine.h"

/// Every engine test starts from a new process's state: 30 frames a second, no scenes.
class EngineTest : public testing::Test {
protected:
    static constexpr float frame = 1.0f / 30;

    void SetUp() override {
        director().reset();
        director().setAnimationInterval(frame);
        engine::soundEngine().reset();
        engine::textureCache().removeAllTextures();
    }
    void TearDown() override { director().reset(); }

    static engine::Director& director() { return engine::Director::instance(); }

    /// Runs a new scene as the first scene and returns it.
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Node::make<engine::Scene>();
        director().runWithScene(scene);
        return scene;
    }
    /// A plain node added to `parent`.
    static engine::Node* addNode(engine::Node* parent, const char* name = "", int zOrder = 0) {
        engine::Node* node = engine::Node::make();
        parent->addChild(node, zOrder, name);
        return node;
    }
    static void runFrames(int count) {
        for (int index = 0; index < count; ++index) director().stepFrame();
    }
};
