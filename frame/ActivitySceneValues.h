#pragma once

#include <optional>
#include <vector>

#include "engine/base/Geometry.h"
#include "screens/Destinations.h"

struct PhotoValues;

/// How a button of an activity scene starts out when the scene is entered.
enum class ButtonStart { shown, hidden, scaleZero };

/// Where the black band above the design area starts: none, at the top edge, or raised.
enum class BandPlacement { none, topEdge, raised };

/// A particle system of a scene: its file and z-order.
struct SceneParticles {
    const char* file;
    int zOrder = 6;
};

/// What differs between the activity scenes that share the frame.
struct ActivitySceneValues {
    const char* layoutFile;
    /// Played when the entering transition has finished; null for none.
    const char* startSound;
    engine::Vec2 homePosition;
    /// Null when the scene has no sound button.
    std::optional<engine::Vec2> soundButtonPosition;
    /// Null when the scene has no photo button.
    std::optional<engine::Vec2> capturePosition;
    ButtonStart captureStart;
    /// How the photo button takes photos; null where it takes none (it lies off screen and hidden).
    const PhotoValues* photo;
    engine::Vec2 nextPosition;
    ButtonStart nextStart;
    Destination next;
    bool interstitialOnNext;
    Destination home;
    BandPlacement band;
    /// Whether the scene squeezes for the banner when entered (it always does after the transition).
    bool squeezeWhenEntered;
    /// Scenes with items that a rewarded video unlocks copy the video flags and pause for videos.
    bool hasVideoLock;
    /// Whether the scene takes one touch at a time: while it holds one, another finger is refused.
    bool oneTouchAtATime;
    std::vector<SceneParticles> particles;
};
