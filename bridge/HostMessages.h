#pragma once

/// Names of the host bridge: the host's class and method, the message envelope's members and the
/// messages in both directions. The host simulator speaks the same names.
namespace host_messages {

/// The host class that receives the game's messages (JNI class name).
inline constexpr const char* hostClassName = "co/vantrel/kestrova/AndroidNDKHelper";
/// The host's static method that receives one message text.
inline constexpr const char* receiveMethodName = "RecieveCppMessage";
/// JNI signature of the receiving method: one String, no result.
inline constexpr const char* receiveMethodSignature = "(Ljava/lang/String;)V";

/// Envelope member holding the message name.
inline constexpr const char* nameMember = "calling_method_name";
/// Envelope member holding the parameters; absent when the message has none.
inline constexpr const char* paramsMember = "calling_method_params";
/// Parameter member of the host's answers and of the advertisement requests.
inline constexpr const char* bundleIdMember = "bundleid";
/// "bundleid" value of the banner and interstitial requests.
inline constexpr const char* adMobRequestId = "loadADMob";

/// Game to host: load the banner (with the request parameter: and report its height).
inline constexpr const char* loadAdMobBanner = "loadAdMobBanner";
/// Game to host: show the banner.
inline constexpr const char* showAd = "showAd";
/// Game to host: hide the banner.
inline constexpr const char* hideAd = "hideAd";
/// Game to host: load and show an interstitial.
inline constexpr const char* loadAdMobInterstitial = "loadAdMobInterstitial";
/// Game to host: show an interstitial (main menu's play button).
inline constexpr const char* requestAdMobInterstitial = "requestAdMobInterstitial";
/// Game to host: show an interstitial (level-up popup).
inline constexpr const char* loadAdMobInterstitialPro = "loadAdMobInterstitialPro";
/// Game to host: play rewarded video 10.
inline constexpr const char* callUnityAd10 = "callUnityAd10";
/// Game to host: copy the captured picture to the gallery.
inline constexpr const char* savePhoto = "savePhoto";

/// Host to game: a rewarded-video event, its code in "bundleid".
inline constexpr const char* returnFromUnity = "returnFromUnity";
/// Host to game: the banner's height in device pixels in "bundleid".
inline constexpr const char* returnFromBanner = "returnFromBanner";

/// "returnFromUnity" code: a rewarded video is ready.
inline constexpr int videoLoadedCode = 0;
/// "returnFromUnity" code: no rewarded video is ready any more.
inline constexpr int videoUnloadedCode = 5;
/// "returnFromUnity" code of the rewarded video that opens the Stage.
inline constexpr int stageVideoCode = 10;

}  // namespace host_messages
