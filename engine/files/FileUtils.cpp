#include "engine/files/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {
namespace {

bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

FileVersion versionFrom(const struct stat& status) {
    auto nanoseconds = [](const timespec& time) { return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; };
    return FileVersion{static_cast<std::uint64_t>(status.st_ino), static_cast<std::int64_t>(status.st_size),
                       nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

/// Closes a file descriptor when it goes.
class OpenFile {
public:
    explicit OpenFile(const std::string& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

/// Reads to the end, whatever the length said: the file may have grown since.
bool readToEnd(int descriptor, std::string& content) {
    std::size_t filled = 0;
    for (;;) {
        if (filled == content.size()) content.resize(content.size() + 64 * 1024);
        ssize_t count = ::read(descriptor, content.data() + filled, content.size() - filled);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        filled += static_cast<std::size_t>(count);
    }
    content.resize(filled);
    return true;
}

}  // namespace

void FileUtils::setRoot(std::string folder) { root_ = folder.empty() ? "." : std::move(folder); }

void FileUtils::addSearchPath(const std::string& folder) { searchPaths_.push_back(folder); }

std::string FileUtils::fullPathFor(const std::string& name) const {
    if (name.empty()) return "";
    std::filesystem::path asGiven(name);
    if (asGiven.is_absolute()) return isRegularFile(asGiven) ? name : "";
    std::filesystem::path root(root_);
    if (isRegularFile(root / asGiven)) return (root / asGiven).string();
    for (const std::string& folder : searchPaths_) {
        std::filesystem::path candidate = root / folder / asGiven;
        if (isRegularFile(candidate)) return candidate.string();
    }
    return "";
}

void FileUtils::setWritablePath(std::string folder) {
    if (folder.empty()) folder.assign("./");
    if (folder.back() != '/') folder.push_back('/');
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) logWarning("writable folder %s cannot be created: %s", folder.c_str(), error.message().c_str());
    writablePath_ = std::move(folder);
}

// Read in one go into a string of the file's length: a scene change reads every picture of the
// scene, and a stream copy into a string stream costs more than the reading.
std::optional<std::string> FileUtils::readFile(const std::string& path, FileVersion* versionAfterReading) {
    OpenFile file(path);
    if (file.descriptor() < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(file.descriptor(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    // Room for a byte more than the length: the read that finds the end needs no more room.
    std::string content(static_cast<std::size_t>(status.st_size) + 1, '\0');
    if (!readToEnd(file.descriptor(), content)) return std::nullopt;
    if (versionAfterReading) {
        if (::fstat(file.descriptor(), &status) != 0) return std::nullopt;
        *versionAfterReading = versionFrom(status);
    }
    return content;
}

std::optional<FileVersion> FileUtils::versionOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return versionFrom(status);
}

bool FileUtils::fileExists(const std::string& path) { return isRegularFile(path); }

FileUtils& fileUtils() {
    static FileUtils* files = new FileUtils;
    return *files;
}

}  // namespace engine
