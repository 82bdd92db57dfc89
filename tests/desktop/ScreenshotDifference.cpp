// Compares a screenshot with a small kept reference: the screenshot is shrunk to the reference's
// size by averaging blocks of pixels, and the mean difference of the colour channels (0-255) is
// printed as "difference 6.2". So a broken render stands out while a refined drawing passes.
//   screenshot_difference SHOT.png REFERENCE.png
//   screenshot_difference --shrink SHOT.png NEW_REFERENCE.png WIDTH HEIGHT   (writes a reference)
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The size of the difference does not affect the exit code: a comparison that works ends with 0
// and the caller has to judge the printed number. 1 stands for an unreadable picture, a bad size
// or a failed write, 2 for a wrong number of arguments.
constexpr int exitProblems = 1;
constexpr int exitUsage = 2;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface load(const char* path) {
    Surface loaded(IMG_Load(path));
    if (!loaded) {
        std::fprintf(stderr, "screenshot_difference: %s cannot be read: %s\n", path, IMG_GetError());
        return nullptr;
    }
    // Both pictures get one four-byte layout here, whatever the file held, because pixelAt steps 4
    // bytes per pixel. A failed conversion gives an empty Surface, so callers have one null check
    // for both failures.
    return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ABGR8888, 0));
}

// Rows are stepped by pitch, which counts bytes and may be larger than 4 times the width. The
// coordinates are not checked, and the picture must have four bytes per pixel, as load and shrink
// produce.
const Uint8* pixelAt(const SDL_Surface* picture, int x, int y) {
    return static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * 4;
}

Surface shrink(const SDL_Surface* picture, int width, int height) {
    Surface shrunk(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888));
    if (!shrunk) return nullptr;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Multiplying before dividing makes neighbouring blocks meet without gap or overlap:
            // from 960 to 100 columns, column 0 takes 0 to 8 and column 1 takes 9 to 18. The max
            // keeps at least one source pixel when the target is larger than the picture, so count
            // below is not 0.
            const int fromX = x * picture->w / width, toX = std::max(fromX + 1, (x + 1) * picture->w / width);
            const int fromY = y * picture->h / height, toY = std::max(fromY + 1, (y + 1) * picture->h / height);
            long sums[3] = {0, 0, 0};
            for (int sourceY = fromY; sourceY < toY; ++sourceY)
                for (int sourceX = fromX; sourceX < toX; ++sourceX)
                    for (int channel = 0; channel < 3; ++channel) sums[channel] += pixelAt(picture, sourceX, sourceY)[channel];
            const long count = long(toX - fromX) * (toY - fromY);
            auto* out = static_cast<Uint8*>(shrunk->pixels) + y * shrunk->pitch + x * 4;
            // The integer division drops the fraction, so values 10 and 13 average to 11.
            // References written by --shrink and screenshots compared later pass through the same
            // rounding.
            for (int channel = 0; channel < 3; ++channel) out[channel] = Uint8(sums[channel] / count);
            // The source's alpha is ignored and the result made opaque, so a saved reference has
            // no see-through pixels.
            out[3] = 255;
        }
    }
    return shrunk;
}

}  // namespace

int main(int argumentCount, char** arguments) {
    // This form has to be recognised first, since the check for exactly two file arguments below
    // would turn it away.
    if (argumentCount == 6 && std::string(arguments[1]) == "--shrink") {
        Surface shot = load(arguments[2]);
        // atoi gives 0 for text that is not a number, which the test for sizes of 0 or less then
        // catches.
        const int width = std::atoi(arguments[4]), height = std::atoi(arguments[5]);
        if (!shot || width <= 0 || height <= 0) return exitProblems;
        Surface shrunk = shrink(shot.get(), width, height);
        return shrunk && IMG_SavePNG(shrunk.get(), arguments[3]) == 0 ? 0 : exitProblems;
    }
    if (argumentCount != 3) {
        std::fprintf(stderr, "usage: screenshot_difference SHOT.png REFERENCE.png\n"
                             "       screenshot_difference --shrink SHOT.png NEW_REFERENCE.png WIDTH HEIGHT\n");
        return exitUsage;
    }
    Surface shot = load(arguments[1]);
    Surface reference = load(arguments[2]);
    if (!shot || !reference) return exitProblems;
    // The reference sets the size, so both pictures can be read with the same x and y. A
    // screenshot of another shape is squeezed to fit and not reported.
    Surface shrunk = shrink(shot.get(), reference->w, reference->h);
    if (!shrunk) return exitProblems;
    double total = 0;
    for (int y = 0; y < reference->h; ++y)
        for (int x = 0; x < reference->w; ++x)
            for (int channel = 0; channel < 3; ++channel)
                total += std::abs(int(pixelAt(shrunk.get(), x, y)[channel]) - int(pixelAt(reference.get(), x, y)[channel]));
    // The mean runs over channels, not pixels: in a 10 by 10 reference, one channel of one pixel
    // off by 30 gives 30 / 300 = 0.1. Starting with 3.0 keeps the product and the division in
    // floating point.
    std::printf("difference %.1f\n", total / (3.0 * reference->w * reference->h));
    return 0;
}
