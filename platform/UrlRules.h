#pragma once

#include <functional>
#include <string>

namespace platform {

/// What a front end does with an address the game asks to open.
enum class UrlHandling {
    /// A web address: handed to the front end's opener.
    open,
    /// A store address: no store program is at hand, so it is only logged.
    logOnly,
    /// Any other scheme, or an address with spaces or control characters: not opened (logged).
    refuse,
};

/// How `url` is handled: "http://" and "https://" are opened, "market://" is logged.
UrlHandling urlHandlingFor(const std::string& url);

/// A front end's way of opening a web address.
struct UrlOpening {
    /// Where the address opens, for the log ("with xdg-open", "in a new tab").
    std::string how;
    /// Where no store is, for the log ("on this desktop", "in this browser").
    std::string where;
    /// Opens a web address; never waits for it.
    std::function<void(const std::string&)> open;
};

/// The game's URL opener over `opening`: web addresses are opened, store addresses are logged,
/// the rest refused; a store address or a refusal is a warning.
void openByUrlRules(const std::string& url, const UrlOpening& opening);

}  // namespace platform
