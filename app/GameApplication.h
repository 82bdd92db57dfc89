#pragma once

#include <memory>

#include "engine/platform/Application.h"

/// The start hook: logs one line and makes the game's application object, for a front end to launch.
std::unique_ptr<engine::Application> makeGameApplication();
