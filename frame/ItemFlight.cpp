/*
 * Delivers a chosen item by placing a copy of its picture on the scene and, where its group flies,
 * moving and scaling that copy to the target with a trail beside it. The apply step then receives
 * the copy and the target. updateTexture does not call land itself: the apply step has to end the
 * delivery with it, because land shows the picture on the target, removes the copy and schedules
 * the opening of the touch lock. The apply step and the trail have to be set before the first
 * delivery that needs them.
 */
#include "frame/ItemFlight.h"

#include <algorithm>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseAction.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "frame/ActivityScene.h"

namespace {

constexpr int copyZOrder = 5;

// A node's position is given in its parent's space, so the parent does the conversion; without a
// parent the position is taken as it is.
engine::Vec2 worldPositionOf(const engine::Node* node) {
    return node->parent() ? node->parent()->convertToWorldSpace(node->position()) : node->position();
}

}  // namespace

ItemFlight::ItemFlight(const ItemDeliveryValues& values, ActivityScene& scene) : values_(values), scene_(scene) {}

bool ItemFlight::flies(int group) const {
    // Because of this test, values_.flight can be dereferenced wherever flies returned true.
    if (!values_.flight) return false;
    const std::vector<int>& grounded = values_.groupsWithoutFlight;
    // With the list {0, 1, 2}, group 1 is found and stays grounded, while group 3 flies; an empty
    // list lets every group fly.
    return std::find(grounded.begin(), grounded.end(), group) == grounded.end();
}

// The copy lives on the scene, which the banner squeeze may scale, so world positions are taken
// into the scene's space before anything is placed there.
void ItemFlight::updateTexture(int group, const std::string& path, engine::Node* thumbnail, engine::Sprite* target,
                               int index) {
    flightStart = worldPositionOf(thumbnail);
    flightEnd = worldPositionOf(target);
    scene_.playEffect(values_.sound, false);
    bool flying = flies(group);
    flightStartScale = values_.copyScale;
    flightEndScale = flying ? values_.flight->endScale : values_.copyScale;

    engine::Sprite* copy = engine::Sprite::make(path);
    copy->setPosition(scene_.convertToNodeSpace(values_.copyAppearsAtTarget ? flightEnd : flightStart));
    copy->setScale(flightStartScale);
    scene_.addChild(copy, copyZOrder);
    if (values_.locksTouch) scene_.disableSceneTouch();

    DeliveredItem item{group, path, copy, target, index};
    if (!flying) {
        // Without a flight the apply step runs inside this call, before updateTexture returns.
        if (applyStep_) applyStep_(item);
        return;
    }
    startTrail(flightStart, flightEnd);
    float seconds = values_.flight->seconds;
    engine::Vec2 end = scene_.convertToNodeSpace(flightEnd);
    // The callback holds its own copy of the item, since it runs after this function has returned.
    copy->runAction(engine::Sequence::make(
        engine::easeCubicInOut(engine::Spawn::make(engine::MoveTo::make(seconds, end),
                                                   engine::ScaleTo::make(seconds, flightEndScale))),
        engine::CallFunc::make([this, item] {
            if (applyStep_) applyStep_(item);
        })));
}

void ItemFlight::startTrail(engine::Vec2 from, engine::Vec2 to) {
    if (!trail_ || !values_.trail) return;
    const ItemTrail& trail = *values_.trail;
    engine::ParticleSystem* particles = trail_;
    engine::Vec2 start = scene_.convertToNodeSpace(from);
    auto place = [particles, start] {
        particles->setPosition(start);
        particles->resetSystem();
    };
    engine::FiniteActions steps;
    // A wait of zero places the trail during this call instead of through an action.
    if (trail.waitBeforePlacing > 0) {
        steps.push_back(engine::DelayTime::make(trail.waitBeforePlacing));
        steps.push_back(engine::CallFunc::make(place));
    } else {
        place();
    }
    if (trail.waitAfterPlacing > 0) steps.push_back(engine::DelayTime::make(trail.waitAfterPlacing));
    steps.push_back(engine::MoveTo::make(trail.moveSeconds, scene_.convertToNodeSpace(to)));
    steps.push_back(engine::CallFunc::make([particles] { particles->stopSystem(); }));
    particles->runAction(std::make_unique<engine::Sequence>(std::move(steps)));
}

void ItemFlight::land(const DeliveredItem& item) {
    item.target->setVisible(true);
    item.target->setTexture(item.path);
    if (values_.locksTouch) {
        // The delay runs on the scene because the copy leaves the tree just below.
        scene_.runAction(engine::Sequence::make(engine::DelayTime::make(unlockDelaySeconds),
                                                engine::CallFunc::make([this] { scene_.enableSceneTouch(); })));
    }
    item.copy->removeFromParent();
}
