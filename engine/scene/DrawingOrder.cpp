/*
 * Works out which node is drawn over which. Two recursive walks share one shape, children with a
 * negative local z-order, the node, then the rest: one stores numbers for drawnAbove, the other
 * lists the visible nodes for drawing. Both end their first loop at the first child that is not
 * negative, so they need the children sorted by local z-order.
 */
#include "engine/scene/DrawingOrder.h"

#include <algorithm>
#include <cstdint>

#include "engine/scene/Node.h"

namespace engine {
namespace {

std::uint64_t revision = 0;

void number(Node& node, std::uint32_t& next) {
    const auto& children = node.children();
    std::size_t index = 0;
    for (; index < children.size() && children[index]->localZOrder() < 0; ++index) number(*children[index], next);
    // Starting from 0, childless children with z-orders -1, 0 and 2 give 0 to the first child, 1
    // to this node, then 2 and 3.
    node.setDrawingOrder(next++);
    for (; index < children.size(); ++index) number(*children[index], next);
}

void collectVisible(const Node& node, std::vector<const Node*>& drawn) {
    if (!node.isVisible()) return;
    const auto& children = node.children();
    std::size_t index = 0;
    for (; index < children.size() && children[index]->localZOrder() < 0; ++index) collectVisible(*children[index], drawn);
    drawn.push_back(&node);
    for (; index < children.size(); ++index) collectVisible(*children[index], drawn);
}

}  // namespace

std::vector<const Node*> nodesInDrawingOrder(const Node& root) {
    std::vector<const Node*> drawn;
    collectInDrawingOrder(root, drawn);
    return drawn;
}

void collectInDrawingOrder(const Node& root, std::vector<const Node*>& drawn) {
    drawn.clear();
    collectVisible(root, drawn);
    auto byGlobalZOrder = [](const Node* first, const Node* second) { return first->globalZOrder() < second->globalZOrder(); };
    // Most scenes leave every global z-order at 0: no sort (and no buffer for it) then.
    if (!std::is_sorted(drawn.begin(), drawn.end(), byGlobalZOrder)) std::stable_sort(drawn.begin(), drawn.end(), byGlobalZOrder);
}

void assignDrawingOrder(Node& root) {
    std::uint32_t next = 0;
    number(root, next);
}

void noteDrawingOrderChange() { ++revision; }

std::uint64_t drawingOrderRevision() { return revision; }

bool drawnAbove(const Node& upper, const Node& lower) {
    if (upper.globalZOrder() != lower.globalZOrder()) return upper.globalZOrder() > lower.globalZOrder();
    // The numbers are those of the last assignDrawingOrder, so they must be renewed after the tree
    // changes.
    return upper.drawingOrder() > lower.drawingOrder();
}

}  // namespace engine
