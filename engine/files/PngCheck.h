#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/Geometry.h"

namespace engine {

/// The largest picture side the engine takes (pixels); a larger picture is refused as unreadable.
inline constexpr std::uint32_t maximumPictureSide = 4096;

/// The picture size (pixels) of a PNG file whose bytes hold what its header promises: whole chunks
/// with correct checksums, a valid header of at most `largestSide` a side, and pixel data
/// that inflates to exactly the rows of that size, each with a valid filter. Nothing otherwise, so
/// that a header claiming a huge picture over a few bytes is never trusted. `largestSide` is the
/// engine's own limit unless the picture is written for people only (a screenshot of a larger screen).
std::optional<Size> checkedPngSize(std::string_view bytes, std::uint32_t largestSide = maximumPictureSide);

}  // namespace engine
