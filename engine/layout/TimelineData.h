#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/actions/Easing.h"

namespace engine {

class Node;

/// The node property a timeline track animates.
enum class TrackProperty { position, scale, rotation, opacity, colour, visible };

/// The property named as in layout files ("position", "colour", ...); false for an unknown name.
bool trackPropertyByName(const std::string& name, TrackProperty& property);

/// The name of a property as layout files write it.
const char* trackPropertyName(TrackProperty property);

/// A property value with up to three components: position and scale (x, y), rotation (degrees),
/// opacity (0-255), colour (red, green, blue, 0-255), visible (0 or 1).
using TrackValue = std::array<float, 3>;

/// One key frame of a track.
struct TimelineKey {
    /// Timeline frame of the key.
    int frame = 0;
    /// The property's value at that frame.
    TrackValue value{};
    /// The curve from this key to the next one.
    easing::Function ease = easing::linear;
};

/// The key frames of one property of one node.
struct TimelineTrack {
    /// Name steps from the node the timeline runs on ("a/b" gives {"a", "b"}; empty: that node).
    std::vector<std::string> nodePath;
    /// The path as written in the file, for diagnostics.
    std::string nodeName;
    /// What it animates.
    TrackProperty property = TrackProperty::position;
    /// Sorted by frame; never empty.
    std::vector<TimelineKey> keys;

    /// The value at a (possibly fractional) frame: the first key's before it, the last key's after
    /// it, eased between keys; visibility steps to the last key at or before the frame.
    TrackValue valueAt(double frame) const;
    /// Sets the property of `node` to `value`.
    void apply(Node& node, const TrackValue& value) const;
};

/// A named frame range of a timeline.
struct AnimationRange {
    /// First timeline frame.
    int start = 0;
    /// Last timeline frame, not before the first.
    int end = 0;
};

/// Frames per second of a timeline that does not give its own.
inline constexpr float defaultTimelineFrameRate = 60;

/// The timeline part of a layout file, shared by every timeline made from that file.
struct TimelineData {
    /// The file it was read from, for diagnostics.
    std::string file;
    /// Timeline frames per second.
    float frameRate = defaultTimelineFrameRate;
    /// The named animations.
    std::map<std::string, AnimationRange> animations;
    /// Every track of the file, each with at least one key.
    std::vector<TimelineTrack> tracks;
};

}  // namespace engine
