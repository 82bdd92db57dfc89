/*
 * Opens an SDL window with its renderer and draws each frame in two layers, the scene first and
 * the host's cards over it. Showing a frame and saving a screenshot share that drawing step: one
 * then presents the buffer, the other reads it back for the PNG. Size requests come in pixels and
 * are converted to window units before they reach SDL.
 */
#include "desktop/GameWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "desktop/HostCards.h"
#include "platform/ScreenSize.h"

namespace desktop {

std::unique_ptr<GameWindow> GameWindow::open(int width, int height, std::string& problem) {
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE);
    if (!window) {
        problem = std::string("the window cannot be opened: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    // A display without accelerated drawing still gets the game, drawn by SDL's software renderer.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        problem = std::string("the window cannot be drawn on: ") + SDL_GetError();
        // No GameWindow owns the window yet, so it is released here, after the error text is
        // copied, since later SDL calls may replace it.
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return std::unique_ptr<GameWindow>(new GameWindow(window, renderer));
}

GameWindow::GameWindow(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {
    sceneRenderer_.emplace(renderer_);
    overlay_.emplace(renderer_);
}

GameWindow::~GameWindow() {
    // Members are destroyed only after this body, when the renderer is already gone, so both
    // holders of its textures are emptied first.
    overlay_.reset();
    sceneRenderer_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

engine::Size GameWindow::windowUnits() const { return platform::windowUnitsOf(window_); }

engine::Size GameWindow::outputPixels() const { return platform::outputPixelsOf(renderer_); }

bool GameWindow::isShown() const {
    Uint32 flags = SDL_GetWindowFlags(window_);
    return (flags & SDL_WINDOW_SHOWN) && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

void GameWindow::resize(int widthPixels, int heightPixels) {
    engine::Size units = windowUnits();
    engine::Size pixels = outputPixels();
    // Window units differ from pixels on high-density screens.
    float unitsPerPixel = pixels.width > 0 ? units.width / pixels.width : 1;
    // With 960 units showing 1920 pixels the factor is 0.5, so a request for 1280 pixels sets 640
    // units.
    SDL_SetWindowSize(window_, static_cast<int>(std::lround(widthPixels * unitsPerPixel)),
                      static_cast<int>(std::lround(heightPixels * unitsPerPixel)));
}

bool GameWindow::shrinkWithin(int maximumSide) {
    engine::Size pixels = outputPixels();
    float side = static_cast<float>(maximumSide);
    if (pixels.width <= side && pixels.height <= side) return false;
    // Each side is capped alone, so proportions can change: 5000 x 3000 with a limit of 4096 asks
    // for 4096 x 3000.
    resize(static_cast<int>(std::min(pixels.width, side)), static_cast<int>(std::min(pixels.height, side)));
    return true;
}

void GameWindow::drawFrame(const HostCards& cards) {
    sceneRenderer_->draw();
    overlay_->draw(cards);
}

void GameWindow::present(const HostCards& cards) {
    drawFrame(cards);
    SDL_RenderPresent(renderer_);
}

void GameWindow::completeCaptures() { sceneRenderer_->completePendingCaptures(); }

bool GameWindow::saveScreenshot(const std::string& path, const HostCards& cards) {
    // Read back before presenting: after a present the renderer's buffer is undefined.
    drawFrame(cards);
    return sceneRenderer_->savePng(path);
}

}  // namespace desktop
