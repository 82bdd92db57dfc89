/*
 * Builds and runs a scene's item panel: it creates every thumbnail once and afterwards only
 * switches visibility. A touch goes through group buttons, arrows and thumbnails in that order,
 * and a chosen thumbnail is handed to the flight before the panel closes. currentGroup and
 * currentPage decide what gridFun shows, so a change to either needs a gridFun call to become
 * visible. build must run before any touch, and the scene must fill itemTargets after it, since
 * build resets that list to null.
 */
#include "frame/ItemPanel.h"

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "frame/ItemFlight.h"
#include "screens/Music.h"

namespace {

constexpr int thumbnailZOrder = 3;
constexpr const char* pickSound = "pick.mp3";
constexpr const char* selectionSound = "sounds/selection.mp3";

}  // namespace

ItemPanel::ItemPanel(const ItemPanelValues& panelValues, Music& sound, ItemFlight& flight)
    : values(panelValues), currentGroup(panelValues.firstGroup), sound_(sound), flight_(flight) {
    for (int group = 0; group < values.groupCount; ++group) {
        itemPrefixes.push_back(std::string(values.folder) + "/item_" + std::to_string(group) + "/");
    }
}

// Build --------------------------------------------------------------------------------------------

void ItemPanel::build(engine::Node* panelRoot) {
    // Buttons are stored in group order, so a button's place in groupButtons is its group number
    // whatever firstButton is.
    for (int button = values.firstButton; button < values.firstButton + values.groupCount; ++button) {
        groupButtons.push_back(panelRoot->childByName(values.buttonPrefix + std::to_string(button)));
    }
    grid = panelRoot->childByName("grid");
    upArrow = grid->childByName("up");
    downArrow = grid->childByName("down");
    itemTargets.assign(static_cast<std::size_t>(values.groupCount), nullptr);
    // The nesting of group, page and slot fixes the order of thumbnails_, and thumbnail() computes
    // its position from that same order.
    for (int group = 0; group < values.groupCount; ++group) {
        for (int page = 0; page < values.pageCount; ++page) {
            for (int slot = 0; slot < values.itemsPerPage; ++slot) {
                int index = page * values.itemsPerPage + slot;
                engine::Sprite* picture = engine::Sprite::make(thumbnailPath(group, index));
                picture->setPosition(values.slotPositions[static_cast<std::size_t>(slot)]);
                picture->setScale(values.thumbnailScale);
                picture->setTag(index);
                grid->addChild(picture, thumbnailZOrder);
                thumbnails_.push_back(picture);
            }
        }
    }
}

engine::Sprite* ItemPanel::thumbnail(int group, int page, int slot) const {
    // With 3 pages of 4 slots, group 2, page 1, slot 3 gives (2 x 3 + 1) x 4 + 3 = 31. The
    // arguments are not range-checked, so callers must stay within the panel's counts.
    std::size_t at = static_cast<std::size_t>((group * values.pageCount + page) * values.itemsPerPage + slot);
    return thumbnails_[at];
}

std::string ItemPanel::thumbnailPath(int group, int index) const {
    return itemPrefixes[static_cast<std::size_t>(group)] + "small/" + std::to_string(index) + ".png";
}

std::string ItemPanel::itemPath(int group, int index) const {
    std::size_t at = static_cast<std::size_t>(group);
    // With the forms {pieces} and the folder "dressUp", item 5 of group 0 is
    // "dressUp/item_0/5/0.png", and item 5 of group 1, past the end of the list, is
    // "dressUp/item_1/5.png".
    bool pieces = at < values.pictureForms.size() && values.pictureForms[at] == ItemPictureForm::pieces;
    return itemPrefixes[at] + std::to_string(index) + (pieces ? "/0.png" : ".png");
}

// Showing and closing ------------------------------------------------------------------------------

void ItemPanel::hideThumbnails() {
    for (engine::Sprite* picture : thumbnails_) picture->setVisible(false);
}

void ItemPanel::gridFun() {
    hideThumbnails();
    // With no group chosen (-1) the thumbnails stay hidden, and thumbnail() is not asked for a
    // negative group.
    if (currentGroup < 0) return;
    for (int slot = 0; slot < values.itemsPerPage; ++slot) {
        if (values.pageStopsSounds) sound_.stopAllEffect();
        thumbnail(currentGroup, currentPage, slot)->setVisible(true);
    }
}

void ItemPanel::gridFunOut() {
    hideThumbnails();
    grid->setVisible(false);
}

// Touches ------------------------------------------------------------------------------------------

PanelTouch ItemPanel::touchBegan(engine::Vec2 worldPoint) {
    // Group buttons are tested even while the grid is hidden, which is how a closed panel is
    // opened again.
    if (std::optional<int> button = groupButtonAt(worldPoint)) {
        chooseGroup(*button);
        return PanelTouch::groupChosen;
    }
    if (arrowAt(upArrow, worldPoint)) {
        turnToNextPage();
        return PanelTouch::nextPage;
    }
    if (arrowAt(downArrow, worldPoint)) {
        turnToPreviousPage();
        return PanelTouch::previousPage;
    }
    // The result is the same whether or not a thumbnail was hit, so the caller cannot tell a
    // choice from a miss by it.
    if (std::optional<ItemChoice> choice = thumbnailAt(worldPoint)) deliver(*choice);
    return PanelTouch::thumbnailsTested;
}

std::optional<int> ItemPanel::groupButtonAt(engine::Vec2 worldPoint) const {
    for (std::size_t at = 0; at < groupButtons.size(); ++at) {
        // Returns the button number, not the group; chooseGroup subtracts firstButton again.
        if (groupButtons[at]->boxContainsWorldPoint(worldPoint)) return values.firstButton + static_cast<int>(at);
    }
    return std::nullopt;
}

void ItemPanel::chooseGroup(int button) {
    engine::log("button clicked %i", button);
    sound_.playEffect(pickSound, false);
    sound_.playEffect(selectionSound, false);
    currentGroup = button - values.firstButton;
    // gridFun switches only the thumbnails, so the grid that gridFunOut hid has to be shown here.
    grid->setVisible(true);
    gridFun();
}

bool ItemPanel::arrowAt(const engine::Node* arrow, engine::Vec2 worldPoint) const {
    return grid->isVisible() && arrow->isVisible() && arrow->boxContainsWorldPoint(worldPoint);
}

void ItemPanel::turnToNextPage() {
    // With 3 pages, page 2 is followed by (2 + 1) % 3 = 0; with a single page the page stays 0.
    currentPage = (currentPage + 1) % values.pageCount;
    gridFun();
}

void ItemPanel::turnToPreviousPage() {
    // Page 0 is handled apart because (0 - 1) % 3 is -1 in C++, not 2.
    currentPage = currentPage == 0 ? values.pageCount - 1 : currentPage - 1;
    gridFun();
}

std::optional<ItemChoice> ItemPanel::thumbnailAt(engine::Vec2 worldPoint) const {
    if (currentGroup < 0 || !grid->isVisible()) return std::nullopt;
    // All pages are scanned, but once gridFun has run only the current page has visible
    // thumbnails, so the hit comes from that page.
    for (int page = 0; page < values.pageCount; ++page) {
        for (int slot = 0; slot < values.itemsPerPage; ++slot) {
            engine::Sprite* picture = thumbnail(currentGroup, page, slot);
            if (!picture->isVisible() || !picture->boxContainsWorldPoint(worldPoint)) continue;
            return ItemChoice{currentGroup, page * values.itemsPerPage + slot, picture};
        }
    }
    return std::nullopt;
}

void ItemPanel::deliver(const ItemChoice& choice) {
    engine::Sprite* target = itemTargets[static_cast<std::size_t>(choice.group)];
    // A group whose target is still null is refused before any sound or flight, and the panel
    // stays open.
    if (!target) {
        engine::logWarning("item panel: group %d has no target", choice.group);
        return;
    }
    sound_.playEffect(pickSound, false);
    // Set before the flight starts, because the apply step may already run inside updateTexture.
    selectedItemPath = itemPath(choice.group, choice.index);
    flight_.updateTexture(choice.group, selectedItemPath, choice.thumbnail, target, choice.index);
    gridFunOut();
}
