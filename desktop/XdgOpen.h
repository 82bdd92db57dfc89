#pragma once

#include <string>

namespace desktop {

/// Runs `xdg-open URL` as a separate process (an argument vector, never a shell); never waits for
/// the browser.
void startXdgOpen(const std::string& url);

/// The game's URL opener on the desktop: the address rules over xdg-open.
void openUrlOnDesktop(const std::string& url);

}  // namespace desktop
