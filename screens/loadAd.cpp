/*
 * Records who asked for an interstitial, then sends the host a request with the parameters from
 * `adMobRequest`.
 */
#include "screens/loadAd.h"

#include "bridge/HostMessages.h"
#include "bridge/NDKHelper.h"

void loadAd::loadInterAd(engine::Layer* layer, engine::Node* menu) {
    interstitialLayer = layer;
    interstitialMenu = menu;
    showAd();
}

void loadAd::showAd() {
    engine::Value request = adMobRequest();
    NDKHelper::SendMessageWithParams(host_messages::loadAdMobInterstitial, &request);
}
