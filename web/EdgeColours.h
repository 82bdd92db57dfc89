#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>

namespace web {

/// The colours down the left and right edges of the drawn frame, in a few bands from top to
/// bottom, which the page gives the bars beside the canvas so that they read as part of the
/// scene. Reading pixels back waits for the graphics pipeline, so only every few frames are
/// sampled, and only a column one pixel wide each side.
class EdgeColours {
public:
    /// Bands down each edge.
    static constexpr int bandCount = 8;
    /// Frames drawn between two samples (a second at 30 frames a second).
    static constexpr int framesBetweenSamples = 30;
    /// The part of the height sampled starts below the banner's strip at the top.
    static constexpr float sampledFrom = 0.1f;

    /// Red, green and blue of each band, the left edge's bands first, then the right edge's.
    using Bands = std::array<std::uint8_t, 2 * bandCount * 3>;

    /// After a frame is drawn into `renderer` and before it is presented: the edges' bands when
    /// this frame is sampled and they differ from the last ones reported; nothing otherwise, or
    /// when the pixels cannot be read.
    std::optional<Bands> changedAfterDraw(SDL_Renderer* renderer);

private:
    static bool readColumn(SDL_Renderer* renderer, int x, int height, std::uint8_t* bands);

    int framesUntilSample_ = 0;
    std::optional<Bands> reported_;
};

}  // namespace web
