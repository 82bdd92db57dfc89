#include "engine/scene/DrawingOrder.h"

#include <cstdint>

#include "engine/scene/Node.h"

namespace engine {
namespace {

std::uint64_t revision = 0;

void number(Node& node, std::uint32_t& next) {
    const auto& children = node.children();
    std::size_t index = 0;
    for (; index < children.size() && children[index]->localZOrder() < 0; ++index) number(*children[index], next);
    node.setDrawingOrder(next++);
    for (; index < children.size(); ++index) number(*children[index], next);
}

}  // namespace

void assignDrawingOrder(Node& root) {
    std::uint32_t next = 0;
    number(root, next);
}

void noteDrawingOrderChange() { ++revision; }

std::uint64_t drawingOrderRevision() { return revision; }

bool drawnAbove(const Node& upper, const Node& lower) {
    if (upper.globalZOrder() != lower.globalZOrder()) return upper.globalZOrder() > lower.globalZOrder();
    return upper.drawingOrder() > lower.drawingOrder();
}

}  // namespace engine
