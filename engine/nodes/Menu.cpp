/*
 * Turns touches into presses of image items. The listener set up in onEnter drives a small cycle:
 * a touch's beginning picks and highlights an item, its moves switch the highlight, and its end
 * activates the item, while a cancelled touch only drops the highlight. The handlers share
 * pressed_, a raw pointer which they read through pressedItem so that a removed item is noticed.
 */
#include "engine/nodes/Menu.h"

#include <algorithm>
#include <vector>

#include "engine/input/EventListeners.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"

namespace engine {

// Item ---------------------------------------------------------------------------------------------

MenuItemImage::MenuItemImage() { setAnchorPoint({0.5f, 0.5f}); }

MenuItemImage* MenuItemImage::make(const std::string& normalImage, const std::string& selectedImage,
                                   Callback callback) {
    MenuItemImage* item = Node::make<MenuItemImage>();
    item->setNormalImage(Sprite::make(normalImage));
    item->setSelectedImage(Sprite::make(selectedImage));
    item->callback_ = std::move(callback);
    return item;
}

void MenuItemImage::setNormalImage(Sprite* image) {
    normal_ = replaceImage(normal_, image);
    setContentSize(normal_ ? normal_->contentSize() : Size{});
    showImage();
}

void MenuItemImage::setSelectedImage(Sprite* image) {
    selected_ = replaceImage(selected_, image);
    showImage();
}

Sprite* MenuItemImage::replaceImage(Sprite* old, Sprite* image) {
    // Without this return, setting the sprite already in place would remove it from the item and
    // then go on using it.
    if (old == image) return old;
    if (old) removeChild(old);
    if (!image) return nullptr;
    // The image fills the item's content rectangle from its bottom-left corner.
    image->setAnchorPoint({0, 0});
    image->setPosition(0, 0);
    addChild(image);
    // The pointer is kept only if the sprite really became this item's child, so showImage does
    // not act on a sprite held elsewhere.
    return image->parent() == this ? image : nullptr;
}

void MenuItemImage::setSelected(bool selected) {
    isSelected_ = selected;
    showImage();
}

void MenuItemImage::showImage() {
    // An item without a selected image keeps showing its normal one while pressed instead of going
    // blank.
    bool showSelected = isSelected_ && selected_;
    if (normal_) normal_->setVisible(!showSelected);
    if (selected_) selected_->setVisible(showSelected);
}

void MenuItemImage::activate() {
    if (enabled_ && callback_) callback_(this);
}

// Menu ---------------------------------------------------------------------------------------------

Menu::Menu() {
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
}

Menu* Menu::make(std::vector<MenuItemImage*> items) {
    Menu* menu = Node::make<Menu>();
    for (MenuItemImage* item : items) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    setContentSize(Director::instance().designSize());
    setPosition(0, 0);
    return true;
}

void Menu::onEnter() {
    Node::onEnter();
    if (listening_) return;
    listening_ = true;
    listener_ = TouchListener::make();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch& touch) { return touchBegan(touch); };
    listener_->onTouchMoved = [this](Touch& touch) { touchMoved(touch); };
    listener_->onTouchEnded = [this](Touch& touch) { touchEnded(touch); };
    listener_->onTouchCancelled = [this](Touch& touch) { touchCancelled(touch); };
    Director::instance().eventDispatcher().addListener(listener_, this);
}

bool Menu::touchBegan(Touch& touch) {
    if (!enabled_ || !isShownOnScreen()) return false;
    MenuItemImage* item = itemAt(touch);
    if (!item) return false;
    // A second touch can begin while the first is still down; it takes over pressed_, so the
    // earlier item must lose its highlight here.
    if (MenuItemImage* previous = pressedItem()) previous->setSelected(false);
    pressed_ = item;
    item->setSelected(true);
    return true;
}

void Menu::touchMoved(Touch& touch) {
    MenuItemImage* item = pressedItem();
    if (!item) return;
    bool over = isOver(*item, touch);
    // Sliding off drops the highlight but keeps pressed_, so sliding back restores it and the
    // touch can still press the item.
    if (over != item->isSelected()) item->setSelected(over);
}

void Menu::touchEnded(Touch& touch) {
    MenuItemImage* item = pressedItem();
    // Cleared before activate runs, so the call-back finds no press in progress, whatever it does
    // to the menu.
    pressed_ = nullptr;
    if (!item) return;
    item->setSelected(false);
    if (enabled_ && isShownOnScreen() && isOver(*item, touch)) item->activate();
}

void Menu::touchCancelled(Touch&) {
    MenuItemImage* item = pressedItem();
    pressed_ = nullptr;
    if (item) item->setSelected(false);
}

MenuItemImage* Menu::itemAt(const Touch& touch) const {
    // Children are in drawing order, so the last one drawn is the topmost.
    const std::vector<Node*>& drawn = children();
    for (auto child = drawn.rbegin(); child != drawn.rend(); ++child) {
        auto* item = dynamic_cast<MenuItemImage*>(*child);
        if (item && isOver(*item, touch)) return item;
    }
    return nullptr;
}

bool Menu::isOver(const MenuItemImage& item, const Touch& touch) const {
    // The touch is converted to the menu's space because an item's bounding box is expressed in
    // its parent's coordinates.
    return item.isEnabled() && item.isVisible() && item.boundingBox().containsPoint(convertTouchToNodeSpace(touch));
}

bool Menu::isShownOnScreen() const {
    // A node's own flag says nothing about its ancestors, so one hidden parent is enough to stop
    // the menu taking touches.
    for (const Node* node = this; node; node = node->parent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

MenuItemImage* Menu::pressedItem() {
    if (!pressed_) return nullptr;
    const std::vector<Node*>& items = children();
    // The search compares addresses without dereferencing pressed_, so it works even if the item
    // has been destroyed.
    if (std::find(items.begin(), items.end(), pressed_) == items.end()) pressed_ = nullptr;
    return pressed_;
}

}  // namespace engine
