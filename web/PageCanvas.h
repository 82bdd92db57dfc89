#pragma once

#include <SDL.h>

#include <string>
#include <utility>

namespace web {

/// The canvas's SDL window and renderer, one pair for the page, which every game on it draws with.
/// A phone may take the canvas's WebGL context away; SDL 2.26 does not notice, cannot bring its GL
/// renderer back, and freeing that renderer also drops SDL's input handlers on the canvas. So both
/// are freed while the context is lost and made again, as they were, once the browser gives it back.
class PageCanvas {
public:
    /// The canvas of `window` and its `renderer` (made by `makeRenderer`), owned from now on.
    PageCanvas(SDL_Window* window, SDL_Renderer* renderer);
    /// Frees the renderer and the window.
    ~PageCanvas();
    /// Not copyable: it owns SDL objects.
    PageCanvas(const PageCanvas&) = delete;
    /// Not copyable: it owns SDL objects.
    PageCanvas& operator=(const PageCanvas&) = delete;

    /// The window; null while the context is lost.
    SDL_Window* window() const { return window_; }
    /// The renderer; null while the context is lost.
    SDL_Renderer* renderer() const { return renderer_; }
    bool isLost() const { return renderer_ == nullptr; }

    /// The context is lost: frees the renderer and the window. Whatever was made on the renderer
    /// must have been freed before.
    void release();
    /// The context is back: a window made as the one released, at its size, and its renderer;
    /// false, the canvas still lost, when SDL cannot make them (SDL_GetError says why).
    bool remake();

    /// The canvas's renderer: WebGL where the browser has it, else SDL's software renderer.
    static SDL_Renderer* makeRenderer(SDL_Window* window);

private:
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    /// How the window was made, so that it is made again the same way.
    std::string title_;
    Uint32 windowFlags_;
    /// The window's size when it was released (width, height).
    std::pair<int, int> releasedSize_;
};

}  // namespace web
