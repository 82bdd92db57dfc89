/*
 * Builds a surface, a software renderer that draws into it and a scene renderer on top, in that
 * order. The scene renderer's presence is the one sign that all steps worked, and the other
 * methods test it first. After a failure, drawing does nothing, saving returns false and captures
 * are completed as failed.
 */
#include "engine/render/HeadlessCanvas.h"

#include <SDL.h>

#include <optional>

#include "engine/base/Log.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

struct HeadlessCanvas::State {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::optional<SceneRenderer> sceneRenderer;

    ~State() {
        // The scene renderer's textures belong to the renderer: they go first.
        sceneRenderer.reset();
        // The renderer draws into the surface's pixels, so it must go before the surface does.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

HeadlessCanvas::HeadlessCanvas(int widthPixels, int heightPixels) : state_(std::make_unique<State>()) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        logWarning("canvas of %d x %d pixels cannot be made", widthPixels, heightPixels);
        return;
    }
    state_->surface = SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_ARGB8888);
    if (state_->surface) state_->renderer = SDL_CreateSoftwareRenderer(state_->surface);
    // Covers both failures, since the renderer also stays null when there is no surface. Whatever
    // was made is freed by State.
    if (!state_->renderer) {
        logWarning("canvas of %d x %d pixels cannot be made: %s", widthPixels, heightPixels, SDL_GetError());
        return;
    }
    state_->sceneRenderer.emplace(state_->renderer, state_->surface);
}

HeadlessCanvas::~HeadlessCanvas() = default;

bool HeadlessCanvas::isUsable() const { return state_->sceneRenderer.has_value(); }

void HeadlessCanvas::draw() {
    if (isUsable()) state_->sceneRenderer->draw();
}

bool HeadlessCanvas::savePng(const std::string& path) { return isUsable() && state_->sceneRenderer->savePng(path); }

void HeadlessCanvas::completeCaptures() {
    if (isUsable()) {
        state_->sceneRenderer->completePendingCaptures();
        return;
    }
    // Without a picture to write, every capture fails rather than waiting for ever.
    for (const CaptureRequest& capture : takePendingCaptures()) completeCapture(capture, false);
}

}  // namespace engine
