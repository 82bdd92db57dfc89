#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/input/EventListeners.h"
#include "screens/loadAd.h"

namespace engine {
class Layer;
class Menu;
class Node;
class Sprite;
class Timeline;
class Touch;
struct WebReply;
}  // namespace engine

/// The main menu's overlay: a privacy-policy button and dialog, the exit dialog of the back key,
/// and slots for promoted games that are filled only when promotion content is present. It never
/// claims a touch, so every touch also reaches the menu below.
class mainAd : public loadAd {
public:
    /// A panel over `layer` (the main menu) whose `menu` (may be null) is disabled while a dialog is open.
    static mainAd* createmainAd(engine::Menu* menu, engine::Layer* layer);
    static mainAd* create(engine::Menu* menu, engine::Layer* layer);
    std::string_view className() const override { return "mainAd"; }

    using loadAd::init;
    /// The build step with the owner's menu and layer.
    virtual bool init(engine::Menu* menu, engine::Layer* layer);
    bool onTouchBegan(engine::Touch& touch) override;
    /// The back key (codes 6 and 7).
    void onKeyReleased(engine::KeyCode code);

    engine::Layer* ownerLayer = nullptr;
    engine::Menu* ownerMenu = nullptr;
    std::shared_ptr<engine::TouchListener> touchListener;
    std::shared_ptr<engine::KeyListener> keyListener;

    engine::Node* panelRoot = nullptr;
    std::shared_ptr<engine::Timeline> panelTimeline;
    engine::Sprite* adPicture = nullptr;
    engine::Node* adClose = nullptr;
    engine::Sprite* newApps = nullptr;
    engine::Node* newAppsStrip = nullptr;
    engine::Node* privacyButton = nullptr;
    engine::Node* policyClose = nullptr;
    engine::Node* policyLink = nullptr;
    engine::Node* policyOk = nullptr;

    /// The exit dialog: the default one, or the one with promoted games.
    engine::Node* exitDialog = nullptr;
    std::shared_ptr<engine::Timeline> exitTimeline;
    engine::Node* exitText = nullptr;
    engine::Node* exitYes = nullptr;
    engine::Node* exitNo = nullptr;
    engine::Node* exitRate = nullptr;
    std::array<engine::Sprite*, 2> exitPictures{};
    /// Whether the exit dialog shows promoted-game pictures.
    bool exitPicturesShown = false;

    std::array<std::string, 4> pictureIds;
    int thumbnailRow = 0;
    std::string adGameId;
    std::array<std::string, 4> stripGameIds;
    int stripCell = 0;

    bool exitOpen = false;
    bool policyShown = false;
    bool privacyAlways = false;
    bool privacyOnce = true;
    bool keyClosedPolicy = false;
    bool policyKeyPending = true;
    bool adReady = false;
    bool thumbsReady = false;
    bool exitReady = false;
    bool onMain = false;
    bool onLoading = false;
    bool busy = false;

private:
    void lookUpPanelNodes();
    void sendPromotionRequest(std::function<void(const engine::WebReply*)> handler);
    void buildDefaultExitDialog();
    void buildExitDialog(const char* layout);
    void buildContentExitDialog();
    void onRulesReply(const engine::WebReply* reply);
    void onExitContentReply(const engine::WebReply* reply);
    void startStripAnimation();
    void showExitPictureRow();

    void applyPrivacyButtonRule();
    void closePolicyDialog();
    void openPolicyDialog();
    void openExitDialog();
    /// Slides the exit dialog out; the banner is hidden again always, or only on the main menu.
    void closeExitDialog(bool alwaysHideBanner);
    /// Opens the touch lock and the owner's menu once a dialog has moved.
    void reopenAfterDialog();
    void closeAdPicture();
    void exitTests(engine::Vec2 worldPoint);
    /// Runs `step` on the panel after `seconds`.
    void after(float seconds, std::function<void()> step);
    void enableOwnerMenu(bool enabled);

    /// Lets replies that arrive after the panel is gone find out that it is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
