// Prints the width, height and number of distinct colours of a PNG file: "960 640 1234".
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <unordered_set>

int main(int argumentCount, char** arguments) {
    // Wrong usage returns 2 and a picture that fails to load or convert returns 1, so a calling
    // script can tell them apart.
    if (argumentCount != 2) {
        std::fprintf(stderr, "usage: png_facts FILE.png\n");
        return 2;
    }
    SDL_Surface* loaded = IMG_Load(arguments[1]);
    if (!loaded) {
        std::fprintf(stderr, "png_facts: %s cannot be read: %s\n", arguments[1], IMG_GetError());
        return 1;
    }
    // One fixed format of four bytes a pixel lets each pixel be compared as a single Uint32. Alpha
    // is part of that value, so equal colours with different alpha count as two.
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!picture) return 1;
    std::unordered_set<Uint32> colours;
    for (int y = 0; y < picture->h; ++y) {
        // The pitch is in bytes and can exceed w * 4 because of padding, so rows are stepped in
        // bytes before the cast.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < picture->w; ++x) colours.insert(row[x]);
    }
    std::printf("%d %d %zu\n", picture->w, picture->h, colours.size());
    SDL_FreeSurface(picture);
    return 0;
}
