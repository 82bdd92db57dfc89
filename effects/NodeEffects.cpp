/*
 * Builds endlessly repeating actions and starts them on the given node.
 */
#include "effects/NodeEffects.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseAction.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Node.h"

namespace effects {

// The easing wraps the four steps as one, waits included; with t = 0.5 a cycle lasts 2 seconds.
void scaleUpDown(engine::Node* node, float t, float scaleA, float scaleB) {
    node->runAction(engine::RepeatForever::make(engine::easeBounceInOut(
        engine::Sequence::make(engine::DelayTime::make(t), engine::ScaleTo::make(t, scaleA),
                               engine::DelayTime::make(t), engine::ScaleTo::make(t, scaleB)))));
}

// The second move negates the first, so repeats add no drift.
void shakeNode(engine::Node* node, float dx, float dy, float t) {
    node->runAction(engine::RepeatForever::make(
        engine::Sequence::make(engine::MoveBy::make(t, {dx, dy}), engine::MoveBy::make(t, {-dx, -dy}))));
}

}  // namespace effects
