#include "engine/files/TextureCache.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <set>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PackPictures.h"
#include "engine/files/PictureChecks.h"
#include "engine/files/PngCheck.h"

namespace engine {
namespace {

void logOnce(const std::string& message) {
    static std::set<std::string> logged;
    if (logged.insert(message).second) logWarning("%s", message.c_str());
}

/// How long a file must have been left alone before its version is trusted (nanoseconds).
constexpr std::int64_t settlingNanoseconds = 2'000'000'000;

bool isSettled(const FileVersion& version) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::int64_t nowNanoseconds = std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
    return version.modifiedNanoseconds < nowNanoseconds - settlingNanoseconds;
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

std::optional<Size> checkedSizeOf(const std::string& bytes) {
    ++wholeChecks;
    return checkedPngSize(bytes);
}

std::optional<Size> checkedSizeOfFile(const std::string& fullPath) {
    std::optional<std::string> bytes = FileUtils::readFile(fullPath);
    return bytes ? checkedSizeOf(*bytes) : std::nullopt;
}

/// Pack files are the game's own, shipped with it: checking one whole at every scene change (the
/// cache is emptied then) costs more than the rest of the change. A pack file's size is the one
/// this process found for the same version of it; else the build's record, while the bytes are
/// those it recorded; else what the whole check finds.
std::optional<Size> trustedSizeOfPackFile(const std::string& fullPath, const RecordedCheck* record) {
    std::optional<FileVersion> version = FileUtils::versionOf(fullPath);
    if (!version) return std::nullopt;
    auto& checked = checkedPackFiles();
    if (auto found = checked.find(fullPath); found != checked.end() && found->second.version == *version) {
        return found->second.size;
    }
    FileVersion versionRead;
    std::optional<std::string> bytes = FileUtils::readFile(fullPath, &versionRead);
    if (!bytes) return std::nullopt;
    // Reading and summing the file costs a tenth of inflating it to check it.
    bool recorded = record && bytes->size() == record->bytes && checksumOf(*bytes) == record->checksum;
    std::optional<Size> size = recorded ? std::optional(record->size) : checkedSizeOf(*bytes);
    // File times have the kernel's coarse resolution: a rewrite of the same length moments after
    // the check could keep them, so only a file that has settled is trusted by its version.
    bool settled = isSettled(*version) && versionRead == *version;
    if (size && settled) checked[fullPath] = CheckedFile{*version, *size};
    return size;
}

std::shared_ptr<Texture> textureOf(const std::string& fullPath, std::optional<Size> size) {
    if (!size) return nullptr;
    auto texture = std::make_shared<Texture>();
    texture->path = fullPath;
    texture->size = *size;
    return texture;
}

}  // namespace

void TextureCache::forgetCheckedFiles() {
    forgetCheckedVersions();
    PackPictures::forget();
}

void TextureCache::forgetCheckedVersions() { checkedPackFiles().clear(); }

std::uint64_t TextureCache::wholeChecksMade() { return wholeChecks; }

std::shared_ptr<Texture> TextureCache::readPngPicture(const std::string& fullPath) {
    std::optional<std::string> packPath = PackPictures::packPathOf(fullPath);
    if (!packPath) return textureOf(fullPath, checkedSizeOfFile(fullPath));
    return textureOf(fullPath, trustedSizeOfPackFile(fullPath, PackPictures::recordOf(*packPath)));
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& name) {
    // A picture the build recorded is found without a file status call for each search folder.
    std::optional<PackPicture> recorded = PackPictures::find(name);
    return addFoundImage(name, recorded ? &*recorded : nullptr);
}

std::shared_ptr<Texture> TextureCache::addFoundImage(const std::string& name, const PackPicture* recorded) {
    std::string fullPath = recorded ? recorded->fullPath : fileUtils().fullPathFor(name);
    if (fullPath.empty()) {
        logOnce("picture not found: " + name);
        return nullptr;
    }
    if (auto cached = textures_.find(fullPath); cached != textures_.end()) return cached->second;
    std::shared_ptr<Texture> texture;
    if (loader_) {
        texture = loader_(fullPath);
    } else {
        texture = recorded ? textureOf(fullPath, trustedSizeOfPackFile(fullPath, &recorded->check)) : readPngPicture(fullPath);
    }
    // Removed since the build recorded it: looked for as any other name.
    if (!texture && recorded && !FileUtils::fileExists(fullPath)) return addFoundImage(name, nullptr);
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
