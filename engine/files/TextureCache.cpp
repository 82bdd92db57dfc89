#include "engine/files/TextureCache.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PictureChecks.h"
#include "engine/files/PngCheck.h"

namespace engine {
namespace {

void logOnce(const std::string& message) {
    static std::set<std::string> logged;
    if (logged.insert(message).second) logWarning("%s", message.c_str());
}

/// What identifies one version of a file: a rewrite changes its size, times or inode.
struct FileVersion {
    std::uint64_t inode = 0;
    std::int64_t bytes = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;
    bool operator==(const FileVersion&) const = default;
};

std::optional<FileVersion> versionOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    auto nanoseconds = [](const timespec& time) { return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; };
    return FileVersion{static_cast<std::uint64_t>(status.st_ino), static_cast<std::int64_t>(status.st_size),
                       nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

/// The absolute, normalised form of a path, ending in '/' for a folder.
std::string absoluteForm(const std::string& path, bool folder) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return "";
    std::string form = absolute.lexically_normal().string();
    if (folder && (form.empty() || form.back() != '/')) form.push_back('/');
    return form;
}

/// How long a file must have been left alone before its version is trusted (nanoseconds).
constexpr std::int64_t settlingNanoseconds = 2'000'000'000;

bool isSettled(const FileVersion& version) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::int64_t nowNanoseconds = std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
    return version.modifiedNanoseconds < nowNanoseconds - settlingNanoseconds;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

/// The absolute forms of the pack's root and of the writable folder, made again only when either
/// folder is set anew: every picture read compares its path with them.
struct Folders {
    std::string rootAsSet, writableAsSet;
    std::string root, writable;
};

const Folders& currentFolders() {
    static auto* folders = new Folders;
    const FileUtils& files = fileUtils();
    if (folders->rootAsSet != files.root() || folders->writableAsSet != files.writablePath() || folders->root.empty()) {
        folders->rootAsSet = files.root();
        folders->writableAsSet = files.writablePath();
        folders->root = absoluteForm(files.root(), true);
        folders->writable = absoluteForm(files.writablePath(), true);
    }
    return *folders;
}

/// Pack files are the game's own, shipped with it: checking one whole at every scene change (the
/// cache is emptied then) costs more than the rest of the change. Files the game or the host write
/// are outside input and always checked. The path from the pack's root of a pack file; nothing for
/// any other.
std::optional<std::string> packPathOf(const std::string& fullPath) {
    const Folders& folders = currentFolders();
    std::string file = absoluteForm(fullPath, false);
    if (file.empty() || folders.root.empty() || folders.writable.empty()) return std::nullopt;
    if (!startsWith(file, folders.root) || startsWith(file, folders.writable)) return std::nullopt;
    return file.substr(folders.root.size());
}

struct CheckedFile {
    FileVersion version;
    Size size;
};

std::map<std::string, CheckedFile>& checkedPackFiles() {
    static auto* checked = new std::map<std::string, CheckedFile>;
    return *checked;
}

std::uint64_t wholeChecks = 0;

std::optional<Size> checkedSizeOfFile(const std::string& fullPath) {
    ++wholeChecks;
    std::optional<std::string> bytes = FileUtils::readFile(fullPath);
    return bytes ? checkedPngSize(*bytes) : std::nullopt;
}

/// The build's record of the pack's checked pictures, read once for each pack root.
struct PackRecord {
    std::optional<std::string> root;
    std::map<std::string, RecordedCheck> checks;
};

PackRecord& packRecord() {
    static auto* record = new PackRecord;
    return *record;
}

const std::map<std::string, RecordedCheck>& recordedChecks() {
    PackRecord& record = packRecord();
    const std::string& root = currentFolders().root;
    if (record.root != root) {
        std::optional<std::string> text = FileUtils::readFile(root + pictureChecksFile);
        record.checks = text ? parsePictureChecks(*text) : std::map<std::string, RecordedCheck>{};
        record.root = root;
    }
    return record.checks;
}

/// A pack file's size as the build recorded it, when its bytes are still those it checked.
std::optional<Size> recordedSizeOf(const std::string& fullPath, const std::string& packPath) {
    const auto& records = recordedChecks();
    if (records.empty()) return std::nullopt;
    auto record = records.find(packPath);
    if (record == records.end()) return std::nullopt;
    std::optional<std::string> bytes = FileUtils::readFile(fullPath);
    if (!bytes || bytes->size() != record->second.bytes || checksumOf(*bytes) != record->second.checksum) {
        return std::nullopt;
    }
    return record->second.size;
}

std::optional<Size> trustedSizeOfPackFile(const std::string& fullPath, const std::string& packPath) {
    std::optional<FileVersion> version = versionOf(fullPath);
    if (!version) return std::nullopt;
    auto& checked = checkedPackFiles();
    if (auto found = checked.find(fullPath); found != checked.end() && found->second.version == *version) {
        return found->second.size;
    }
    // Reading and summing the file costs a tenth of inflating it to check it.
    std::optional<Size> size = recordedSizeOf(fullPath, packPath);
    if (!size) size = checkedSizeOfFile(fullPath);
    // File times have the kernel's coarse resolution: a rewrite of the same length moments after
    // the check could keep them, so only a file that has settled is trusted by its version.
    bool settled = isSettled(*version) && versionOf(fullPath) == version;
    if (size && settled) checked[fullPath] = CheckedFile{*version, *size};
    return size;
}

}  // namespace

void TextureCache::forgetCheckedFiles() {
    forgetCheckedVersions();
    packRecord() = PackRecord{};
}

void TextureCache::forgetCheckedVersions() { checkedPackFiles().clear(); }

std::uint64_t TextureCache::wholeChecksMade() { return wholeChecks; }

std::shared_ptr<Texture> TextureCache::readPngPicture(const std::string& fullPath) {
    std::optional<std::string> packPath = packPathOf(fullPath);
    std::optional<Size> size = packPath ? trustedSizeOfPackFile(fullPath, *packPath) : checkedSizeOfFile(fullPath);
    if (!size) return nullptr;
    auto texture = std::make_shared<Texture>();
    texture->path = fullPath;
    texture->size = *size;
    return texture;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& name) {
    std::string fullPath = fileUtils().fullPathFor(name);
    if (fullPath.empty()) {
        logOnce("picture not found: " + name);
        return nullptr;
    }
    if (auto cached = textures_.find(fullPath); cached != textures_.end()) return cached->second;
    std::shared_ptr<Texture> texture = loader_ ? loader_(fullPath) : readPngPicture(fullPath);
    if (!texture) {
        logOnce("picture cannot be read: " + name);
        return nullptr;
    }
    textures_[fullPath] = texture;
    if (preparer_) preparer_(texture);
    return texture;
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

TextureCache& textureCache() {
    static TextureCache* cache = new TextureCache;
    return *cache;
}

}  // namespace engine
