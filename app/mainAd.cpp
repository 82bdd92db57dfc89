/*
 * Runs the promotion panel laid over an owner layer: a large game picture, an animated strip of
 * games, the privacy dialog and the exit dialog. init loads the layout and may send two requests;
 * their replies only signal that content can be read from the settings store. Touches and the back
 * key then lead to the open and close methods, which play a timeline and restore input half a
 * second later. The busy flag, the scene touch lock, exitOpen and policyShown decide which part
 * reacts, and isAdShowing in the store tells other screens about the panel's state.
 */
#include "app/mainAd.h"

#include <cstdlib>

#include "app/PromotionRules.h"
#include "bridge/HostMessages.h"
#include "bridge/NDKHelper.h"
#include "bridge/SettingsKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Timeline.h"
#include "engine/network/WebClient.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsAccess.h"

namespace {

constexpr const char* panelLayout = "mainAd.csb";
constexpr const char* defaultExitLayout = "exitMenu.csb";
constexpr const char* contentExitLayout = "exitMenuLand.csb";
constexpr const char* storeDetails = "market://details?id=";
// Marks an empty promotion cache.
constexpr const char* emptyCache = "NULL";
// No promotion endpoint is configured: requests go to the empty address and fail at once.
constexpr const char* promotionAddress = "";
constexpr const char* promotionTag = "Get Response";
constexpr float promotionTimeoutSeconds = 4;
constexpr int httpOk = 200;

constexpr engine::Vec2 dialogPosition{480, 320};
constexpr float dialogGlobalZOrder = 20;
constexpr int keyListenerPriority = 3;
constexpr float policyLinkLift = 6;
constexpr float exitPictureLift = 80;
constexpr float settleSeconds = 4;
constexpr float dialogSeconds = 0.5f;
constexpr float introDelaySeconds = 0.1f;
// A picture at or above this opacity is on screen and answers taps.
constexpr int shownOpacity = 251;

constexpr float stripCellSize = 150;
constexpr float stripSeconds = 0.7f;
constexpr int stripCellCount = 4;
constexpr engine::Vec2 stripPosition{75.9f, 85.76f};
constexpr float exitCellSize = 200;

// Cells run row by row through a two-by-two sheet: cell 1 starts at (150, 0), cell 2 at (0, 150)
// and cell 3 at (150, 150).
engine::Rect stripCellRect(int cell) {
    return {(cell % 2) * stripCellSize, (cell / 2) * stripCellSize, stripCellSize, stripCellSize};
}

void sendHideAd() { NDKHelper::SendMessageWithParams(host_messages::hideAd, nullptr); }

void placeDialog(engine::Node* dialog) {
    dialog->setPosition(dialogPosition);
    dialog->setAnchorPoint({0.5f, 0.5f});
    dialog->setGlobalZOrder(dialogGlobalZOrder);
}

void lift(engine::Node* node, float points) { node->setPosition(node->position().x, node->position().y + points); }

}  // namespace

mainAd* mainAd::createmainAd(engine::Menu* menu, engine::Layer* layer) { return create(menu, layer); }

// Ownership moves to the autorelease pool, so the caller must not delete the result. When init
// fails, the panel is destroyed here and null is returned.
mainAd* mainAd::create(engine::Menu* menu, engine::Layer* layer) {
    auto panel = std::make_unique<mainAd>();
    if (!panel->init(menu, layer)) return nullptr;
    return static_cast<mainAd*>(engine::autoreleasePool().adopt(std::move(panel)));
}

// Build --------------------------------------------------------------------------------------------

bool mainAd::init(engine::Menu* menu, engine::Layer* layer) {
    if (!loadAd::init()) return false;
    // The layer must not be null, because the exit dialog methods use it unchecked; the menu may
    // be null, as enableOwnerMenu tests it.
    ownerLayer = layer;
    ownerMenu = menu;
    adGameId.clear();
    stripGameIds = {};
    pictureIds = {};

    engine::SettingsStore& store = engine::settingsStore();
    // These four are snapshots: a download flag or isOnMain that changes later has no effect on a
    // panel already built.
    onMain = store.getBool(settings_keys::isOnMain, false);
    exitReady = store.getBool(settings_keys::downloadExitImageComplete, false);
    adReady = store.getBool(settings_keys::downloadAdImageComplete, false);
    thumbsReady = store.getBool(settings_keys::downloadThumbImageComplete, false);

    touchListener = listenToTouches(true);

    store.setBool(settings_keys::isAdShowing, false);
    policyKeyPending = true;
    privacyOnce = true;
    privacyAlways = false;
    exitOpen = false;
    policyShown = false;

    panelRoot = engine::loadLayout(panelLayout);
    placeDialog(panelRoot);
    addChild(panelRoot);
    panelTimeline = engine::Timeline::make(panelLayout);
    panelTimeline->runOn(panelRoot);
    panelTimeline->gotoFrameAndPause(0);
    lookUpPanelNodes();
    lift(policyLink, policyLinkLift);

    if (!adReady) {
        adPicture->setVisible(false);
        // Hiding alone is not enough: the touch and back key code judges the picture by its
        // opacity, so it must be below shownOpacity to count as absent.
        adPicture->setOpacity(0);
    }
    if (!thumbsReady) {
        newApps->setVisible(false);
        newApps->setOpacity(0);
    }

    busy = true;
    disableSceneTouch();
    // Releases input after four seconds whatever the replies do, so a reply that is late does not
    // keep the panel blocked.
    after(settleSeconds, [this] {
        busy = false;
        enableSceneTouch();
    });

    if (store.getString(settings_keys::rulesMetaResponce, emptyCache) != emptyCache) {
        sendPromotionRequest([this](const engine::WebReply* reply) { onRulesReply(reply); });
    }

    keyClosedPolicy = false;
    thumbnailRow = 0;
    // Touches are ignored until buildExitDialog clears this. Without exit content that happens a
    // few lines below; otherwise it waits for the reply or for the settle timer above.
    busy = true;
    exitPicturesShown = false;
    if (!exitReady) {
        buildDefaultExitDialog();
    } else {
        sendPromotionRequest([this](const engine::WebReply* reply) { onExitContentReply(reply); });
    }
    return true;
}

void mainAd::lookUpPanelNodes() {
    adPicture = panelRoot->childByName<engine::Sprite>("ad");
    // Two nodes are called "cross", one in the picture and one in the privacy dialog, so each is
    // looked up from its own parent.
    adClose = adPicture->childByName("cross");
    newApps = panelRoot->childByName<engine::Sprite>("newImg");
    newAppsStrip = newApps->childByName("newAppImages");
    privacyButton = panelRoot->childByName("privacyBtn");
    engine::Node* policyDialog = panelRoot->childByName("modal");
    policyClose = policyDialog->childByName("cross");
    policyLink = policyDialog->childByName("link");
    policyOk = policyDialog->childByName("btnOk");
}

void mainAd::sendPromotionRequest(std::function<void(const engine::WebReply*)> handler) {
    // A reply can arrive after the panel is gone. The weak copy expires with the panel, and the
    // handler, which holds a plain this pointer, is then skipped.
    std::weak_ptr<bool> alive = alive_;
    engine::webClient().send({promotionAddress, promotionTag, promotionTimeoutSeconds},
                             [alive, handler = std::move(handler)](const engine::WebRequest&, const engine::WebReply* reply) {
                                 if (alive.expired()) return;
                                 handler(reply);
                             });
}

// Shared by both exit layouts, which must contain "text" with "yes" and "no" below it. It also
// ends the waiting phase by opening the touch lock and clearing busy.
void mainAd::buildExitDialog(const char* layout) {
    enableSceneTouch();
    busy = false;
    policyKeyPending = false;
    exitOpen = false;
    // The back key is listened to only from here on, so onKeyReleased can rely on exitTimeline and
    // the exit nodes being set.
    keyListener = engine::KeyListener::make();
    keyListener->onKeyReleased = [this](engine::KeyCode code) { onKeyReleased(code); };
    engine::Director::instance().eventDispatcher().addListener(keyListener, keyListenerPriority);

    exitDialog = engine::loadLayout(layout);
    placeDialog(exitDialog);
    addChild(exitDialog);
    exitTimeline = engine::Timeline::make(layout);
    exitTimeline->runOn(exitDialog);
    exitTimeline->gotoFrameAndPause(0);
    exitText = exitDialog->childByName("text");
    exitYes = exitText->childByName("yes");
    exitNo = exitText->childByName("no");
}

void mainAd::buildDefaultExitDialog() {
    buildExitDialog(defaultExitLayout);
    lift(exitText->childByName("Sprite_1"), exitPictureLift);
}

void mainAd::buildContentExitDialog() {
    engine::SettingsStore& store = engine::settingsStore();
    std::string sheet = store.getString(settings_keys::exitImagePath, emptyCache);
    // The reply may succeed while no picture sheet has been stored; the plain dialog is used then.
    if (sheet == emptyCache) {
        buildDefaultExitDialog();
        return;
    }
    buildExitDialog(contentExitLayout);
    // Only this layout sets the rate node, which is why exitTests checks it for null.
    exitRate = exitText->childByName("rateus");
    pictureIds = parseExitGameIds(store.getString(settings_keys::rulesExitMetaResponce, emptyCache));
    exitPictures = {exitText->childByName<engine::Sprite>("exitAd_0"), exitText->childByName<engine::Sprite>("exitAd_1")};
    for (engine::Sprite* picture : exitPictures) picture->setTexture(sheet);
    exitPicturesShown = true;
    // Picks row 0 or 1 of the sheet; openExitDialog draws again at each opening while pictures are
    // shown.
    thumbnailRow = std::rand() % 2;
    showExitPictureRow();
}

// The sheet has two rows of two 200-point cells. Row 1 gives the left picture the cell at (0, 200)
// and the right one the cell at (200, 200), which belong to pictureIds 2 and 3.
void mainAd::showExitPictureRow() {
    float top = exitCellSize * static_cast<float>(thumbnailRow);
    exitPictures[0]->setTextureRect({0, top, exitCellSize, exitCellSize});
    exitPictures[1]->setTextureRect({exitCellSize, top, exitCellSize, exitCellSize});
}

// Promotion replies --------------------------------------------------------------------------------

void mainAd::onExitContentReply(const engine::WebReply* reply) {
    // Only the status counts. The content itself comes from the settings store, and a null reply
    // is handled like a failed one.
    if (!reply || reply->status != httpOk) {
        buildDefaultExitDialog();
        return;
    }
    buildContentExitDialog();
}

void mainAd::onRulesReply(const engine::WebReply* reply) {
    if (!reply || reply->status != httpOk) return;
    engine::SettingsStore& store = engine::settingsStore();
    std::string text = store.getString(settings_keys::rulesMetaResponce);
    // Without stored rules there is nothing to promote, so the strip and the privacy button are
    // hidden and the privacy dialog comes in by itself.
    if (text.empty() || text == emptyCache) {
        newApps->setOpacity(0);
        privacyButton->setVisible(false);
        enableSceneTouch();
        setScaleY(1.0f);
        store.setBool(settings_keys::isAdShowing, true);
        after(introDelaySeconds, [this] { panelTimeline->play("policyInComing", false); });
        return;
    }

    PromotionRules rules = parsePromotionRules(text);
    // A missing field keeps the value from init, which is privacyAlways off and privacyOnce on.
    // The three numbers below likewise stay as stored when their field is absent.
    privacyAlways = rules.privacyAlways.value_or(privacyAlways);
    privacyOnce = rules.privacyOnce.value_or(privacyOnce);
    if (rules.useCase) store.setInt(settings_keys::useCase, *rules.useCase);
    if (rules.load) store.setInt(settings_keys::load, *rules.load);
    if (rules.show) store.setInt(settings_keys::show, *rules.show);
    stripGameIds = rules.stripGameIds;
    adGameId = rules.adGameId;

    std::string stripSheet = store.getString(settings_keys::newImagePath, emptyCache);
    // Both the flag taken in init and a stored sheet are needed before the strip is made visible
    // and starts to cycle.
    if (thumbsReady && stripSheet != emptyCache) {
        newApps->setTexture(stripSheet);
        newApps->setTextureRect(stripCellRect(0));
        stripCell = 0;
        newApps->setVisible(true);
        newApps->setOpacity(255);
        newAppsStrip->setPosition(stripPosition);
        newAppsStrip->setVisible(true);
        newAppsStrip->setOpacity(255);
        startStripAnimation();
    }
    if (!privacyAlways) {
        privacyButton->setVisible(false);
        store.setBool(settings_keys::isAdShowing, true);
    } else if (!privacyOnce) {
        privacyButton->setVisible(true);
        store.setBool(settings_keys::isAdShowing, true);
    }
    // Comes after the privacy cases on purpose: without a game for the large picture it overrides
    // the true they may have stored.
    if (adGameId.empty()) store.setBool(settings_keys::isAdShowing, false);

    std::string adSheet = store.getString(settings_keys::adImagePath, emptyCache);
    if (!adReady || adSheet == emptyCache) return;
    adPicture->setTexture(adSheet);
    enableSceneTouch();
    // With always off and once on, the privacy dialog comes in. With both on, neither animation
    // plays. In the two remaining cases, where once is off, the large picture comes in.
    if (!privacyAlways && privacyOnce) {
        policyShown = true;
        after(introDelaySeconds, [this] { panelTimeline->play("policyInComing", false); });
    } else if (!(privacyAlways && privacyOnce)) {
        after(introDelaySeconds, [this] { panelTimeline->play("adIncoming", false); });
    }
}

void mainAd::startStripAnimation() {
    runAction(engine::RepeatForever::make(engine::Sequence::make(
        engine::DelayTime::make(stripSeconds), engine::CallFunc::make([this] {
            // Cycles 0, 1, 2, 3 and back to 0. onTouchBegan uses the same counter to pick the
            // store identifier, so picture and link stay matched.
            stripCell = stripCell >= stripCellCount - 1 ? 0 : stripCell + 1;
            newApps->setTextureRect(stripCellRect(stripCell));
        }))));
}

// Dialogs ------------------------------------------------------------------------------------------

void mainAd::after(float seconds, std::function<void()> step) {
    // Queues the step as a one-shot action on the panel. Nothing here cancels steps queued
    // earlier, so two closings in quick succession each run their own.
    runAction(engine::Sequence::make(engine::DelayTime::make(seconds), engine::CallFunc::make(std::move(step))));
}

void mainAd::enableOwnerMenu(bool enabled) {
    if (ownerMenu) ownerMenu->setEnabled(enabled);
}

// Hidden only when always is off and once is on; the other three combinations show the button.
void mainAd::applyPrivacyButtonRule() { privacyButton->setVisible(privacyAlways || !privacyOnce); }

void mainAd::closePolicyDialog() {
    // The lock closes first and reopens after half a second, so touches during the animation
    // cannot start another dialog. isAdShowing is cleared at that later point too, not at the tap.
    disableSceneTouch();
    applyPrivacyButtonRule();
    policyLink->setVisible(false);
    policyShown = false;
    panelTimeline->play("policyOutGoing", false);
    after(dialogSeconds, [this] {
        enableSceneTouch();
        engine::settingsStore().setBool(settings_keys::isAdShowing, false);
        enableOwnerMenu(true);
    });
}

void mainAd::openPolicyDialog() {
    disableSceneTouch();
    // More than looks: onTouchBegan accepts the dialog's close and OK buttons only while the
    // privacy button is invisible.
    privacyButton->setVisible(false);
    policyLink->setVisible(true);
    panelTimeline->play("policyInComing", false);
    engine::settingsStore().setBool(settings_keys::isAdShowing, true);
    policyShown = true;
    reopenAfterDialog();
}

void mainAd::openExitDialog() {
    if (exitPicturesShown) {
        thumbnailRow = std::rand() % 2;
        showExitPictureRow();
    }
    // While the privacy dialog is up, the exit dialog does not come in; the call only sends the
    // privacy dialog out and clears policyShown, so a later call can open the exit dialog.
    if (!policyShown) {
        exitTimeline->play("exitIn", false);
        exitOpen = true;
        sendHideAd();
        ownerLayer->setScaleY(1.0f);
    }
    applyPrivacyButtonRule();
    policyShown = false;
    panelTimeline->play("policyOutGoing", false);
    // The lock stays closed for as long as the exit dialog is open. onTouchBegan then passes
    // touches to exitTests alone, and closeExitDialog opens the lock again.
    disableSceneTouch();
    enableOwnerMenu(false);
}

void mainAd::closeExitDialog(bool alwaysHideBanner) {
    exitOpen = false;
    // Read anew at each closing, unlike onMain. Taps pass true and hide the banner in any case;
    // the back key passes false, so these two flags decide.
    onLoading = engine::settingsStore().getBool(settings_keys::isOnLoading, false);
    if (alwaysHideBanner || onLoading || onMain) {
        sendHideAd();
        ownerLayer->setScaleY(1.0f);
    }
    exitTimeline->play("exitOut", false);
    reopenAfterDialog();
}

void mainAd::reopenAfterDialog() {
    after(dialogSeconds, [this] {
        enableSceneTouch();
        enableOwnerMenu(true);
    });
}

void mainAd::closeAdPicture() {
    disableSceneTouch();
    panelTimeline->play("adOutGoing", false);
    // Input, exitOpen and isAdShowing change together after the outgoing animation has had half a
    // second, so other screens see the picture as showing until then.
    after(dialogSeconds, [this] {
        enableSceneTouch();
        exitOpen = false;
        engine::settingsStore().setBool(settings_keys::isAdShowing, false);
        enableOwnerMenu(true);
    });
}

// Back key -----------------------------------------------------------------------------------------

void mainAd::onKeyReleased(engine::KeyCode code) {
    if (code != engine::KeyCode::back && code != engine::KeyCode::backspace) return;
    // Means that neither kind of picture is ready and the privacy button is hidden. The first back
    // press in that state closes the privacy dialog; keyClosedPolicy is set then, so later presses
    // can reach the exit dialog.
    bool noContent = !privacyButton->isVisible() && !adReady && !thumbsReady;
    // The large picture is closed before anything else, so one press never closes it and opens the
    // exit dialog together.
    if (adPicture->opacity() >= shownOpacity && (adReady || thumbsReady)) {
        closeAdPicture();
    } else if (noContent && !keyClosedPolicy) {
        keyClosedPolicy = true;
        closePolicyDialog();
    } else if (noContent && policyKeyPending) {
        policyKeyPending = false;
        closePolicyDialog();
    } else if (exitOpen) {
        closeExitDialog(false);
    } else {
        openExitDialog();
    }
}

// Touches ------------------------------------------------------------------------------------------

bool mainAd::onTouchBegan(engine::Touch& touch) {
    // The panel acts when a touch begins and returns false on every path, so it claims no touch
    // for later move or end events.
    if (busy) return false;
    engine::Vec2 point = touch.location();
    // A closed lock still lets the exit dialog answer, because openExitDialog closes the lock for
    // the whole time that dialog is open.
    if (!isSceneTouchEnable()) {
        exitTests(point);
        return false;
    }
    bool adShown = adPicture->opacity() >= shownOpacity;
    // The cross is a child of the picture and may lie within its box, so it is tested first;
    // otherwise a tap to close could open the store.
    if (adShown && adClose->boxContainsWorldPoint(point)) {
        closeAdPicture();
        return false;
    }
    if (adShown && adPicture->boxContainsWorldPoint(point)) {
        exitOpen = false;
        engine::openUrl(storeDetails + adGameId);
        panelTimeline->play("adOutGoing", false);
        after(dialogSeconds, [this] {
            enableSceneTouch();
            engine::settingsStore().setBool(settings_keys::isAdShowing, false);
            enableOwnerMenu(true);
        });
        return false;
    }
    if (exitOpen) {
        exitTests(point);
        return false;
    }
    if (newApps->boxContainsWorldPoint(point) && newApps->isVisible() && !policyShown) {
        // Opens the game whose cell is on screen at the tap: with stripCell at 2 that is
        // stripGameIds[2]. There is no return here, so the tests below also see this touch.
        engine::openUrl(storeDetails + stripGameIds[static_cast<std::size_t>(stripCell)]);
        after(dialogSeconds, [this] {
            enableSceneTouch();
            enableOwnerMenu(true);
        });
    }
    if (privacyButton->boxContainsWorldPoint(point) && privacyButton->isVisible()) {
        openPolicyDialog();
    } else if ((policyClose->boxContainsWorldPoint(point) || policyOk->boxContainsWorldPoint(point)) && !privacyButton->isVisible()) {
        closePolicyDialog();
    }
    exitTests(point);
    return false;
}

void mainAd::exitTests(engine::Vec2 worldPoint) {
    // Touches can get here before the exit dialog exists, for instance when the settle timer
    // clears busy while the exit request is still waiting.
    if (!exitText) return;
    if (exitNo->boxContainsWorldPoint(worldPoint)) {
        closeExitDialog(true);
        return;
    }
    if (exitRate && exitRate->boxContainsWorldPoint(worldPoint)) {
        closeExitDialog(true);
        engine::openUrl(storeDetails);
        return;
    }
    // The loop is skipped for the plain dialog, which has no pictures. Identifiers are stored row
    // by row, so row 1 and column 1 give index 2 * 1 + 1 = 3.
    for (std::size_t column = 0; exitPicturesShown && column < exitPictures.size(); ++column) {
        if (!exitPictures[column]->boxContainsWorldPoint(worldPoint)) continue;
        closeExitDialog(true);
        engine::openUrl(storeDetails + pictureIds[2 * static_cast<std::size_t>(thumbnailRow) + column]);
        return;
    }
    // Ends the program without closing the dialog or restoring input, since nothing on screen is
    // needed afterwards.
    if (exitYes->boxContainsWorldPoint(worldPoint)) engine::Director::instance().end(0);
}
