#pragma once

namespace engine {
class Node;
}

namespace effects {

/// Pulses `node` for ever: wait t, scale to scaleA in t, wait t, scale to scaleB in t (seconds),
/// the whole cycle under a bounce ease-in-out.
void scaleUpDown(engine::Node* node, float t, float scaleA, float scaleB);

/// Bobs `node` for ever: move by (dx, dy) points in t seconds, then back in t seconds.
void shakeNode(engine::Node* node, float dx, float dy, float t);

}  // namespace effects
