#pragma once

#include <SDL.h>

#include "engine/base/Geometry.h"

namespace platform {

/// The window's size in its own units (what mouse positions are measured in).
engine::Size windowUnitsOf(SDL_Window* window);
/// The pixels the renderer draws (more than the window's units on a high-density screen).
engine::Size outputPixelsOf(SDL_Renderer* renderer);

}  // namespace platform
