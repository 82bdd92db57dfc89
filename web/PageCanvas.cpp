/*
 * Owns the window and renderer through loss and return: `release` frees both and keeps the size,
 * and `remake` builds them again from that size and the title and flags read at construction.
 */
#include "web/PageCanvas.h"

namespace web {

PageCanvas::PageCanvas(SDL_Window* window, SDL_Renderer* renderer)
    : window_(window), renderer_(renderer), title_(SDL_GetWindowTitle(window)), windowFlags_(SDL_GetWindowFlags(window)) {}

PageCanvas::~PageCanvas() { release(); }

void PageCanvas::release() {
    // The renderer goes before the window it draws to. Nulling both pointers lets the destructor
    // call this again after a loss.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (!window_) return;
    SDL_GetWindowSize(window_, &releasedSize_.first, &releasedSize_.second);
    SDL_DestroyWindow(window_);
    window_ = nullptr;
}

bool PageCanvas::remake() {
    if (renderer_) return true;
    // A window left from an attempt whose renderer failed is reused.
    if (!window_) {
        window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, releasedSize_.first,
                                   releasedSize_.second, windowFlags_);
    }
    renderer_ = window_ ? makeRenderer(window_) : nullptr;
    return renderer_ != nullptr;
}

SDL_Renderer* PageCanvas::makeRenderer(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    // Without WebGL the game is still drawn, by SDL's software renderer onto the canvas.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}

}  // namespace web
