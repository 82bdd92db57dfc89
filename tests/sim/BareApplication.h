#pragma once

#include <memory>

#include "engine/platform/Application.h"

namespace sim::test {

/// An application that only sets the engine up as the game does and runs no scene, so that the
/// runner's tests see nothing but what their own screen does.
std::unique_ptr<engine::Application> makeBareApplication();

}  // namespace sim::test
