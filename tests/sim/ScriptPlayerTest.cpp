/*
 * Tests the search that turns a slash-separated path into a node of a scene. The fixture builds a
 * small tree with two nodes named button and keeps a pointer to each node, so that a test can tell
 * which of them was found. Null stands for no match.
 */
#include "sim/ScriptPlayer.h"

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace {

/// scene > screen > {panel > {button, label}, button (drawn above panel)}
class NodePathTest : public testing::Test {
protected:
    void SetUp() override {
        // The director is shared by the whole process, so it is reset before and after each test
        // to keep one test's scene out of the next.
        engine::Director::instance().reset();
        scene_ = engine::Node::make<engine::Scene>();
        screen_ = add(scene_, "screen", 0);
        panel_ = add(screen_, "panel", 0);
        panelButton_ = add(panel_, "button", 0);
        label_ = add(panel_, "label", 0);
        topButton_ = add(screen_, "button", 1);
        engine::Director::instance().runWithScene(scene_);
    }
    void TearDown() override { engine::Director::instance().reset(); }

    static engine::Node* add(engine::Node* parent, const char* name, int zOrder) {
        engine::Node* node = engine::Node::make();
        parent->addChild(node, zOrder, name);
        return node;
    }

    engine::Scene* scene_ = nullptr;
    engine::Node* screen_ = nullptr;
    engine::Node* panel_ = nullptr;
    engine::Node* panelButton_ = nullptr;
    engine::Node* label_ = nullptr;
    engine::Node* topButton_ = nullptr;
};

TEST_F(NodePathTest, NarrowsTheDepthFirstSearchStepByStep) {
    struct Case {
        const char* path;
        engine::Node* expected;
    };
    // A step may match at any depth below the node found before it, so panel needs no screen in
    // front. An empty step, as in panel//label, matches nothing.
    const Case cases[] = {
        {"screen", screen_},
        {"button", panelButton_},  // depth first: inside the panel, drawn before the top button
        {"panel/button", panelButton_},
        {"screen/panel/label", label_},
        {"label", label_},
        {"panel/label/button", nullptr},
        {"missing", nullptr},
        {"panel/", nullptr},
        {"/panel", nullptr},
        {"panel//label", nullptr},
        {"", nullptr},
    };
    for (const Case& check : cases) {
        SCOPED_TRACE(check.path);
        EXPECT_EQ(sim::findNodeByPath(*scene_, check.path), check.expected);
    }
}

TEST_F(NodePathTest, FollowsDrawingOrderNotOrderOfAddition) {
    // Moving the panel from 0 to 2 puts it after the top button at 1, so the search meets that
    // button before the one inside the panel.
    panel_->setLocalZOrder(2);
    EXPECT_EQ(sim::findNodeByPath(*scene_, "button"), topButton_);
}

}  // namespace
