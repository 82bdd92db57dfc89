/*
 * Samples the left and right pixel columns of the drawn frame at intervals and averages each into
 * bands. A result goes to the caller only when it differs from the last one reported, which is
 * kept between calls.
 */
#include "web/EdgeColours.h"

#include <vector>

namespace web {

std::optional<EdgeColours::Bands> EdgeColours::changedAfterDraw(SDL_Renderer* renderer) {
    // The count starts at 0, so the first call samples; the next 29 return here. It is reset
    // before anything can fail, so a failed read waits a full interval too.
    if (framesUntilSample_-- > 0) return std::nullopt;
    framesUntilSample_ = framesBetweenSamples - 1;
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0 || width <= 0 || height <= 0) return std::nullopt;
    Bands bands{};
    if (!readColumn(renderer, 0, height, bands.data())) return std::nullopt;
    if (!readColumn(renderer, width - 1, height, bands.data() + bandCount * 3)) return std::nullopt;
    if (reported_ == bands) return std::nullopt;
    reported_ = bands;
    return bands;
}

// The mean colour of each band of the column at `x`, into bandCount red, green, blue triples.
bool EdgeColours::readColumn(SDL_Renderer* renderer, int x, int height, std::uint8_t* bands) {
    int top = static_cast<int>(height * sampledFrom);
    int rows = height - top;
    // With fewer rows than bands, some band would be empty and its mean would divide by zero.
    if (rows < bandCount) return false;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rows) * 4);
    SDL_Rect column{x, top, 1, rows};
    if (SDL_RenderReadPixels(renderer, &column, SDL_PIXELFORMAT_RGBA32, pixels.data(), 4) != 0) return false;
    for (int band = 0; band < bandCount; ++band) {
        // Multiplying before dividing spreads the remainder: 90 rows give bands 0-10, 11-21 and so
        // on, the last ending exactly at 90.
        int first = rows * band / bandCount;
        int end = rows * (band + 1) / bandCount;
        for (int channel = 0; channel < 3; ++channel) {
            unsigned long sum = 0;
            for (int row = first; row < end; ++row) sum += pixels[static_cast<std::size_t>(row) * 4 + channel];
            bands[band * 3 + channel] = static_cast<std::uint8_t>(sum / static_cast<unsigned long>(end - first));
        }
    }
    return true;
}

}  // namespace web
