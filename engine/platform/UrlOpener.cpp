#include "engine/platform/UrlOpener.h"

#include "engine/base/Log.h"

namespace engine {
namespace {

std::function<void(const std::string&)>& installedOpener() {
    // Never destroyed: a node released at process exit may still open an address.
    static auto* opener = new std::function<void(const std::string&)>;
    return *opener;
}

}  // namespace

void openUrl(const std::string& url) {
    if (!installedOpener()) {
        logWarning("no URL opener installed: %s not opened", url.c_str());
        return;
    }
    // A copy, so that the opener may replace itself.
    std::function<void(const std::string&)> opener = installedOpener();
    opener(url);
}

void setUrlOpener(std::function<void(const std::string& url)> opener) { installedOpener() = std::move(opener); }

}  // namespace engine
