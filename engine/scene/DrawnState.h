#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Node;

/// Tells a front end whether a frame would show anything new: it records every value that drawing
/// the director's scene reads (the scene drawn, the fade, the sizes, and for each drawn picture and
/// particle its picture, part, place, turn, tint and opacity) and compares it with the last record.
/// A frame whose record is unchanged draws the same pixels, so it need not be drawn and presented.
class DrawnState {
public:
    /// Whether what the director would draw now differs from what it would have drawn at the last
    /// call; true at the first call and after `forget`.
    bool changedSinceLastCheck();
    /// Makes the next check answer true (the shown frame was lost, or drawn over by others).
    void forget() { known_ = false; }

private:
    void record(std::vector<std::uint64_t>& into);

    std::vector<const Node*> drawingOrder_;
    std::vector<std::uint64_t> last_;
    std::vector<std::uint64_t> now_;
    bool known_ = false;
};

}  // namespace engine
