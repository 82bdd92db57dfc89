#pragma once

#include <functional>
#include <string>

namespace engine {

/// Opens a web address with the platform (a browser, a store page). Without an installed opener the
/// address is only logged.
void openUrl(const std::string& url);

/// Installs the platform's opener (an empty function: none). The desktop starts a browser, the
/// simulator traces the address.
void setUrlOpener(std::function<void(const std::string& url)> opener);

}  // namespace engine
