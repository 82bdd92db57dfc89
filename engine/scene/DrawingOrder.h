#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Node;

/// The visible nodes under `root` (included) in the order they are drawn: tree order (children with
/// a negative z-order, the node, the other children), then stably by global z-order. Hidden
/// subtrees are left out.
std::vector<const Node*> nodesInDrawingOrder(const Node& root);
/// The same order written into `drawn` (cleared first), reusing its storage.
void collectInDrawingOrder(const Node& root, std::vector<const Node*>& drawn);

/// Numbers every node under `root` (included) in the order it is drawn: children with a negative
/// z-order first, then the node, then the other children. Global z-order is compared separately
/// (see `drawnAbove`).
void assignDrawingOrder(Node& root);

/// Whether `upper` is drawn above `lower`: a higher global z-order, or the same one and later in
/// the drawing order.
bool drawnAbove(const Node& upper, const Node& lower);

/// Records that the drawing order may have changed (a node added, removed or given a new z-order),
/// so that orders kept by others, such as the event dispatcher's, are rebuilt.
void noteDrawingOrderChange();

/// Grows by one with every recorded change of the drawing order.
std::uint64_t drawingOrderRevision();

}  // namespace engine
