/*
 * Holds the constants that set the scenes' item panels and deliveries apart, and looks them up by
 * destination. The lookups return pointers to objects that live as long as the program, so
 * ItemPanel and ItemFlight can keep references to them. Panel and delivery are looked up
 * separately, and the hair salon has a delivery but no panel here, so each result needs its own
 * null test.
 */
#include "frame/ItemTable.h"

namespace {

// Makes 5 x 3 x 4 = 60 thumbnails, in one column with slots 122 points apart. slotPositions needs
// at least itemsPerPage entries, as build indexes it by slot.
const ItemPanelValues dressUpPanel{
    .folder = "dressUp",
    .groupCount = 5,
    .pageCount = 3,
    .itemsPerPage = 4,
    .buttonPrefix = "btn",
    .firstButton = 0,
    .slotPositions = {{80, 466}, {80, 344}, {80, 222}, {80, 100}},
    .pictureForms = {ItemPictureForm::pieces},
    .firstGroup = 0,
    .thumbnailScale = 1,
    .pageStopsSounds = false,
};

const ItemPanelValues makeUpPanel{
    .folder = "makeUp",
    .groupCount = 5,
    .pageCount = 4,
    .itemsPerPage = 3,
    .buttonPrefix = "btn",
    .firstButton = 0,
    .slotPositions = {{115, 80}, {284, 80}, {454, 80}},
    .pictureForms = {},
    .firstGroup = 0,
    .thumbnailScale = 1,
    .pageStopsSounds = false,
};

// No group is open at first, so a group button has to be touched before a thumbnail can be chosen.
// With one page, both arrows lead back to page 0.
const ItemPanelValues stagePanel{
    .folder = "stage",
    .groupCount = 3,
    .pageCount = 1,
    .itemsPerPage = 6,
    .buttonPrefix = "btn_",
    .firstButton = 0,
    .slotPositions = {{60.7f, 82.7f}, {148.16f, 82.7f}, {236.02f, 82.7f}, {323.89f, 82.7f}, {411.75f, 82.7f},
                      {499.62f, 82.7f}},
    .pictureForms = {},
    .firstGroup = -1,
    .thumbnailScale = 0.6f,
    .pageStopsSounds = true,
};

constexpr float flightSeconds = 0.7f;
constexpr float copyScale = 0.3f;

// The trail waits 0.1 s and moves for 0.6 s, so it arrives with the copy after 0.7 s; a change to
// flightSeconds needs the same change here.
const ItemDeliveryValues dressUpDelivery{
    .sound = "applyItem.mp3",
    .copyScale = copyScale,
    .copyAppearsAtTarget = false,
    .flight = ItemFlightPath{flightSeconds, 0.3f},
    .groupsWithoutFlight = {},
    .trail = ItemTrail{.waitBeforePlacing = 0.1f, .waitAfterPlacing = 0, .moveSeconds = 0.6f},
    .locksTouch = true,
};

// Lipstick, blush and eye shade are rubbed in with a tool, so only lenses and earrings fly.
const ItemDeliveryValues makeUpDelivery{
    .sound = "star-particles-2.mp3",
    .copyScale = copyScale,
    .copyAppearsAtTarget = false,
    .flight = ItemFlightPath{flightSeconds, 0.6f},
    .groupsWithoutFlight = {0, 1, 2},
    .trail = ItemTrail{.waitBeforePlacing = 0, .waitAfterPlacing = 0, .moveSeconds = 0.7f},
    .locksTouch = true,
};

// The copy is placed on the target at scale 0, so it cannot be seen until the apply step changes
// it, and that step runs at once.
const ItemDeliveryValues stageDelivery{
    .sound = "applyItem.mp3",
    .copyScale = 0,
    .copyAppearsAtTarget = true,
    .flight = std::nullopt,
    .groupsWithoutFlight = {},
    .trail = std::nullopt,
    .locksTouch = false,
};

// Here the trail is placed at once and rests for 0.1 s at the thumbnail before its 0.6 s move,
// again 0.7 s in total.
const ItemDeliveryValues hairSalonDelivery{
    .sound = "applyItem.mp3",
    .copyScale = copyScale,
    .copyAppearsAtTarget = false,
    .flight = ItemFlightPath{flightSeconds, 0.3f},
    .groupsWithoutFlight = {},
    .trail = ItemTrail{.waitBeforePlacing = 0, .waitAfterPlacing = 0.1f, .moveSeconds = 0.6f},
    .locksTouch = true,
};

}  // namespace

const ItemPanelValues* itemPanelValues(Destination scene) {
    switch (scene) {
        case Destination::dressUp: return &dressUpPanel;
        case Destination::makeUp: return &makeUpPanel;
        case Destination::stage: return &stagePanel;
        default: return nullptr;
    }
}

const ItemDeliveryValues* itemDeliveryValues(Destination scene) {
    switch (scene) {
        case Destination::dressUp: return &dressUpDelivery;
        case Destination::makeUp: return &makeUpDelivery;
        case Destination::stage: return &stageDelivery;
        case Destination::hairSalon: return &hairSalonDelivery;
        default: return nullptr;
    }
}
