/*
 * Takes a picture of the scene and offers it in a popup that slides in. capture locks touches,
 * hides the listed nodes and starts the screen capture; its callback leads to onScreenShot, which
 * restores the scene's scale and either opens the popup or puts the hidden nodes back.
 * popupAnswers_ is set when the popup opens and cleared by the first button pressed, so each popup
 * is answered once. hidden_ lists the nodes still held back for the photo, while
 * visibilityBeforeCapture_ serves only a failed capture. build must run before capture.
 */
#include "frame/PhotoCapture.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "bridge/HostMessages.h"
#include "bridge/NDKHelper.h"
#include "effects/NodeEffects.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/files/FileUtils.h"
#include "engine/files/TextureCache.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/ScreenCapture.h"
#include "frame/ActivityScene.h"

namespace {

constexpr const char* popupLayout = "snapShot.csb";
constexpr int popupZOrder = 3;
constexpr const char* slideIn = "snap";
constexpr const char* slideOut = "snapOut";

constexpr float savePulseSeconds = 0.3f;
constexpr float savePulseLargeScale = 1.1f;
constexpr float savePulseRestScale = 1.0f;

constexpr float crossStepSeconds = 0.2f;
constexpr float crossFirstScale = 1.0f;
constexpr float crossSecondScale = 1.2f;
constexpr std::uint8_t crossGrey = 190;
constexpr std::uint8_t crossWhite = 255;

// Long enough for the popup to slide in and be seen before the next touch.
constexpr float lockAfterPictureSeconds = 3.5f;
constexpr float lockAfterFailureSeconds = 0.2f;
constexpr float leaveAfterPopupSeconds = 1.0f;
constexpr const char* popupNextSound = "save.mp3";

// "a/b": the first "b" below the first "a", each searched depth first; null when one is missing.
engine::Node* findByPath(const engine::Node& root, std::string_view path) {
    const engine::Node* node = &root;
    // For "a/b" the first round takes "a" and sets start to 2, the second takes "b" and sets start
    // to 4, past the size of 3, which ends the loop. A name that is not found makes node null and
    // ends it early.
    for (std::size_t start = 0; node && start <= path.size();) {
        std::size_t end = std::min(path.find('/', start), path.size());
        node = node->findDescendant(path.substr(start, end - start));
        start = end + 1;
    }
    return const_cast<engine::Node*>(node);
}

}  // namespace

PhotoCapture::PhotoCapture(ActivityScene& scene) : scene_(scene) {}

// Build --------------------------------------------------------------------------------------------

void PhotoCapture::build() {
    popup = engine::loadLayout(popupLayout);
    frame = popup->childByName("frame");
    picture = frame->childByName<engine::Sprite>("pic");
    saveButton = frame->childByName("save");
    crossButton = frame->childByName("cross");
    nextButton = frame->childByName("next");
    // Measured before the first photo is shown, since showPicture replaces both the texture and
    // the scale that the box is computed from.
    pictureBox_ = {picture->contentSize().width * picture->scaleX(), picture->contentSize().height * picture->scaleY()};
    timeline = engine::Timeline::make(popupLayout);
    scene_.addChild(popup, popupZOrder);
    timeline->runOn(popup);
    effects::scaleUpDown(saveButton, savePulseSeconds, savePulseLargeScale, savePulseRestScale);
    // A button that does nothing in this scene is not offered.
    nextButton->setVisible(scene_.values.photo && scene_.values.photo->popupNext);
}

// Capture ------------------------------------------------------------------------------------------

void PhotoCapture::capture() {
    // Dereferenced without a test, so capture may be called only in a scene that has photo values.
    const PhotoValues& values = *scene_.values.photo;
    scene_.disableSceneTouch();
    for (const char* sound : values.captureSounds) scene_.playEffect(sound, false);
    scene_.stopTouchEffects();
    // The records belong to one capture; older ones would make a failed capture restore outdated
    // visibility.
    visibilityBeforeCapture_.clear();
    hide(values.hiddenForPicture);
    // The last photo's popup may still be sliding out; it must not be in the new picture.
    popup->setVisible(false);
    scene_.hideSoundBtn();
    // Undoes the banner squeeze, so that the picture covers the whole screen.
    scene_.setScale(1, 1);
    // The picture of the last capture must be read afresh from the new file.
    engine::textureCache().removeAllTextures();
    // The callback may come after this object is gone. The weak pointer has then expired, and the
    // callback returns without touching `this`.
    std::weak_ptr<char> alive = lifetime_;
    engine::captureScreen(
        [this, alive](bool succeeded, const std::string& file) {
            if (!alive.expired()) onScreenShot(succeeded, file);
        },
        captureFileName);
}

void PhotoCapture::onScreenShot(bool succeeded, const std::string&) {
    const PhotoValues& values = *scene_.values.photo;
    // Puts back the scaling that capture set to 1, whether the capture succeeded or not.
    scene_.setSceneScale(&scene_);
    popup->setVisible(true);
    show(values.shownAfterCapture);
    scene_.photoTaken();
    // The restoring below comes after show(shownAfterCapture), so on a failure the recorded
    // visibility wins over what that call has just set.
    if (!succeeded) {
        // No popup comes to bring the buttons back, so what the capture hid is as it was before.
        // Backwards, so that a node hidden twice ends as the first record found it.
        for (auto at = visibilityBeforeCapture_.rbegin(); at != visibilityBeforeCapture_.rend(); ++at) {
            at->first->setVisible(at->second);
        }
        scene_.showSoundBtn();
        hidden_.clear();
        openTouchLockAfter(lockAfterFailureSeconds);
        return;
    }
    timeline->play(slideIn, false);
    // From here the popup's buttons react, though the touch lock from capture stays for
    // lockAfterPictureSeconds more.
    popupAnswers_ = true;
    showPicture();
    openTouchLockAfter(lockAfterPictureSeconds);
}

// The capture has the screen's pixel size; it is fitted into the box the layout gives the picture.
void PhotoCapture::showPicture() {
    picture->setTexture(engine::fileUtils().writablePath() + captureFileName);
    engine::Size size = picture->contentSize();
    // Without this test an empty texture would lead to a division by zero.
    if (size.width <= 0 || size.height <= 0) return;
    // The smaller ratio keeps the whole picture inside the box: a 1600 x 900 capture in a 400 x
    // 300 box gets min(0.25, 0.33) = 0.25 and is shown at 400 x 225.
    picture->setScale(std::min(pictureBox_.width / size.width, pictureBox_.height / size.height));
}

void PhotoCapture::openTouchLockAfter(float seconds) {
    scene_.runAction(engine::Sequence::make(engine::DelayTime::make(seconds),
                                            engine::CallFunc::make([this] { scene_.enableSceneTouch(); })));
}

// Popup buttons ------------------------------------------------------------------------------------

bool PhotoCapture::popupTouchBegan(engine::Vec2 worldPoint) {
    // Returns false before build, in scenes without photos and while no popup waits for an answer,
    // which leaves the touch to the caller.
    if (!scene_.values.photo || !popup || !popupAnswers_) return false;
    if (saveButton->boxContainsWorldPoint(worldPoint)) {
        // Cleared before the press is handled, so that a second touch during the slide-out does
        // not save again.
        popupAnswers_ = false;
        pressSave();
        return true;
    }
    if (crossButton->boxContainsWorldPoint(worldPoint)) {
        popupAnswers_ = false;
        pressCross();
        return true;
    }
    // popupNext is tested first because a hidden button still has a box, and because pressNext
    // dereferences the destination.
    if (scene_.values.photo->popupNext && nextButton->boxContainsWorldPoint(worldPoint)) {
        popupAnswers_ = false;
        pressNext();
        return true;
    }
    return false;
}

void PhotoCapture::pressSave() {
    const PhotoValues& values = *scene_.values.photo;
    show(values.shownByPopup);
    // Emptied as a whole: nodes that shownByPopup does not list stay invisible, but keepsHidden no
    // longer reports them.
    hidden_.clear();
    scene_.stopTouchEffects();
    scene_.showSoundBtn();
    for (const char* sound : values.saveSounds) scene_.playEffect(sound, false);
    timeline->play(slideOut, false);
    NDKHelper::SendMessageWithParams(host_messages::savePhoto, nullptr);
    closePopup();
}

void PhotoCapture::pressCross() {
    // Scale and tint run side by side in two steps of 0.2 s: grey is reached with the first scale,
    // white with the second, after 0.4 s.
    crossButton->runAction(engine::Spawn::make(
        engine::Sequence::make(engine::ScaleTo::make(crossStepSeconds, crossFirstScale),
                               engine::ScaleTo::make(crossStepSeconds, crossSecondScale)),
        engine::Sequence::make(engine::TintTo::make(crossStepSeconds, crossGrey, crossGrey, crossGrey),
                               engine::TintTo::make(crossStepSeconds, crossWhite, crossWhite, crossWhite))));
    show(scene_.values.photo->shownByPopup);
    hidden_.clear();
    scene_.showSoundBtn();
    timeline->play(slideOut, false);
    closePopup();
}

void PhotoCapture::closePopup() {
    const std::optional<Destination>& destination = scene_.values.photo->leaveAfterPopup;
    // Without a destination the scene simply stays. Otherwise it is left after a second, which
    // gives the slide-out time to play.
    if (destination) scene_.leaveFor(*destination, false, leaveAfterPopupSeconds);
}

// The nodes hidden for the picture are not brought back here, as the scene is being left.
void PhotoCapture::pressNext() {
    scene_.leaveFor(*scene_.values.photo->popupNext, false);
    scene_.playEffect(popupNextSound, false);
}

// Hidden nodes -------------------------------------------------------------------------------------

bool PhotoCapture::keepsHidden(const engine::Node* node) const {
    // Answers from the list, not from the node's current visibility, so code elsewhere can ask
    // before it shows a node.
    return std::find(hidden_.begin(), hidden_.end(), node) != hidden_.end();
}

// Scene paths that lead to no node are skipped. The home and next buttons are added untested, so
// they must exist when their flags are set.
std::vector<engine::Node*> PhotoCapture::nodesOf(const PhotoButtons& buttons) const {
    std::vector<engine::Node*> nodes;
    if (buttons.home) nodes.push_back(scene_.homeButton);
    if (buttons.capture && scene_.captureButton) nodes.push_back(scene_.captureButton);
    if (buttons.next) nodes.push_back(scene_.nextButton);
    for (const char* path : buttons.sceneNodes) {
        if (engine::Node* node = findByPath(scene_, path)) nodes.push_back(node);
    }
    return nodes;
}

void PhotoCapture::hide(const PhotoButtons& buttons) {
    for (engine::Node* node : nodesOf(buttons)) {
        // The state is recorded before the node is hidden. A visible node listed twice gives the
        // records true and false, which is why a failed capture reads them backwards, but it
        // enters hidden_ once.
        visibilityBeforeCapture_.emplace_back(node, node->isVisible());
        node->setVisible(false);
        if (!keepsHidden(node)) hidden_.push_back(node);
    }
}

void PhotoCapture::show(const PhotoButtons& buttons) {
    for (engine::Node* node : nodesOf(buttons)) {
        node->setVisible(true);
        // Erasing a node that is not in the list does nothing, so show also works for nodes that
        // the capture never hid.
        std::erase(hidden_, node);
    }
}
