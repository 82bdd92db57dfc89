#pragma once

#include "engine/scene/Node.h"
#include "screens/Animations.h"
#include "screens/Music.h"

/// The base of every screen class: the banner squeeze and the touch lock (through `Animations`),
/// sound (through `Music`), and the interstitial requests.
class loadAd : public Animations, public Music {
public:
    /// Asks for an interstitial on behalf of `layer` (and `menu`, may be null) before a scene change.
    void loadInterAd(engine::Layer* layer, engine::Node* menu);
    /// Sends the interstitial request to the host.
    void showAd();

    /// The layer of the last interstitial request; kept for the screens, not read here.
    engine::Layer* interstitialLayer = nullptr;
    /// The menu of the last interstitial request (may be null); kept for the screens, not read here.
    engine::Node* interstitialMenu = nullptr;
};
