#include "engine/files/FileUtils.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {
namespace {

bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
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
std::optional<std::string> FileUtils::readFile(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    struct stat status {};
    if (::fstat(::fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    std::string content;
    content.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[64 * 1024];
    // Read to the end whatever the length said: the file may have grown since.
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) content.append(buffer, count);
    if (std::ferror(file.get())) return std::nullopt;
    return content;
}

bool FileUtils::fileExists(const std::string& path) { return isRegularFile(path); }

FileUtils& fileUtils() {
    static FileUtils* files = new FileUtils;
    return *files;
}

}  // namespace engine
