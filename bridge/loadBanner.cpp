/*
 * Keeps a screen clear of the banner by shrinking its layer vertically. When the settings hold a
 * banner height, setSceneScale tells the host to show the banner, turns the height into a scale
 * and applies it. Otherwise setScale asks the host to load one, and the layer is only noted. The
 * last squeeze is remembered, so that onFrameSizeChanged can work it out again for a new window
 * size.
 */
#include "bridge/loadBanner.h"

#include "bridge/HostMessages.h"
#include "bridge/NDKHelper.h"
#include "bridge/SettingsKeys.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsAccess.h"

void loadBanner::setSceneScale(engine::Layer* layer) {
    engine::SettingsStore& store = engine::settingsStore();
    bool bannerHeightKnown = store.getBool(settings_keys::scaleY);
    bool bannerAllowed = store.getBool(settings_keys::bannerAllowed);

    if (bannerHeightKnown) {
        NDKHelper::SendMessageWithParams(host_messages::showAd, nullptr);
        int bannerHeight = store.getInt(settings_keys::adData);
        float scale = sceneScaleForBanner(bannerHeight);
        // The host has already been told to show the banner by now: a null layer skips the
        // squeeze, not the message.
        if (!layer) return;
        // Scaling from the bottom left corner keeps the bottom edge in place, so the freed band
        // appears at the top.
        layer->setAnchorPoint({0, 0});
        layer->setScaleY(scale);
        squeezedLayer_ = layer;
        squeezeBannerHeight_ = bannerHeight;
        squeezeScale_ = scale;
        return;
    }
    if (!bannerAllowed) return;
    bannerLayer = layer;
    setScale();
}

void loadBanner::onFrameSizeChanged() {
    // Without this the previous size's squeeze would stay until the next scene: a band at the top.
    if (squeezedLayer_ && squeezedLayer_->scaleY() == squeezeScale_) {
        // Uses the remembered height, not the stored setting. The new scale is kept as well, or
        // the comparison above would fail at the next size change.
        squeezeScale_ = sceneScaleForBanner(squeezeBannerHeight_);
        squeezedLayer_->setScaleY(squeezeScale_);
    }
    engine::Layer::onFrameSizeChanged();
}

void loadBanner::loadBannerAd(engine::Layer* layer) {
    if (engine::settingsStore().getBool(settings_keys::scaleY)) {
        // The same setting is true there too, so this takes the squeeze branch and never reaches
        // the check of bannerAllowed.
        setSceneScale(layer);
        return;
    }
    bannerLayer = layer;
    setScale();
}

void loadBanner::setScale() {
    engine::Value request = adMobRequest();
    NDKHelper::SendMessageWithParams(host_messages::loadAdMobBanner, &request);
}

engine::Value loadBanner::adMobRequest() {
    return engine::Value(engine::ValueMap{{host_messages::bundleIdMember, host_messages::adMobRequestId}});
}

int loadBanner::screenHeightInPixels() {
    const engine::Director& director = engine::Director::instance();
    return static_cast<int>(director.viewScaleY() * director.designSize().height);
}

bool loadBanner::fitsOnScreen(int bannerHeight) { return bannerHeight >= 0 && bannerHeight < screenHeightInPixels(); }

void loadBanner::logIgnoredHeight(int bannerHeight) {
    engine::logWarning("banner height %d ignored: the screen is %d pixels high", bannerHeight, screenHeightInPixels());
}

float loadBanner::sceneScaleForBanner(int bannerHeight) {
    int screenHeight = screenHeightInPixels();
    float banner = static_cast<float>(bannerHeight);
    engine::log("ad size form java %f", banner);
    engine::log("device scene height %d", screenHeight);
    float scale = 1.0f;
    // A height that leaves no screen (or a negative one) would turn the scene over or away.
    if (fitsOnScreen(bannerHeight)) {
        // On a screen 640 pixels high, a banner of 64 gives 1 - 64/640 = 0.9; a height of 640 or
        // more keeps 1.
        scale = 1.0f - banner / static_cast<float>(screenHeight);
    } else {
        logIgnoredHeight(bannerHeight);
    }
    engine::log("scale of scene %f", scale);
    return scale;
}
