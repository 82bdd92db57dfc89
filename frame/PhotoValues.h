#pragma once

#include <optional>
#include <vector>

#include "screens/Destinations.h"

/// A set of nodes that a photo hides or brings back: the frame's own buttons, and nodes of the
/// scene found by name (depth first below the scene).
struct PhotoButtons {
    bool home = false;
    bool capture = false;
    bool next = false;
    /// Names of the scene's own nodes ("buttonGrid", "btn0"); a name the scene lacks is skipped.
    std::vector<const char*> sceneNodes = {};
};

/// How a scene with a camera takes its photo and what the photo popup does there.
struct PhotoValues {
    /// Played when the capture starts.
    std::vector<const char*> captureSounds;
    /// Hidden so that they are not in the picture (the sound button always is).
    PhotoButtons hiddenForPicture;
    /// Brought back as soon as the capture has finished, whatever its result.
    PhotoButtons shownAfterCapture;
    /// Brought back by the popup's save and cross buttons (with the sound button).
    PhotoButtons shownByPopup;
    /// Played by the popup's save button.
    std::vector<const char*> saveSounds;
    /// Where the scene goes a second after the popup was saved or closed; none: it stays.
    std::optional<Destination> leaveAfterPopup;
    /// Where the popup's next button leads; none: the button does nothing.
    std::optional<Destination> popupNext;
};
