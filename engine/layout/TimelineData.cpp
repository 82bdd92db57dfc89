/*
 * Evaluates key-framed tracks, writes the results to nodes and translates property names. For a
 * given frame, a track finds the two keys around it and eases between their values; `apply` then
 * passes on as many components as the property uses. Both name lookups read one table, so a new
 * property needs an entry there and a case in `apply`.
 */
#include "engine/layout/TimelineData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/scene/Node.h"

namespace engine {
namespace {

constexpr std::pair<const char*, TrackProperty> propertyNames[] = {
    {"position", TrackProperty::position}, {"scale", TrackProperty::scale},
    {"rotation", TrackProperty::rotation}, {"opacity", TrackProperty::opacity},
    {"colour", TrackProperty::colour},     {"visible", TrackProperty::visible},
};

// Clamped before the cast, which is undefined for a float outside the byte's range: 260.4 gives
// 255 and -3 gives 0.
std::uint8_t toByte(float value) { return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0f, 255.0f)); }

}  // namespace

// For an unknown name, `property` is left as it was.
bool trackPropertyByName(const std::string& name, TrackProperty& property) {
    for (const auto& [candidate, value] : propertyNames) {
        if (name == candidate) {
            property = value;
            return true;
        }
    }
    return false;
}

const char* trackPropertyName(TrackProperty property) {
    for (const auto& [name, value] : propertyNames) {
        if (value == property) return name;
    }
    return "?";
}

TrackValue TimelineTrack::valueAt(double frame) const {
    // This check and the next leave only frames strictly between the first and last key, so the
    // search below finds a key that has another before it.
    if (frame <= keys.front().frame) return keys.front().value;
    if (frame >= keys.back().frame) return keys.back().value;
    // The first key after the frame; the one before it starts the segment.
    auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                 [](double wanted, const TimelineKey& key) { return wanted < key.frame; });
    const TimelineKey& from = *(next - 1);
    if (property == TrackProperty::visible) return from.value;
    const TimelineKey& to = *next;
    // Between keys at 10 and 20, frame 12.5 gives 0.25; linear easing from 0 to 8 then gives 2.
    // The divisor is never zero, because `from` is at or before the frame and `to` after it, even
    // when several keys share a frame.
    float progress = static_cast<float>((frame - from.frame) / (to.frame - from.frame));
    float eased = from.ease(progress);
    TrackValue value{};
    for (std::size_t index = 0; index < value.size(); ++index) {
        value[index] = from.value[index] + (to.value[index] - from.value[index]) * eased;
    }
    return value;
}

void TimelineTrack::apply(Node& node, const TrackValue& value) const {
    switch (property) {
        case TrackProperty::position: node.setPosition(value[0], value[1]); break;
        case TrackProperty::scale: node.setScale(value[0], value[1]); break;
        case TrackProperty::rotation: node.setRotation(value[0]); break;
        case TrackProperty::opacity: node.setOpacity(toByte(value[0])); break;
        case TrackProperty::colour: node.setColour({toByte(value[0]), toByte(value[1]), toByte(value[2])}); break;
        case TrackProperty::visible: node.setVisible(value[0] != 0); break;
    }
}

}  // namespace engine
