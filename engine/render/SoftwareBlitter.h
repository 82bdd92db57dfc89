#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"

struct SDL_Surface;

namespace engine {

/// Where one picture part goes in the output: the output pixel of the part's top-left corner and
/// the output step of one picture pixel along its rows and down its columns (pixels). Any turn,
/// scale or mirror of the part.
struct PicturePlacement {
    Vec2 topLeft;
    Vec2 alongRow;
    Vec2 downColumn;
};

/// Draws the part (`partX`, `partY`, `partWidth` x `partHeight` pixels) of an ARGB8888 picture onto
/// an ARGB8888 surface as placed, filtered bilinearly, tinted by `colour` and faded by `opacity`
/// (0-255), blended as SDL blends (straight alpha). Drawn wherever the four picture pixels around
/// the sampled point lie in the part, as SDL's own turned copies are. Both surfaces unlocked,
/// distinct, and neither RLE-encoded.
void drawPlacedPicture(const SDL_Surface& picture, int partX, int partY, int partWidth, int partHeight,
                       const PicturePlacement& placement, SDL_Surface& target, Colour3 colour, std::uint8_t opacity);

/// Draws the part (`partX`, `partY`, `partWidth` x `partHeight` pixels) of an ARGB8888 picture
/// upright and unscaled with its top-left corner at output pixel (`targetX`, `targetY`), tinted
/// and faded, blended as `drawPlacedPicture` blends; cut at the surface's edges.
void blendPicture(const SDL_Surface& picture, int partX, int partY, int partWidth, int partHeight, int targetX,
                  int targetY, SDL_Surface& target, Colour3 colour, std::uint8_t opacity);

}  // namespace engine
