#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Sprite;
class Touch;
class TouchListener;

/// A pressable picture: a normal and a selected image, and a press call-back with the item as
/// its sender. Its content size is the normal image's size; anchored at its centre.
class MenuItemImage : public Node {
public:
    using Callback = std::function<void(Node* sender)>;

    /// An item without images (zero size), anchored at its centre.
    MenuItemImage();
    /// An item of two picture files; a missing picture gives an empty image (logged by the cache).
    static MenuItemImage* make(const std::string& normalImage, const std::string& selectedImage, Callback callback);
    /// "MenuItemImage".
    std::string_view className() const override { return "MenuItemImage"; }

    /// Replaces the image shown normally (the item takes the sprite as its child;
    /// null removes the image). The content size follows the normal image.
    void setNormalImage(Sprite* image);
    /// Replaces the image shown while pressed (see setNormalImage).
    void setSelectedImage(Sprite* image);
    /// The image shown normally, owned by the item; null for none.
    Sprite* normalImage() const { return normal_; }
    /// The image shown while pressed, owned by the item; null for none.
    Sprite* selectedImage() const { return selected_; }
    /// Replaces the press call-back.
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    /// A disabled item ignores touches and presses.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    /// Whether the item takes touches and presses.
    bool isEnabled() const { return enabled_; }
    /// Shows the selected image (a finger is on the item) or the normal one.
    void setSelected(bool selected);
    /// Whether the selected image is shown.
    bool isSelected() const { return isSelected_; }
    /// Calls the press call-back with this item as the sender, if the item is enabled.
    void activate();

private:
    Sprite* replaceImage(Sprite* old, Sprite* image);
    void showImage();

    Sprite* normal_ = nullptr;
    Sprite* selected_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
    bool isSelected_ = false;
};

/// Holds menu items and presses them by touch: a touch that begins on an enabled, visible item
/// claims it (swallowing), and the item is pressed when the touch ends still on it. Covers the
/// design area from the origin, so items are positioned in the parent's space.
class Menu : public Node {
public:
    /// An empty menu at the origin, positioned by its bottom-left corner.
    Menu();
    /// A menu holding the items (null entries are skipped), in the order given.
    static Menu* make(std::vector<MenuItemImage*> items);
    /// Covers the design area.
    bool init() override;
    /// "Menu".
    std::string_view className() const override { return "Menu"; }

    /// Registers the menu's touch listener the first time the menu is entered; once removed (the
    /// game drops every listener when it leaves a screen) it is not registered again.
    void onEnter() override;
    /// A disabled menu ignores touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    /// Whether the menu takes touches.
    bool isEnabled() const { return enabled_; }

private:
    bool touchBegan(Touch& touch);
    void touchMoved(Touch& touch);
    void touchEnded(Touch& touch);
    void touchCancelled(Touch& touch);
    /// The topmost enabled, visible item under a touch, or null.
    MenuItemImage* itemAt(const Touch& touch) const;
    bool isOver(const MenuItemImage& item, const Touch& touch) const;
    bool isShownOnScreen() const;
    /// The pressed item, or null when it is no longer one of this menu's children.
    MenuItemImage* pressedItem();

    std::shared_ptr<TouchListener> listener_;
    bool enabled_ = true;
    bool listening_ = false;
    MenuItemImage* pressed_ = nullptr;
};

}  // namespace engine
