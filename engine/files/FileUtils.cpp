#include "engine/files/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>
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

std::optional<std::string> FileUtils::readFile(const std::string& path) {
    if (!isRegularFile(path)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) return std::nullopt;
    return content.str();
}

bool FileUtils::fileExists(const std::string& path) { return isRegularFile(path); }

FileUtils& fileUtils() {
    static FileUtils* files = new FileUtils;
    return *files;
}

}  // namespace engine
