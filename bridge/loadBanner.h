#pragma once

#include "engine/base/Value.h"
#include "engine/scene/Layer.h"

/// Screen base that asks the host for the banner and squeezes a screen vertically so that the
/// banner at the top of the display does not cover it.
class loadBanner : public engine::Layer {
public:
    /// Node's scale setters stay usable beside the banner request below.
    using engine::Layer::setScale;

    /// The banner squeeze: with a known banner height, sends "showAd" and scales `layer` down
    /// vertically from its bottom edge; otherwise, once banners are allowed, requests the banner.
    void setSceneScale(engine::Layer* layer);
    /// The main menu's banner path: squeezes when a banner height is known, else requests the
    /// banner whether or not banners are allowed yet.
    void loadBannerAd(engine::Layer* layer);
    /// Asks the host to load the banner and report its height.
    void setScale();

    /// Works the squeeze out again for the new screen height, for a layer that still has the
    /// squeeze it was given (one set back to full height stays so), with the banner height used then.
    void onFrameSizeChanged() override;

    /// The vertical scale that leaves room for a banner `bannerHeight` device pixels high on the
    /// current screen (1 when the height does not fit on the screen); logs the figures it used.
    static float sceneScaleForBanner(int bannerHeight);
    /// The screen height in device pixels: the view's vertical scale times the design height that
    /// the view stretches to the window, truncated (0 before the window has a size).
    static int screenHeightInPixels();
    /// Whether a banner height (device pixels) leaves part of the screen: 0 <= height < screen height.
    static bool fitsOnScreen(int bannerHeight);
    /// Logs that a banner height (device pixels) is ignored, with the screen height.
    static void logIgnoredHeight(int bannerHeight);

    /// The parameters of the banner and interstitial requests: {"bundleid": "loadADMob"}.
    static engine::Value adMobRequest();

    /// The layer a banner request was last made for; kept for the screens, not read here.
    engine::Layer* bannerLayer = nullptr;

private:
    /// The last squeeze: the layer (this screen or one it keeps for its own life), the banner
    /// height it was worked out for (device pixels) and the vertical scale it was given.
    engine::Layer* squeezedLayer_ = nullptr;
    int squeezeBannerHeight_ = 0;
    float squeezeScale_ = 1;
};
