#include "platform/UrlRules.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "engine/base/Log.h"

namespace desktop {
namespace {

constexpr const char* openerProgram = "xdg-open";
constexpr int execFailedStatus = 127;

bool startsWith(const std::string& text, std::string_view start) { return text.compare(0, start.size(), start) == 0; }

// Spaces and control characters never belong in an address; they would only smuggle words into
// the opener's own handling.
bool hasOnlyAddressCharacters(const std::string& url) {
    return std::all_of(url.begin(), url.end(), [](char character) {
        auto byte = static_cast<unsigned char>(character);
        return byte > ' ' && byte != 0x7F;
    });
}

// Forks twice, so that the opener is adopted by init and never left as a zombie of ours. Only
// fork, exec and _exit run in the children: the game has other threads.
void startOpener(const std::string& url) {
    char* arguments[] = {const_cast<char*>(openerProgram), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = fork();
    if (child < 0) {
        engine::logWarning("%s cannot be started for %s: %s", openerProgram, url.c_str(), std::strerror(errno));
        return;
    }
    if (child == 0) {
        pid_t opener = fork();
        if (opener == 0) {
            execvp(openerProgram, arguments);
            _exit(execFailedStatus);
        }
        _exit(opener < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

UrlHandling urlHandlingFor(const std::string& url) {
    if (!hasOnlyAddressCharacters(url)) return UrlHandling::refuse;
    if (startsWith(url, "http://") || startsWith(url, "https://")) return UrlHandling::open;
    if (startsWith(url, "market://")) return UrlHandling::logOnly;
    return UrlHandling::refuse;
}

void openUrlOnDesktop(const std::string& url) {
    switch (urlHandlingFor(url)) {
        case UrlHandling::open:
            engine::log("opening %s with %s", url.c_str(), openerProgram);
            startOpener(url);
            return;
        case UrlHandling::logOnly:
            engine::logWarning("no store on this desktop: %s not opened", url.c_str());
            return;
        case UrlHandling::refuse:
            engine::logWarning("address not opened (only http, https and market addresses are): %s", url.c_str());
            return;
    }
}

}  // namespace desktop
