#pragma once

#include <string>

namespace desktop {

/// What the desktop does with an address the game asks to open.
enum class UrlHandling {
    /// A web address: handed to the desktop's opener.
    open,
    /// A store address: no desktop program handles it, so it is only logged.
    logOnly,
    /// Any other scheme, or an address with spaces or control characters: not opened (logged).
    refuse,
};

/// How `url` is handled: "http://" and "https://" are opened, "market://" is logged.
UrlHandling urlHandlingFor(const std::string& url);

/// The game's URL opener on the desktop: runs `xdg-open URL` as a separate process (an argument
/// vector, never a shell) for web addresses, logs store addresses, refuses the rest. Never waits
/// for the browser.
void openUrlOnDesktop(const std::string& url);

}  // namespace desktop
