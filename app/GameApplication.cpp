/*
 * Logs the start, then hands the caller sole ownership of a new AppDelegate.
 */
#include "app/GameApplication.h"

#include "app/AppDelegate.h"
#include "engine/base/Log.h"

std::unique_ptr<engine::Application> makeGameApplication() {
    engine::log("kestrova: starting the application");
    return std::make_unique<AppDelegate>();
}
