/*
 * Drives a menu through the director's touch handling and checks which touches become item presses
 * and which pass on to a listener underneath. The tests send began, moved, ended and cancelled
 * phases; the item's callback records itself in `presses` and `senders`, while the background's
 * listener counts in `touchesBelow`. The background has z-order -1 and the menu's holder 1, so the
 * menu is offered a touch first. SetUp writes the pictures before it makes the item, because the
 * item takes its size from them.
 */
#include "engine/nodes/Menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NodesFixture.h"
#include "engine/input/EventListeners.h"
#include "engine/nodes/Sprite.h"

namespace {

using namespace engine;

/// A running scene with a touch listener under everything, and a menu of one 100 x 50 item
/// ("play") centred at (200, 200), so its box spans x 150..250 and y 175..225.
class MenuTest : public NodesTest {
protected:
    static constexpr Vec2 onItem{200, 200};
    // Lies right of and above the item's box, which ends at x 250 and y 225, so a touch here
    // belongs to the listener below.
    static constexpr Vec2 offItem{400, 400};

    void SetUp() override {
        NodesTest::SetUp();
        writePicture("play.png", 100, 50);
        writePicture("playPressed.png", 110, 60);
        scene = runScene();
        listenBelow();
        // The extra node between scene and menu lets tests hide or move the menu's parent without
        // touching the menu itself.
        holder = addNode(scene, "holder", 1);
        item = makeItem("play", onItem);
        menu = Menu::make({item});
        holder->addChild(menu);
    }

    MenuItemImage* makeItem(const std::string& name, Vec2 position) {
        // The name is captured by value, since the callback runs long after this call has
        // returned.
        MenuItemImage* made = MenuItemImage::make("play.png", "playPressed.png", [this, name](Node* sender) {
            presses.push_back(name);
            senders.push_back(sender);
        });
        made->setName(name);
        made->setPosition(position);
        return made;
    }
    /// A listener on a node drawn below the menu that claims every touch it is offered.
    void listenBelow() {
        Node* background = addNode(scene, "background", -1);
        // The fixture keeps a share of the listener as well as handing it to the dispatcher.
        below = TouchListener::make();
        below->onTouchBegan = [this](Touch&) {
            ++touchesBelow;
            // Claiming the touch makes a count of 1 mean that the menu let it through. One press
            // adds at most 1, as the count rises in the began phase alone.
            return true;
        };
        director().eventDispatcher().addListener(below, background);
    }
    // The same touch id is used throughout, so successive calls are phases of one finger's touch.
    void touch(TouchPhase phase, Vec2 at) { director().handleTouch(phase, 1, at); }
    // No moved phase is sent between the two, so a menu hears of a new `up` position for the first
    // time when the touch ends.
    void press(Vec2 down, Vec2 up) {
        touch(TouchPhase::began, down);
        touch(TouchPhase::ended, up);
    }

    Scene* scene = nullptr;
    Node* holder = nullptr;
    MenuItemImage* item = nullptr;
    Menu* menu = nullptr;
    std::shared_ptr<TouchListener> below;
    int touchesBelow = 0;
    std::vector<std::string> presses;
    std::vector<Node*> senders;
};

TEST_F(MenuTest, PressOnAnItemCallsBackOnceWithTheItemAsSenderAndSwallowsTheTouch) {
    press(onItem, onItem);
    EXPECT_EQ(presses, std::vector<std::string>{"play"});
    EXPECT_EQ(senders, std::vector<Node*>{item});
    EXPECT_EQ(touchesBelow, 0);
}

TEST_F(MenuTest, PressOnTheItemsEdgeCounts) {
    // These are two opposite corners of the box, its minimum and its maximum, so all four borders
    // count as inside, both when the touch begins and when it ends.
    press({150, 175}, {250, 225});
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(MenuTest, TouchThatEndsOffTheItemPressesNothing) {
    // The end itself has to be checked against the item, because no move came first to unselect
    // it.
    press(onItem, offItem);
    EXPECT_TRUE(presses.empty());
    EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuTest, ItemIsSelectedOnlyWhileTheTouchIsOnIt) {
    touch(TouchPhase::began, onItem);
    EXPECT_TRUE(item->isSelected());
    EXPECT_FALSE(item->normalImage()->isVisible());
    EXPECT_TRUE(item->selectedImage()->isVisible());
    touch(TouchPhase::moved, offItem);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->normalImage()->isVisible());
    // (210, 190) is inside 150..250 by 175..225 again. The touch still belongs to the item after
    // leaving it, so coming back selects it and the end counts as a press.
    touch(TouchPhase::moved, {210, 190});
    EXPECT_TRUE(item->isSelected());
    touch(TouchPhase::ended, {210, 190});
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(MenuTest, CancelledTouchUnselectsAndPressesNothing) {
    touch(TouchPhase::began, onItem);
    touch(TouchPhase::cancelled, onItem);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(presses.empty());
}

// Each case must leave the item unpressed and let the listener below claim the touch. `presses` is
// not cleared between cases, so one wrong press also fails the cases after it.
TEST_F(MenuTest, RefusedTouchPressesNothingAndReachesTheListenerBelow) {
    struct Case {
        const char* name;
        Vec2 at;
        std::function<void()> arrange;
    };
    // At scale 0 the item's box shrinks round its centred anchor to the point (200, 200), which is
    // just where the touch lands. That box has no area and still must not be hit.
    const Case cases[] = {
        {"touch beside the item", offItem, [] {}},
        {"disabled item", onItem, [this] { item->setEnabled(false); }},
        {"hidden item", onItem, [this] { item->setVisible(false); }},
        {"disabled menu", onItem, [this] { menu->setEnabled(false); }},
        {"hidden menu", onItem, [this] { menu->setVisible(false); }},
        {"hidden parent", onItem, [this] { holder->setVisible(false); }},
        {"item at scale 0", onItem, [this] { item->setScale(0); }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Everything a case may switch off is switched on again first, so a case is refused for
        // its own reason and not for one left over from the case before.
        item->setEnabled(true);
        item->setVisible(true);
        item->setScale(1);
        menu->setEnabled(true);
        menu->setVisible(true);
        holder->setVisible(true);
        touchesBelow = 0;
        testCase.arrange();
        press(testCase.at, testCase.at);
        EXPECT_TRUE(presses.empty());
        EXPECT_EQ(touchesBelow, 1);
    }
}

// The touch begins on a working item, which is then turned off before the touch ends on it. A
// check made at the beginning alone would let the press through.
TEST_F(MenuTest, ItemOrMenuTurnedOffDuringTheTouchIsNotPressed) {
    struct Case {
        const char* name;
        std::function<void(bool on)> turn;
    };
    const Case cases[] = {
        {"item enabled", [this](bool on) { item->setEnabled(on); }},
        {"item visible", [this](bool on) { item->setVisible(on); }},
        {"menu enabled", [this](bool on) { menu->setEnabled(on); }},
        {"menu visible", [this](bool on) { menu->setVisible(on); }},
        {"parent visible", [this](bool on) { holder->setVisible(on); }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        touch(TouchPhase::began, onItem);
        testCase.turn(false);
        touch(TouchPhase::ended, onItem);
        // Turning it on again prepares the next case, and also shows that the item does not come
        // back still selected.
        testCase.turn(true);
        EXPECT_TRUE(presses.empty());
        EXPECT_FALSE(item->isSelected());
    }
}

TEST_F(MenuTest, TopmostOfOverlappingItemsWins) {
    struct Case {
        const char* name;
        int firstZOrder, secondZOrder;
        const char* expected;
    };
    // Both cases add "first" before "second", so the z-order is the one thing that differs between
    // them.
    const Case cases[] = {
        {"same z-order: the later one is on top", 0, 0, "second"},
        {"higher z-order is on top", 1, 0, "first"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Here each case does produce a press, so the record has to start empty.
        presses.clear();
        // The boxes span x 170..270 and 180..280, so the touch at x 225 is on both. The fixture's
        // own item, 150..250, lies there too, but its menu is under the holder at z-order 1, below
        // the new menu's 5.
        MenuItemImage* first = makeItem("first", {220, 200});
        MenuItemImage* second = makeItem("second", {230, 200});
        Menu* overlapping = Menu::make({});
        overlapping->addChild(first, testCase.firstZOrder);
        overlapping->addChild(second, testCase.secondZOrder);
        scene->addChild(overlapping, 5);
        press({225, 200}, {225, 200});
        EXPECT_EQ(presses, std::vector<std::string>{testCase.expected});
        // Left in the scene, this menu would still lie under the touch in the next case.
        overlapping->removeFromParent();
    }
}

TEST_F(MenuTest, ItemsAreHitInTheMenusParentSpace) {
    // An item at (200, 200) under a parent at (300, 100) appears at (500, 300). The old place must
    // stop working and the new one must start.
    holder->setPosition(300, 100);
    press(onItem, onItem);
    EXPECT_TRUE(presses.empty());
    press({500, 300}, {500, 300});
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(MenuTest, ItemTakesTheNormalImagesSizeAnchoredAtItsCentre) {
    EXPECT_EQ(item->contentSize(), Size(100, 50));
    EXPECT_EQ(item->anchorPoint(), Vec2(0.5f, 0.5f));
    // The position is the centre, so the box starts at 200 - 50 = 150 and 200 - 25 = 175.
    EXPECT_EQ(item->boundingBox(), Rect(150, 175, 100, 50));
    writePicture("soundOff.png", 40, 30);
    item->setNormalImage(Sprite::make("soundOff.png"));
    item->setSelectedImage(Sprite::make("soundOff.png"));
    EXPECT_EQ(item->contentSize(), Size(40, 30));
    // Still two children after both images were swapped: a new image takes the place of the old
    // one rather than joining it.
    EXPECT_EQ(item->children().size(), 2u);
    EXPECT_EQ(item->normalImage()->boundingBox(), Rect(0, 0, 40, 30));
}

TEST_F(MenuTest, ItemWithMissingPicturesCannotBeHit) {
    MenuItemImage* empty = MenuItemImage::make("menu-test-missing.png", "menu-test-missing.png", [this](Node*) {
        presses.push_back("empty");
    });
    empty->setPosition({600, 300});
    scene->addChild(Menu::make({empty}), 5);
    // The touch is exactly on the item's position, and an item of size 0 x 0 must not count even
    // there.
    press({600, 300}, {600, 300});
    EXPECT_EQ(empty->contentSize(), Size(0, 0));
    EXPECT_TRUE(presses.empty());
}

TEST_F(MenuTest, ItemRemovedDuringTheTouchIsNotPressed) {
    touch(TouchPhase::began, onItem);
    item->removeFromParent();
    // A frame passes between the removal and the end of the touch, so the menu has to cope with an
    // item that has left the tree. The test does not use `item` after this either.
    runFrames(1);
    touch(TouchPhase::ended, onItem);
    EXPECT_TRUE(presses.empty());
}

TEST_F(MenuTest, MenuIsDeafAfterEveryListenerIsRemoved) {
    director().eventDispatcher().removeAllListeners();
    press(onItem, onItem);
    // Taking the menu out and adding it back does not bring its listener back. It is added again
    // before any frame runs, so the pointer is still good.
    menu->removeFromParent();
    holder->addChild(menu);
    press(onItem, onItem);
    EXPECT_TRUE(presses.empty());
}

TEST_F(MenuTest, MenuCoversTheDesignAreaFromTheOrigin) {
    EXPECT_EQ(menu->boundingBox(), Rect(0, 0, 960, 640));
}

TEST_F(MenuTest, ItemCallbackMayReplaceTheItemsImages) {
    // The callback swaps the images of the very item whose press is being handled, so the code
    // that called it must not hold on to the old ones. The frame run afterwards would show trouble
    // left behind.
    item->setCallback([this](Node* sender) {
        auto* pressed = static_cast<MenuItemImage*>(sender);
        pressed->setNormalImage(Sprite::make("playPressed.png"));
        pressed->setSelectedImage(Sprite::make("playPressed.png"));
        presses.push_back("replaced");
    });
    press(onItem, onItem);
    runFrames(1);
    EXPECT_EQ(presses, std::vector<std::string>{"replaced"});
    EXPECT_EQ(item->contentSize(), Size(110, 60));
}

}  // namespace
