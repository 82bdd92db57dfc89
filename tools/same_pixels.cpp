// Tells whether two picture files decode to the same pixels, as the game decodes them (SDL_image,
// converted to the renderer's 32-bit format): the same size and every pixel's four channels equal,
// the colour under a fully transparent pixel included, since scaling blends neighbouring pixels.
//   same_pixels FIRST SECOND
// Status 0: the same pixels; 1: they differ (the first difference is printed); 2: a file cannot be
// decoded or the arguments are wrong.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int exitSame = 0;
constexpr int exitDifferent = 1;
constexpr int exitUnusable = 2;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface decode(const char* path) {
    Surface loaded(IMG_Load(path));
    if (!loaded) return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

std::uint32_t pixelAt(const SDL_Surface* picture, int x, int y) {
    std::uint32_t pixel;
    std::memcpy(&pixel, static_cast<const std::uint8_t*>(picture->pixels) + y * picture->pitch + x * 4, sizeof pixel);
    return pixel;
}

int compare(const char* firstPath, const SDL_Surface* first, const char* secondPath, const SDL_Surface* second) {
    if (first->w != second->w || first->h != second->h) {
        std::printf("%s is %d x %d, %s is %d x %d\n", firstPath, first->w, first->h, secondPath, second->w, second->h);
        return exitDifferent;
    }
    for (int y = 0; y < first->h; ++y) {
        for (int x = 0; x < first->w; ++x) {
            const std::uint32_t firstPixel = pixelAt(first, x, y), secondPixel = pixelAt(second, x, y);
            if (firstPixel != secondPixel) {
                std::printf("the pixel at %d, %d is %08x (ARGB) in %s and %08x in %s\n", x, y, unsigned(firstPixel), firstPath,
                            unsigned(secondPixel), secondPath);
                return exitDifferent;
            }
        }
    }
    return exitSame;
}

}  // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount != 3) {
        std::fprintf(stderr, "usage: same_pixels FIRST SECOND\n");
        return exitUnusable;
    }
    Surface first = decode(arguments[1]);
    if (!first) {
        std::fprintf(stderr, "same_pixels: %s cannot be decoded: %s\n", arguments[1], IMG_GetError());
        return exitUnusable;
    }
    Surface second = decode(arguments[2]);
    if (!second) {
        std::fprintf(stderr, "same_pixels: %s cannot be decoded: %s\n", arguments[2], IMG_GetError());
        return exitUnusable;
    }
    return compare(arguments[1], first.get(), arguments[2], second.get());
}
