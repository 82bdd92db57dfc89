#pragma once

#include <string>

/// Every key of the settings store, the one table that the game's screens, the bridge and the
/// host share. The store is the only state that outlives a scene.
namespace settings_keys {

/// bool: music on; when false the background-music volume is 0.
inline constexpr const char* soundState = "soundState";
/// bool: effects-on flag; effects play whatever its value.
inline constexpr const char* effectState = "effectState";
/// bool: the global touch lock; while false, screens ignore touches.
inline constexpr const char* touchState = "touchState";
/// bool: written for the host at every launch.
inline constexpr const char* firstStart = "firstStart";
/// bool: false once the player has pressed Play (kept across launches).
inline constexpr const char* firstLoad = "firstLoad";
/// bool: written for the host at every launch.
inline constexpr const char* isAdLoaded = "isAdLoaded";
/// bool: a loading screen is up (no screen of the game writes it).
inline constexpr const char* isOnLoading = "isOnLoading";
/// bool: the main menu is the current screen.
inline constexpr const char* isOnMain = "isOnMain";
/// bool: a dialog or picture of the cross-promotion panel is open.
inline constexpr const char* isAdShowing = "isAdShowing";
/// int: promotion settings written for the host.
inline constexpr const char* useCase = "useCase";
inline constexpr const char* load = "load";
inline constexpr const char* show = "show";
/// string: cached promotion rules text; "NULL" means none.
inline constexpr const char* rulesMetaResponce = "rulesMetaResponce";
/// string: cached rules text of the exit dialog's promotion; "NULL" means none.
inline constexpr const char* rulesExitMetaResponce = "rulesExitMetaResponce";
/// string: paths of the downloaded promotion pictures; "NULL" means none.
inline constexpr const char* adImagePath = "adImagePath";
inline constexpr const char* exitImagePath = "exitImagePath";
inline constexpr const char* newImagePath = "newImagePath";
/// bool: written for the host by the splash.
inline constexpr const char* laodingImages = "laodingImages";
/// bool: promotion downloads finished.
inline constexpr const char* downloadAdImageComplete = "downloadAdImageComplete";
inline constexpr const char* downloadExitImageComplete = "downloadExitImageComplete";
inline constexpr const char* downloadThumbImageComplete = "downloadThumbImageComplete";
/// int: the activity (0..5) just chosen in the hub, written for the host.
inline constexpr const char* level = "level";
/// int: level counter, written for the host.
inline constexpr const char* cLevel = "cLevel";
/// int: written for the host by the gym and the make-up.
inline constexpr const char* HandPointerPosition = "HandPointerPosition";
inline constexpr const char* handOnScene = "handOnScene";

/// bool: a banner height is known, so screens are squeezed for the banner.
inline constexpr const char* scaleY = "scaleY";
/// int: the banner's height in device pixels, as the host reported it.
inline constexpr const char* adData = "adData";
/// bool: banners may be requested (the main menu was reached in this launch).
inline constexpr const char* bannerAllowed = "bannerAllowed";
/// bool: a rewarded video is ready to be shown.
inline constexpr const char* unityAdLoaded = "unityAdLoaded";
/// bool: a rewarded video is on screen; the host writes false when it closes.
inline constexpr const char* isUnityPlaying = "isUnityPlaying";

/// Lowest group digit of a rewarded-video code (10 x group + item).
inline constexpr int firstVideoGroup = 1;
/// Highest group digit of a rewarded-video code.
inline constexpr int lastVideoGroup = 3;
/// Lowest item digit of a rewarded-video code.
inline constexpr int firstVideoItem = 0;
/// Highest item digit of a rewarded-video code.
inline constexpr int lastVideoItem = 3;

/// Whether `code` (10 x group + item) names one of the twelve rewarded videos.
inline bool isVideoRewardCode(int code) {
    int group = code / 10;
    int item = code % 10;
    return group >= firstVideoGroup && group <= lastVideoGroup && item >= firstVideoItem &&
           item <= lastVideoItem;
}

/// bool key of a watched rewarded video: "video" + group digit + item digit + "Viewed".
inline std::string videoViewed(int code) { return "video" + std::to_string(code) + "Viewed"; }

}  // namespace settings_keys
