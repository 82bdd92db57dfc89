/*
 * Checks the geometry, child order, lookup, lifetime and cascading of scene nodes. Nodes come from
 * Node::make and are passed around as plain pointers; a parent keeps its children alive, and a
 * node without a parent goes at the end of the frame. Tests that need running nodes start from
 * runScene(), and those that expect log lines install a sink for the calls concerned and remove it
 * before asserting.
 */
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"

namespace {

using namespace engine;

class NodeTest : public EngineTest {};

TEST_F(NodeTest, BoundingBoxPlacesTheScaledContentByAnchorAndPosition) {
    struct Case {
        const char* name;
        Size size;
        Vec2 anchor;
        Vec2 position;
        float scaleX, scaleY, rotation;
        Rect expected;
    };
    // The anchor is a fraction of the content size and stays at the position while the node
    // scales. For the scaled case the box is 200 x 25, so its corner is 480 - 100 = 380 and 320 -
    // 12.5 = 307.5. A mirrored node still gives a positive width, and a quarter turn is clockwise,
    // taking (100, 0) to (0, -100).
    const Case cases[] = {
        {"plain", {100, 50}, {0, 0}, {10, 20}, 1, 1, 0, {10, 20, 100, 50}},
        {"centred", {100, 50}, {0.5f, 0.5f}, {480, 320}, 1, 1, 0, {430, 295, 100, 50}},
        {"scaled about the anchor", {100, 50}, {0.5f, 0.5f}, {480, 320}, 2, 0.5f, 0, {380, 307.5f, 200, 25}},
        {"mirrored", {100, 50}, {0, 0}, {0, 0}, -1, 1, 0, {-100, 0, 100, 50}},
        {"quarter turn", {100, 50}, {0, 0}, {0, 0}, 1, 1, 90, {0, -100, 50, 100}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Node* node = Node::make();
        node->setContentSize(test.size);
        node->setAnchorPoint(test.anchor);
        node->setPosition(test.position);
        node->setScale(test.scaleX, test.scaleY);
        node->setRotation(test.rotation);
        Rect box = node->boundingBox();
        EXPECT_NEAR(box.minX(), test.expected.minX(), 1e-3);
        EXPECT_NEAR(box.minY(), test.expected.minY(), 1e-3);
        EXPECT_NEAR(box.size.width, test.expected.size.width, 1e-3);
        EXPECT_NEAR(box.size.height, test.expected.size.height, 1e-3);
    }
}

TEST_F(NodeTest, NodeAtScaleZeroCannotBeHitButAHiddenOneCan) {
    Node* button = Node::make();
    button->setContentSize({80, 80});
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(900, 560);
    // Hiding a node leaves its box alone, so code that tests touches by box has to look at
    // visibility itself.
    button->setVisible(false);
    EXPECT_TRUE(button->boundingBox().containsPoint({900, 560}));
    button->setScale(0);
    EXPECT_TRUE(button->boundingBox().isEmpty());
    // The point is the node's own position, yet an empty box contains nothing.
    EXPECT_FALSE(button->boundingBox().containsPoint({900, 560}));
}

TEST(RectTest, IntersectionCountsSharedAreaAndEdgesButNeverAnEmptyRectangle) {
    const Rect zone{100, 100, 200, 100};
    struct Case {
        Rect other;
        bool meets;
    };
    // The zone spans 100 to 300 across and 100 to 200 up, so 300 still touches it while 301 and
    // 201 do not.
    const Case cases[] = {
        {{150, 120, 20, 20}, true},   // inside
        {{50, 50, 60, 60}, true},     // overlapping a corner
        {{300, 120, 40, 40}, true},   // touching the right edge
        {{301, 120, 40, 40}, false},  // just right of it
        {{150, 201, 20, 20}, false},  // just above
        {{150, 120, 0, 20}, false},   // empty, though inside
    };
    for (const Case& test : cases) {
        EXPECT_EQ(zone.intersectsRect(test.other), test.meets) << test.other.minX() << ", " << test.other.minY();
        // The test is repeated with the rectangles swapped because the answer must not depend on
        // which one is asked.
        EXPECT_EQ(test.other.intersectsRect(zone), test.meets) << test.other.minX() << ", " << test.other.minY();
    }
}

TEST_F(NodeTest, PointsConvertBetweenWorldAndNestedNodeSpaces) {
    Scene* scene = runScene();
    Node* panel = addNode(scene, "panel");
    panel->setPosition(100, 100);
    panel->setScale(2);
    Node* icon = addNode(panel, "icon");
    icon->setPosition(10, 10);
    icon->setRotation(90);

    // Turned clockwise, (5, 0) becomes (0, -5); the icon's position makes it (10, 5), the panel's
    // scale (20, 10) and its position (120, 110).
    Vec2 world = icon->convertToWorldSpace({5, 0});
    EXPECT_NEAR(world.x, 120, 1e-3);
    EXPECT_NEAR(world.y, 110, 1e-3);
    Vec2 back = icon->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 5, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    EXPECT_NEAR(icon->convertTouchToNodeSpace(Touch(1, world)).x, 5, 1e-3);
}

TEST_F(NodeTest, LayerSqueezedFromItsBottomEdgeMapsTouchesAboveTheDesignHeight) {
    Scene* scene = runScene();
    Layer* layer = Node::make<Layer>();
    scene->addChild(layer);
    layer->setAnchorPoint({0, 0});
    // Halving the height about the bottom edge means that a screen height of 320 corresponds to
    // 320 / 0.5 = 640 inside the layer.
    layer->setScaleY(0.5f);
    Vec2 inLayer = layer->convertToNodeSpace({480, 320});
    EXPECT_NEAR(inLayer.x, 480, 1e-3);
    EXPECT_NEAR(inLayer.y, 640, 1e-3);
}

TEST_F(NodeTest, ChildrenAreOrderedByZOrderThenByArrival) {
    Node* parent = Node::make();
    for (auto [name, z] : std::vector<std::pair<const char*, int>>{{"b", 1}, {"front", 5}, {"c", 1}, {"back", -1}}) {
        addNode(parent, name, z);
    }
    std::vector<std::string> order;
    for (Node* child : parent->children()) order.push_back(child->name());
    EXPECT_EQ(order, (std::vector<std::string>{"back", "b", "c", "front"}));
    // The new z-order must show at the next read of children(), without adding or removing
    // anything.
    parent->findChild("back")->setLocalZOrder(9);
    EXPECT_EQ(parent->children().back()->name(), "back");
}

TEST_F(NodeTest, ChildrenStayInOrderThroughAddsReadsAndNewZOrders) {
    Node* parent = Node::make();
    auto names = [parent] {
        std::string order;
        for (Node* child : parent->children()) order += child->name();
        return order;
    };
    struct Step {
        std::function<void()> change;
        const char* expected;
    };
    // The steps share one parent and build on each other, so their order cannot be changed. When
    // "a" moves to z-order 0 it lands before "b", because it arrived first, even though its
    // z-order changed later.
    const Step steps[] = {
        {[&] { addNode(parent, "a", 2); }, "a"},
        {[&] { addNode(parent, "b", 0); }, "ba"},
        {[&] { addNode(parent, "c", 2); }, "bac"},
        {[&] { addNode(parent, "d", 1); }, "bdac"},
        {[&] { parent->findChild("a")->setLocalZOrder(0); }, "abdc"},  // arrival order within a z-order
        {[&] { parent->findChild("c")->setLocalZOrder(-3); }, "cabd"},
        {[&] { parent->removeChild(parent->findChild("a")); }, "cbd"},
        {[&] { addNode(parent, "e", 0); }, "cbed"},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(names(), step.expected);
    }
}

TEST_F(NodeTest, MissingChildIsAnsweredWithOneLoggedStandIn) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    Node* parent = Node::make();
    parent->setName("menu");
    Node* first = parent->childByName("playBtn");
    Node* second = parent->childByName("playBtn");
    // The sink is unset before the assertions, since a failing ASSERT leaves the function and
    // would leave the sink pointing at a dead vector.
    setLogSink(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(parent->findChild("playBtn"), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("playBtn"), std::string::npos);
    first->setPosition(1, 1);  // a usable node
    parent->addChild(first);
    EXPECT_EQ(parent->findChild("playBtn"), first);
}

TEST_F(NodeTest, LookupsFindDirectChildrenAndDescendantsOfTheAskedType) {
    Node* root = Node::make();
    Node* grid = addNode(root, "grid");
    Layer* deep = Node::make<Layer>();
    grid->addChild(deep, 0, "deep");
    // findChild stops at direct children; findDescendant goes on down the tree.
    EXPECT_EQ(root->findChild("deep"), nullptr);
    EXPECT_EQ(root->findDescendant("deep"), deep);
    EXPECT_EQ(grid->childByName<Layer>("deep"), deep);
    EXPECT_NE(root->childByName<Layer>("grid"), nullptr);  // wrong type: a stand-in Layer
    EXPECT_NE(root->childByName<Layer>("grid"), static_cast<Node*>(grid));
}

TEST_F(NodeTest, NodeThatIsNeverAddedIsReleasedAtTheEndOfTheFrame) {
    // A local class cannot use the function's ordinary local variables, so the counter is static,
    // and it is reset below in case the test runs more than once in a process.
    static int released = 0;
    struct Tracked : Node {
        ~Tracked() override { ++released; }
    };
    released = 0;
    Node::make<Tracked>();
    Tracked* kept = Node::make<Tracked>();
    runScene()->addChild(kept);
    director().stepFrame();
    // Only the node without a parent is gone; the scene still holds the other.
    EXPECT_EQ(released, 1);
}

TEST_F(NodeTest, AddingAChildToARunningParentEntersIt) {
    Scene* scene = runScene();
    Node* child = addNode(scene, "late");
    EXPECT_TRUE(child->isRunning());
    Node* grandchild = addNode(child, "later");
    EXPECT_TRUE(grandchild->isRunning());
    // Leaving the scene reaches the whole branch, so the grandchild stops running although its own
    // parent has not changed.
    child->removeFromParent();
    EXPECT_FALSE(grandchild->isRunning());
}

TEST_F(NodeTest, OpacityAndColourCascadeToChildren) {
    Node* parent = Node::make();
    Node* child = addNode(parent, "child");
    parent->setOpacity(128);
    child->setOpacity(128);
    parent->setColour({255, 0, 128});
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.25, shown as 64.
    EXPECT_EQ(child->displayedOpacity(), 64);
    EXPECT_EQ(child->displayedColour(), (Colour3{255, 0, 128}));
}

TEST_F(NodeTest, NodeWithAParentCannotBeAddedTwice) {
    Node* first = Node::make();
    Node* second = Node::make();
    Node* child = addNode(first, "child");
    second->addChild(child);
    // The second addChild changes nothing: the child stays where it was and the other parent
    // remains empty.
    EXPECT_EQ(child->parent(), first);
    EXPECT_TRUE(second->children().empty());
}

}  // namespace
