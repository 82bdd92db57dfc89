/*
 * Sorts an address by its characters and its scheme, then opens, logs or refuses it. The sorting
 * has no side effects, and the front end's opener is called for web addresses only.
 */
#include "platform/UrlRules.h"

#include <algorithm>
#include <string_view>

#include "engine/base/Log.h"

namespace platform {
namespace {

bool startsWith(const std::string& text, std::string_view start) { return text.compare(0, start.size(), start) == 0; }

// Spaces and control characters never belong in an address; they would only smuggle words into
// the opener's own handling.
bool hasOnlyAddressCharacters(const std::string& url) {
    return std::all_of(url.begin(), url.end(), [](char character) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test below;
        // unsigned, they pass.
        auto byte = static_cast<unsigned char>(character);
        return byte > ' ' && byte != 0x7F;
    });
}

}  // namespace

UrlHandling urlHandlingFor(const std::string& url) {
    // An empty address passes this check and is refused at the end, matching no scheme.
    if (!hasOnlyAddressCharacters(url)) return UrlHandling::refuse;
    if (startsWith(url, "http://") || startsWith(url, "https://")) return UrlHandling::open;
    if (startsWith(url, "market://")) return UrlHandling::logOnly;
    return UrlHandling::refuse;
}

void openByUrlRules(const std::string& url, const UrlOpening& opening) {
    switch (urlHandlingFor(url)) {
        case UrlHandling::open:
            engine::log("opening %s %s", url.c_str(), opening.how.c_str());
            opening.open(url);
            return;
        case UrlHandling::logOnly:
            engine::logWarning("no store %s: %s not opened", opening.where.c_str(), url.c_str());
            return;
        case UrlHandling::refuse:
            engine::logWarning("address not opened (only http, https and market addresses are): %s", url.c_str());
            return;
    }
}

}  // namespace platform
