#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "frame/PhotoValues.h"

namespace engine {
class Node;
class Sprite;
class Timeline;
}  // namespace engine

class ActivityScene;

/// The photo of an activity scene with a camera: captures the screen without the buttons into
/// "GalleryImageName.png" of the writable folder, shows it in the photo popup that slides in, and
/// saves it to the gallery through the host or closes the popup. The scene's values say what is
/// hidden, what comes back and where the popup's buttons lead.
class PhotoCapture {
public:
    /// The capture file in the writable folder; every capture overwrites it.
    static constexpr const char* captureFileName = "GalleryImageName.png";

    /// For `scene`, which owns this object.
    explicit PhotoCapture(ActivityScene& scene);

    /// Loads the popup from "snapShot.csb", adds it to the scene and starts the save button's pulse.
    void build();
    /// The capture button was pressed: locks touches, hides what must not be in the picture and
    /// starts the screen capture.
    void capture();
    /// The screen capture has finished: shows the picture in the popup, or on failure gives what
    /// it hid its visibility from before the capture; opens the touch lock 3.5 s (success) or 0.2 s (failure) later.
    void onScreenShot(bool succeeded, const std::string& file);
    /// Tests the popup's save, cross and next buttons at a touch (world points), whether or not the
    /// popup is on screen; true when one of them was hit. The buttons answer once for each time
    /// the popup is shown: a second finger, or a second tap while it slides out, saves no second copy.
    bool popupTouchBegan(engine::Vec2 worldPoint);
    /// Whether a node is hidden for the photo and not brought back yet: it must answer no touch.
    bool keepsHidden(const engine::Node* node) const;

    /// The popup's layout root (z-order 3 on the scene).
    engine::Node* popup = nullptr;
    /// "frame", the popup's frame, parent of the picture and the buttons.
    engine::Node* frame = nullptr;
    /// "pic", the photo.
    engine::Sprite* picture = nullptr;
    engine::Node* saveButton = nullptr;
    engine::Node* crossButton = nullptr;
    engine::Node* nextButton = nullptr;
    /// The popup's animations "snap" (slide in) and "snapOut" (slide out).
    std::shared_ptr<engine::Timeline> timeline;

private:
    void pressSave();
    void pressCross();
    void pressNext();
    void closePopup();
    void hide(const PhotoButtons& buttons);
    void show(const PhotoButtons& buttons);
    std::vector<engine::Node*> nodesOf(const PhotoButtons& buttons) const;
    void showPicture();
    void openTouchLockAfter(float seconds);

    ActivityScene& scene_;
    /// The box the layout gives the picture (points in the frame's space), kept for any capture size.
    engine::Size pictureBox_;
    /// Hidden for the photo and not brought back yet.
    std::vector<engine::Node*> hidden_;
    /// None of the popup's buttons has answered since it last slid in (or since the build: they
    /// are tested wherever the layout keeps them).
    bool popupAnswers_ = true;
    /// What the last capture hid, with its visibility before, restored when the capture fails.
    std::vector<std::pair<engine::Node*, bool>> visibilityBeforeCapture_;
    /// Expires with this object, so that a capture finishing after the scene has gone does nothing.
    std::shared_ptr<char> lifetime_ = std::make_shared<char>();
};
