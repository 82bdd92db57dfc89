#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace engine

class ActivityScene;

/// How the copy of a chosen item flies from its thumbnail to the character.
struct ItemFlightPath {
    /// Seconds of the flight (move and scale together, under a cubic ease-in-out).
    float seconds;
    /// Scale of the copy when it lands.
    float endScale;
};

/// How the scene's trail particle follows a flight.
struct ItemTrail {
    /// Seconds waited before the trail is placed at the thumbnail and restarted.
    float waitBeforePlacing;
    /// Seconds waited after it was placed, before it moves.
    float waitAfterPlacing;
    /// Seconds of its move to the target; it stops on arrival.
    float moveSeconds;
};

/// What differs between the scenes' deliveries of an item.
struct ItemDeliveryValues {
    /// Played when the delivery starts.
    const char* sound;
    /// Scale of the copy when it appears (0 to 1).
    float copyScale;
    /// Whether the copy appears at the target rather than at the thumbnail.
    bool copyAppearsAtTarget;
    /// The flight; without one the apply step runs at once.
    std::optional<ItemFlightPath> flight;
    /// Groups whose items do not fly even though the scene has a flight.
    std::vector<int> groupsWithoutFlight;
    /// The trail that goes with a flight; none for scenes without one.
    std::optional<ItemTrail> trail;
    /// Whether touches are locked from the start of the delivery until shortly after landing.
    bool locksTouch;
};

/// One item on its way: what the scene's apply step receives.
struct DeliveredItem {
    int group;
    /// The item's picture file.
    std::string path;
    /// The flying copy, on the scene until the apply step removes it.
    engine::Sprite* copy;
    /// The picture on the character that receives the item.
    engine::Sprite* target;
    int index;
};

/// Delivers a chosen item: a copy of its picture flies from its thumbnail to its target, then the
/// scene's apply step takes over. One per scene, holding a plain pointer to the scene's trail.
class ItemFlight {
public:
    using ApplyStep = std::function<void(const DeliveredItem&)>;

    ItemFlight(const ItemDeliveryValues& values, ActivityScene& scene);

    /// The scene's trail particle (owned by the node tree; may stay null for scenes without one).
    void setTrail(engine::ParticleSystem* trail) { trail_ = trail; }
    /// The scene's own step, run when the copy has arrived.
    void setApplyStep(ApplyStep applyStep) { applyStep_ = std::move(applyStep); }

    /// Starts the delivery of item `index` of `group` with the picture `path`, from `thumbnail`
    /// to `target`.
    void updateTexture(int group, const std::string& path, engine::Node* thumbnail, engine::Sprite* target, int index);
    /// The end every apply step shares: the target shows the item, the copy goes, and a touch lock
    /// closed by the delivery opens half a second later.
    void land(const DeliveredItem& item);

    /// World positions of the thumbnail and the target at the start of the last delivery (points).
    engine::Vec2 flightStart, flightEnd;
    /// Scale of the copy at the start and at the end of the last flight.
    float flightStartScale = 0, flightEndScale = 0;

    /// Seconds after landing before a delivery's touch lock opens.
    static constexpr float unlockDelaySeconds = 0.5f;

private:
    bool flies(int group) const;
    void startTrail(engine::Vec2 from, engine::Vec2 to);

    const ItemDeliveryValues& values_;
    ActivityScene& scene_;
    engine::ParticleSystem* trail_ = nullptr;
    ApplyStep applyStep_;
};
