#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace engine::test {

/// Makes every write of this process past `bytes` into a file fail, as a full disk does; root is
/// held to it too, unlike to a folder's permissions.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &savedLimit_);
        savedHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = savedLimit_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &savedLimit_);
        signal(SIGXFSZ, savedHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit savedLimit_{};
    sighandler_t savedHandler_ = SIG_DFL;
};

}  // namespace engine::test
