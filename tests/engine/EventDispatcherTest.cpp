/*
 * Checks who hears touches, keys and tilt readings, and in what order. Listeners tied to nodes or
 * to a fixed priority write their name and the phase into one journal, so a test compares a single
 * list to see both order and silence. A touch begins with a question to the listeners: those that
 * return true have claimed it and go on to hear its later phases. Much of the code changes
 * listeners or the node tree between events, or in the middle of one, and checks what the next
 * handler sees.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/input/EventDispatcher.h"

namespace {

using namespace engine;

/// Touch listeners on named nodes that write what they hear into one journal.
class EventDispatcherTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
    }
    EventDispatcher& dispatcher() { return director().eventDispatcher(); }

    // Builds a listener that records its calls and answers onTouchBegan with claims. With a node
    // it is registered at once; without one it is called "fixed" and stays unregistered until the
    // caller adds it with a priority.
    std::shared_ptr<TouchListener> listen(Node* node, bool claims, bool swallows) {
        auto listener = TouchListener::make();
        // The name is read once, here, so a node must have its name before it is passed in.
        std::string name = node ? node->name() : "fixed";
        listener->onTouchBegan = [this, name, claims](Touch&) { journal.push_back(name + " began"); return claims; };
        listener->onTouchMoved = [this, name](Touch&) { journal.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch&) { journal.push_back(name + " ended"); };
        listener->onTouchCancelled = [this, name](Touch&) { journal.push_back(name + " cancelled"); };
        listener->setSwallowTouches(swallows);
        if (node) dispatcher().addListener(listener, node);
        return listener;
    }
    // The touch id is 1 throughout, so the phases sent by one test belong to the same finger. The
    // handlers do not look at the position, so the default point serves for all nodes.
    void touch(TouchPhase phase, Vec2 at = {10, 10}) { director().handleTouch(phase, 1, at); }
    void tap() {
        touch(TouchPhase::began);
        touch(TouchPhase::moved);
        touch(TouchPhase::ended);
    }

    Scene* scene = nullptr;
    std::vector<std::string> journal;
    // Filled afresh for each case of the tree-change test, whose lambdas look entries up by name
    // when they are applied and not when the table is built.
    std::map<std::string, Node*> nodes;
    std::map<std::string, std::shared_ptr<TouchListener>> listeners;
};

TEST_F(EventDispatcherTest, OnlyAClaimedTouchIsFollowedByMovedAndEnded) {
    listen(addNode(scene, "claims", 2), true, false);
    listen(addNode(scene, "declines", 1), false, false);
    tap();
    // The listener that declined is still asked, but hears nothing after its first entry.
    EXPECT_EQ(journal, (std::vector<std::string>{"claims began", "declines began", "claims moved", "claims ended"}));
}

TEST_F(EventDispatcherTest, SwallowedTouchReachesNoListenerBelow) {
    struct Case {
        bool topClaims, topSwallows;
        std::vector<std::string> expected;
    };
    // The third case is the subtle one: swallowing takes effect only together with a claim, so a
    // top listener that declines lets the touch through to the one below.
    const Case cases[] = {
        {true, true, {"top began", "top moved", "top ended"}},
        {true, false, {"top began", "bottom began", "top moved", "bottom moved", "top ended", "bottom ended"}},
        {false, true, {"top began", "bottom began", "bottom moved", "bottom ended"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "claims " << test.topClaims << " swallows " << test.topSwallows);
        // Listeners and nodes of the previous case are cleared first, or they would write into
        // this case's journal.
        director().eventDispatcher().removeAllListeners();
        scene->removeAllChildren();
        journal.clear();
        listen(addNode(scene, "bottom", 0), true, true);
        listen(addNode(scene, "top", 1), test.topClaims, test.topSwallows);
        tap();
        EXPECT_EQ(journal, test.expected);
    }
}

TEST_F(EventDispatcherTest, PriorityFollowsDrawingOrderWithGlobalZOrderFirstAndFixedPrioritiesBefore) {
    Node* low = addNode(scene, "low", 0);
    Node* high = addNode(scene, "high", 5);
    Node* global = addNode(low, "global", 0);
    global->setGlobalZOrder(20);
    Node* nested = addNode(high, "nested", -1);  // drawn before its parent
    for (Node* node : {low, high, global, nested}) listen(node, false, false);
    auto fixedLate = listen(nullptr, false, false);
    // Listen returned this one unregistered because it has no node, so this is its only
    // registration.
    dispatcher().addListener(fixedLate, 3);
    touch(TouchPhase::began);
    // The fixed listener comes first. "global" follows because its global z-order of 20 outranks
    // its place under the lowest node. "nested" has a local order of -1, is drawn behind its
    // parent "high" and so hears the touch after it, though still before "low".
    EXPECT_EQ(journal, (std::vector<std::string>{"fixed began", "global began", "high began", "nested began", "low began"}));
}

TEST_F(EventDispatcherTest, RemovingEveryListenerFromAHandlerSilencesTheRest) {
    auto first = listen(addNode(scene, "first", 2), true, false);
    listen(addNode(scene, "second", 1), true, false);
    first->onTouchBegan = [this](Touch&) {
        journal.push_back("first began");
        dispatcher().removeAllListeners();
        return true;
    };
    // The first listener returns true after removing itself with the rest, so the claim must not
    // bring it a moved or ended call.
    tap();
    EXPECT_EQ(journal, (std::vector<std::string>{"first began"}));
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
}

TEST_F(EventDispatcherTest, RemovingANodesListenersLeavesEveryOtherRegistrationWorking) {
    // Many nodes torn down one by one, between listeners removed singly and added again (new
    // registrations of the same listener), so that removed entries linger among live ones.
    std::vector<Node*> crowd;
    for (int index = 0; index < 40; ++index) {
        crowd.push_back(addNode(scene, "crowd", 0));
        listen(crowd.back(), false, false);
    }
    Node* keeper = addNode(scene, "keeper", 1);
    auto kept = listen(keeper, true, false);
    auto second = listen(keeper, false, false);
    dispatcher().removeListener(kept.get());
    // The same listener object is registered a second time; the earlier removal must not take this
    // new entry with it.
    dispatcher().addListener(kept, keeper);
    // Removing a node takes its listeners away too, which the count below relies on.
    for (Node* node : crowd) node->removeFromParent();
    auto fixed = listen(nullptr, false, false);
    dispatcher().addListener(fixed, 1);
    dispatcher().removeListener(second.get());
    // What remains is the listener that was added again and the fixed one; the 40 of the crowd and
    // the second one of the keeper are gone.
    EXPECT_EQ(dispatcher().listenerCount(), 2u);
    tap();
    EXPECT_EQ(journal, (std::vector<std::string>{"fixed began", "keeper began", "keeper moved", "keeper ended"}));

    journal.clear();
    keeper->removeFromParent();
    tap();
    EXPECT_EQ(journal, (std::vector<std::string>{"fixed began"}));
    EXPECT_EQ(dispatcher().listenerCount(), 1u);
}

TEST_F(EventDispatcherTest, ListenersOfNodesThatAreNotRunningOrAreRemovedHearNothing) {
    Node* node = addNode(scene, "gone");
    listen(node, true, true);
    node->onExit();
    tap();
    // The node is entered again so that it is removed while running. The second tap then tests the
    // removal and not the earlier exit.
    node->onEnter();
    node->removeFromParent();
    tap();
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventDispatcherTest, CancelledTouchEndsTheClaimAndLaterMovesAreIgnored) {
    listen(addNode(scene, "pad"), true, false);
    touch(TouchPhase::began);
    touch(TouchPhase::cancelled);
    touch(TouchPhase::moved);
    touch(TouchPhase::ended);
    // The claim ends with the cancellation, so the moved and ended phases after it find nobody to
    // go to.
    EXPECT_EQ(journal, (std::vector<std::string>{"pad began", "pad cancelled"}));
}

TEST_F(EventDispatcherTest, TouchCarriesItsLocationsInDesignPoints) {
    auto listener = listen(addNode(scene, "pad"), true, false);
    std::vector<Vec2> seen;
    listener->onTouchMoved = [&](Touch& touch) {
        // Overwritten at each move, so the check sees the second move: the start stays at (1, 2),
        // while the previous location is that of the first move and not the start.
        seen = {touch.startLocation(), touch.previousLocation(), touch.location()};
    };
    touch(TouchPhase::began, {1, 2});
    touch(TouchPhase::moved, {3, 4});
    touch(TouchPhase::moved, {5, 6});
    EXPECT_EQ(seen, (std::vector<Vec2>{{1, 2}, {3, 4}, {5, 6}}));
}

// The dispatcher keeps its priority order between events: every change below must reach the next one.
TEST_F(EventDispatcherTest, TreeAndListenerChangesBetweenTwoEventsReachTheNextEvent) {
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::vector<std::string> expected;
    };
    // Without a change "right" at order 1 is heard before "left", which sits under "back" at order
    // 0. Raising "back" to 2 lifts its child along with it and turns the order round. Hiding a
    // node changes nothing, while taking it out of the running state silences it.
    const Case cases[] = {
        {"nothing", [] {}, {"right began", "left began"}},
        {"reordered", [this] { nodes["right"]->setLocalZOrder(-1); },
         {"left began", "right began"}},
        {"parent reordered", [this] { nodes["back"]->setLocalZOrder(2); },
         {"left began", "right began"}},
        {"raised by global z-order", [this] { nodes["left"]->setGlobalZOrder(1); },
         {"left began", "right began"}},
        {"node added on top", [this] { listen(addNode(scene, "new", 3), false, false); },
         {"new began", "right began", "left began"}},
        {"node with a listener added later",
         [this] {
             Node* late = Node::make();
             // Named before listen reads the name, and given its listener before it joins the
             // tree: the registration must come to life when the node is added.
             late->setName("late");
             listen(late, false, false);
             nodes["back"]->addChild(late, -1);
         },
         {"right began", "left began", "late began"}},
        {"node removed", [this] { nodes["right"]->removeFromParent(); }, {"left began"}},
        {"node hidden (still touchable)", [this] { nodes["right"]->setVisible(false); },
         {"right began", "left began"}},
        {"node stopped", [this] { nodes["right"]->onExit(); }, {"left began"}},
        {"listener disabled", [this] { listeners["left"]->setEnabled(false); },
         {"right began"}},
        {"listener removed", [this] { dispatcher().removeListener(listeners["right"].get()); },
         {"left began"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.change);
        dispatcher().removeAllListeners();
        scene->removeAllChildren();
        nodes = {{"back", addNode(scene, "back", 0)}, {"right", addNode(scene, "right", 1)}};
        // A separate statement, since the parent is looked up in the map that the line above
        // fills.
        nodes["left"] = addNode(nodes["back"], "left", 0);
        listeners = {{"left", listen(nodes["left"], false, false)}, {"right", listen(nodes["right"], false, false)}};
        // This touch makes the dispatcher settle its order before the change. Without it the order
        // would be worked out for the first time afterwards, and a stale one could not show up.
        touch(TouchPhase::began);
        journal.clear();
        test.apply();
        touch(TouchPhase::began);
        EXPECT_EQ(journal, test.expected);
    }
}

TEST_F(EventDispatcherTest, ClaimedTouchStaysWithItsClaimantsWhileListenersComeAndGo) {
    listen(addNode(scene, "pad", 0), true, false);
    auto lower = listen(addNode(scene, "lower", -1), true, false);
    touch(TouchPhase::began);
    // It lies on top, claims and swallows, but it arrived after the touch began. It therefore
    // neither hears the touch nor keeps it from those that claimed it.
    listen(addNode(scene, "newcomer", 5), true, true);
    touch(TouchPhase::moved);
    dispatcher().removeListener(lower.get());
    touch(TouchPhase::ended);
    EXPECT_EQ(journal, (std::vector<std::string>{"pad began", "lower began", "pad moved", "lower moved", "pad ended"}));
    // Removal also gives up the claim on touch 1, so the listener can be registered again without
    // a leftover claim.
    EXPECT_FALSE(lower->hasClaimed(1));
}

TEST_F(EventDispatcherTest, NestedEventSeesAListenerAddedByTheOuterHandler) {
    auto outer = listen(addNode(scene, "outer", 1), false, false);
    listen(addNode(scene, "below", 0), false, false);
    outer->onTouchBegan = [this](Touch& touch) {
        journal.push_back("outer began");
        // The nested touch has id 2 and reaches this handler as well; without the check each call
        // would start another touch without end.
        if (touch.id() != 1) return false;
        listen(addNode(scene, "added", 2), false, false);
        director().handleTouch(TouchPhase::began, 2, {10, 10});
        return false;
    };
    touch(TouchPhase::began);
    // The nested touch runs through "added", "outer" and "below" before the outer one goes on to
    // "below". "added" appears once: it hears the touch sent after it was added, but not the one
    // already under way.
    EXPECT_EQ(journal, (std::vector<std::string>{"outer began", "added began", "outer began", "below began", "below began"}));
}

TEST_F(EventDispatcherTest, KeyAndAccelerometerListenersHearTheirEvents) {
    std::vector<KeyCode> released;
    auto keys = KeyListener::make();
    // Only releases have a handler, so the key press sent below must pass without one.
    keys->onKeyReleased = [&](KeyCode code) { released.push_back(code); };
    dispatcher().addListener(keys, 3);
    Acceleration heard;
    auto tilt = AccelerationListener::make();
    tilt->onAcceleration = [&](const Acceleration& reading) { heard = reading; };
    dispatcher().addListener(tilt, addNode(scene, "level"));

    director().handleKey(KeyCode::back, true);
    director().handleKey(KeyCode::back, false);
    director().handleAcceleration({0.1, -0.2, 0.9, 1.5});
    EXPECT_EQ(released, (std::vector<KeyCode>{KeyCode::back}));
    // Pins the number behind the name, so that reordering the enumeration is noticed.
    EXPECT_EQ(static_cast<int>(KeyCode::back), 6);
    EXPECT_DOUBLE_EQ(heard.y, -0.2);
}

}  // namespace
