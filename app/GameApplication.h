#pragma once

#include <memory>

#include "engine/platform/Application.h"

/// The game's application object, for the front ends to launch.
std::unique_ptr<engine::Application> makeGameApplication();
