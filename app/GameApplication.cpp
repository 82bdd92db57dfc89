#include "app/GameApplication.h"

#include "app/AppDelegate.h"

std::unique_ptr<engine::Application> makeGameApplication() { return std::make_unique<AppDelegate>(); }
