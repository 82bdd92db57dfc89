/*
 * Reads window and renderer sizes from SDL as floats; the zeros set beforehand are the result if
 * SDL writes nothing.
 */
#include "platform/ScreenSize.h"

namespace platform {

engine::Size windowUnitsOf(SDL_Window* window) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

engine::Size outputPixelsOf(SDL_Renderer* renderer) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

}  // namespace platform
