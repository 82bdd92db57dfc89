#include "engine/render/SoftwareBlitter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

constexpr std::uint32_t fullChannel = 255;
/// Fixed-point bits of picture positions while a row is walked.
constexpr int positionBits = 16;
constexpr double positionOne = 1 << positionBits;
constexpr std::uint32_t evenChannels = 0x00ff00ffu;
constexpr std::uint32_t white = 0x00ffffffu;

/// x / 255 for x up to 255 * 255, exactly, without a division.
inline std::uint32_t dividedBy255(std::uint32_t x) { return (x * 0x8081u) >> 23; }

/// Two pixels mixed, `weight` (0-256) of the second: both pairs of channels at once.
inline std::uint32_t between(std::uint32_t first, std::uint32_t second, std::uint32_t weight) {
    const std::uint32_t rest = 256 - weight;
    const std::uint32_t even = ((first & evenChannels) * rest + (second & evenChannels) * weight) >> 8;
    const std::uint32_t odd = ((first >> 8) & evenChannels) * rest + ((second >> 8) & evenChannels) * weight;
    return (even & evenChannels) | (odd & ~evenChannels);
}

/// A picture pixel tinted by `colour` (0xRRGGBB), channel by channel as SDL tints.
inline std::uint32_t tinted(std::uint32_t pixel, std::uint32_t colour) {
    if ((colour & white) == white) return pixel;
    return (pixel & 0xff000000u) | dividedBy255(((pixel >> 16) & 0xffu) * ((colour >> 16) & 0xffu)) << 16 |
           dividedBy255(((pixel >> 8) & 0xffu) * ((colour >> 8) & 0xffu)) << 8 |
           dividedBy255((pixel & 0xffu) * (colour & 0xffu));
}

/// Each 16-bit half of `pairs` divided by 255, rounded to nearest (halves up to 255 * 255).
inline std::uint32_t pairsDividedBy255(std::uint32_t pairs) {
    const std::uint32_t rounded = pairs + 0x00800080u;
    return ((rounded + ((rounded >> 8) & evenChannels)) >> 8) & evenChannels;
}

/// A straight-alpha pixel faded by `opacity` (0-255) and blended over an output pixel with SDL's
/// formula, two channels at a time: out = (source x alpha + output x (255 - alpha)) / 255.
inline std::uint32_t blended(std::uint32_t source, std::uint32_t destination, std::uint32_t opacity) {
    // No test for a see-through pixel: blending it gives the output back exactly, and a loop
    // without branches is vectorised.
    const std::uint32_t alpha = dividedBy255((source >> 24) * opacity);
    const std::uint32_t rest = fullChannel - alpha;
    // Each half stays within 255 x 255, as alpha and rest add up to 255. The source's alpha
    // counts as 255, so that the output's alpha becomes alpha + its own x rest / 255.
    const std::uint32_t redBlue = (source & evenChannels) * alpha + (destination & evenChannels) * rest;
    const std::uint32_t alphaGreen =
        (((source >> 8) & 0xffu) | 0x00ff0000u) * alpha + ((destination >> 8) & evenChannels) * rest;
    return pairsDividedBy255(redBlue) | pairsDividedBy255(alphaGreen) << 8;
}

/// The x range [first, last) of a row where `start + x * step` lies in [low, high).
void narrow(double start, double step, double low, double high, double& first, double& last) {
    if (step == 0) {
        if (start < low || start >= high) last = first;
        return;
    }
    double enter = (low - start) / step;
    double leave = (high - start) / step;
    if (enter > leave) std::swap(enter, leave);
    first = std::max(first, enter);
    last = std::min(last, leave);
}

}  // namespace

void drawPlacedPicture(const SDL_Surface& picture, int partX, int partY, int partWidth, int partHeight,
                       const PicturePlacement& placement, SDL_Surface& target, Colour3 colour, std::uint8_t opacity) {
    if (partWidth < 2 || partHeight < 2 || opacity == 0) return;
    const double determinant = double(placement.alongRow.x) * placement.downColumn.y -
                               double(placement.alongRow.y) * placement.downColumn.x;
    if (!(std::abs(determinant) > 1e-12) || !std::isfinite(determinant)) return;
    // Output pixel to picture pixel: the inverse of the placement.
    const double uPerX = placement.downColumn.y / determinant, uPerY = -placement.downColumn.x / determinant;
    const double vPerX = -placement.alongRow.y / determinant, vPerY = placement.alongRow.x / determinant;

    const auto* sourceRows = static_cast<const std::uint8_t*>(picture.pixels);
    auto* targetRows = static_cast<std::uint8_t*>(target.pixels);
    const std::uint32_t fade = opacity;
    const std::uint32_t tint = std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
    // The sampled point, between picture pixel centres, must have its four neighbours in the part.
    const double highU = partWidth - 1, highV = partHeight - 1;
    for (int y = 0; y < target.h; ++y) {
        // At the centre of the row's first pixel, measured from the part's first pixel centre.
        const double offsetX = 0.5 - placement.topLeft.x, offsetY = y + 0.5 - placement.topLeft.y;
        const double rowU = offsetX * uPerX + offsetY * uPerY - 0.5;
        const double rowV = offsetX * vPerX + offsetY * vPerY - 0.5;
        double first = 0, last = target.w;
        narrow(rowU, uPerX, 0, highU, first, last);
        narrow(rowV, vPerX, 0, highV, first, last);
        if (!(first < last)) continue;
        const int firstX = static_cast<int>(std::ceil(first));
        const int lastX = static_cast<int>(std::ceil(last));
        auto* row = reinterpret_cast<std::uint32_t*>(targetRows + y * target.pitch);
        // Walked in fixed point: positions only grow by a step along the row.
        auto u = static_cast<std::int64_t>((rowU + firstX * uPerX) * positionOne);
        auto v = static_cast<std::int64_t>((rowV + firstX * vPerX) * positionOne);
        const auto uStep = static_cast<std::int64_t>(uPerX * positionOne);
        const auto vStep = static_cast<std::int64_t>(vPerX * positionOne);
        const std::int64_t highUFixed = static_cast<std::int64_t>(highU) << positionBits;
        const std::int64_t highVFixed = static_cast<std::int64_t>(highV) << positionBits;
        for (int x = firstX; x < lastX; ++x, u += uStep, v += vStep) {
            // Rounding at the range's ends may step a hair outside it.
            if (u < 0 || v < 0 || u >= highUFixed || v >= highVFixed) continue;
            const auto column = static_cast<int>(u >> positionBits), line = static_cast<int>(v >> positionBits);
            const auto across = static_cast<std::uint32_t>((u >> (positionBits - 8)) & 0xff);
            const auto down = static_cast<std::uint32_t>((v >> (positionBits - 8)) & 0xff);
            const auto* upper =
                reinterpret_cast<const std::uint32_t*>(sourceRows + (partY + line) * picture.pitch) + partX + column;
            const auto* lower = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(upper) +
                                                                       picture.pitch);
            // A see-through neighbourhood leaves the output as it is.
            if (((upper[0] | upper[1] | lower[0] | lower[1]) >> 24) == 0) continue;
            const std::uint32_t sample = between(between(upper[0], upper[1], across), between(lower[0], lower[1], across), down);
            row[x] = blended(tinted(sample, tint), row[x], fade);
        }
    }
}

void blendPicture(const SDL_Surface& picture, int partX, int partY, int partWidth, int partHeight, int targetX,
                  int targetY, SDL_Surface& target, Colour3 colour, std::uint8_t opacity) {
    if (opacity == 0) return;
    const int firstX = std::max(0, -targetX), lastX = std::min(partWidth, target.w - targetX);
    const int firstY = std::max(0, -targetY), lastY = std::min(partHeight, target.h - targetY);
    const std::uint32_t tint = std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
    const std::uint32_t fade = opacity;
    for (int y = firstY; y < lastY; ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(picture.pixels) +
                                                                    (partY + y) * picture.pitch) + partX;
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target.pixels) +
                                                     (targetY + y) * target.pitch) + targetX;
        if ((tint & white) == white) {
            for (int x = firstX; x < lastX; ++x) row[x] = blended(source[x], row[x], fade);
        } else {
            for (int x = firstX; x < lastX; ++x) row[x] = blended(tinted(source[x], tint), row[x], fade);
        }
    }
}

}  // namespace engine
