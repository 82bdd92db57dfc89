#include "desktop/XdgOpen.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"
#include "platform/UrlRules.h"

namespace desktop {
namespace {

constexpr const char* openerProgram = "xdg-open";
constexpr int execFailedStatus = 127;

}  // namespace

// Forks twice, so that the opener is adopted by init and never left as a zombie of ours. Only
// fork, exec and _exit run in the children: the game has other threads.
void startXdgOpen(const std::string& url) {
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

void openUrlOnDesktop(const std::string& url) {
    platform::openByUrlRules(url, {std::string("with ") + openerProgram, "on this desktop", startXdgOpen});
}

}  // namespace desktop
