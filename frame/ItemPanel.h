#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class ItemFlight;
class Music;

/// How a group's item pictures are named below the group's folder.
enum class ItemPictureForm {
    /// One picture: the index and ".png".
    single,
    /// A folder per item with one picture per piece; the panel names piece 0 ("/0.png").
    pieces,
};

/// What differs between the scenes' item panels.
struct ItemPanelValues {
    /// The scene's picture folder ("dressUp"); group g's items lie in folder + "/item_" + g + "/".
    const char* folder;
    int groupCount;
    int pageCount;
    /// Thumbnails per page (slots).
    int itemsPerPage;
    /// The group buttons are named this and the button number ("btn" + 0).
    const char* buttonPrefix;
    /// Number of the first group button.
    int firstButton;
    /// Where each slot's thumbnail stands, in the grid's space (points).
    std::vector<engine::Vec2> slotPositions;
    /// Picture form per group; groups past the end of the list use single pictures.
    std::vector<ItemPictureForm> pictureForms;
    /// The group shown when the scene is built; -1 for none, so that no thumbnail can be chosen.
    int firstGroup;
    /// Scale of every thumbnail.
    float thumbnailScale;
    /// Whether showing a page also stops every sound effect.
    bool pageStopsSounds;
};

/// What a touch did to the panel.
enum class PanelTouch {
    /// A group button opened its group; the touch is not claimed.
    groupChosen,
    /// The next-page arrow turned the page; not claimed.
    nextPage,
    /// The previous-page arrow turned the page; not claimed.
    previousPage,
    /// The thumbnails were tested (one may have been chosen); the touch is claimed.
    thumbnailsTested,
};

/// A thumbnail under a touch.
struct ItemChoice {
    int group;
    /// page x itemsPerPage + slot.
    int index;
    engine::Sprite* thumbnail;
};

/// The item panel of a scene: groups of items on pages of slots, shown as thumbnails on the
/// layout's grid, opened by group buttons and paged by the grid's arrows in a ring. One page number
/// serves every group. The nodes belong to the node tree; the panel keeps plain pointers, valid
/// for the scene's life. The scene's touch handler calls `touchBegan` (the usual order), or the
/// pieces it is made of where the scene has an order of its own.
class ItemPanel {
public:
    /// `sound` plays the panel's sounds; `flight` delivers a chosen item. Both outlive the panel.
    ItemPanel(const ItemPanelValues& values, Music& sound, ItemFlight& flight);

    /// Finds the group buttons and the grid (with its arrows "up" and "down") among the children of
    /// `panelRoot`, and puts every thumbnail on the grid, tagged with its item index. Visibility is
    /// left to the layout, which keeps the grid hidden.
    void build(engine::Node* panelRoot);

    /// Shows the current page of the current group, and only that.
    void gridFun();
    /// Closes the panel: every thumbnail and the grid hidden.
    void gridFunOut();
    /// Hides every thumbnail of every group and page.
    void hideThumbnails();

    /// The touch rules in their order: group buttons, next page, previous page, thumbnails (a
    /// chosen one is delivered and the panel closed). `worldPoint` in design points.
    PanelTouch touchBegan(engine::Vec2 worldPoint);

    /// The button number of the first group button under the point.
    std::optional<int> groupButtonAt(engine::Vec2 worldPoint) const;
    /// Opens the group of button `button`, at the current page.
    void chooseGroup(int button);
    /// Whether the grid is open and the arrow is shown and under the point: the arrows of a closed
    /// grid turn no page.
    bool arrowAt(const engine::Node* arrow, engine::Vec2 worldPoint) const;
    /// Turns to the next page, after the last one to the first.
    void turnToNextPage();
    /// Turns to the previous page, before the first one to the last.
    void turnToPreviousPage();
    /// The first shown thumbnail of the current group under the point (pages, then slots), while
    /// the grid is shown.
    std::optional<ItemChoice> thumbnailAt(engine::Vec2 worldPoint) const;
    /// Delivers the chosen item to its group's target and closes the panel.
    void deliver(const ItemChoice& choice);

    /// Thumbnail picture of an item: group folder, "small/", index, ".png".
    std::string thumbnailPath(int group, int index) const;
    /// Picture of an item in its group's form.
    std::string itemPath(int group, int index) const;
    /// The thumbnail of a slot.
    engine::Sprite* thumbnail(int group, int page, int slot) const;

    const ItemPanelValues& values;
    int currentGroup = 0;
    /// One page number for every group; never reset.
    int currentPage = 0;
    /// Folder of each group's pictures ("dressUp/item_0/").
    std::vector<std::string> itemPrefixes;
    std::vector<engine::Node*> groupButtons;
    engine::Node* grid = nullptr;
    /// Next page.
    engine::Node* upArrow = nullptr;
    /// Previous page.
    engine::Node* downArrow = nullptr;
    /// Where each group's items are worn; the scene fills it in when it has found them.
    std::vector<engine::Sprite*> itemTargets;
    /// Picture of the last item chosen.
    std::string selectedItemPath;

private:
    Music& sound_;
    ItemFlight& flight_;
    /// [group][page][slot], flattened.
    std::vector<engine::Sprite*> thumbnails_;
};
