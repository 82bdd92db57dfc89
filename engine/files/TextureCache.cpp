/*
 * Gives out one shared texture per full path: a name is resolved through the build's record or
 * else the search paths, looked up among the loaded textures, and read only if it is not there. A
 * failed read is logged once per message and not stored, so the next request for that name tries
 * the file again.
 */
#include "engine/files/TextureCache.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PackPictures.h"

namespace engine {
namespace {

void logOnce(const std::string& message) {
    static std::set<std::string> logged;
    if (logged.insert(message).second) logWarning("%s", message.c_str());
}

std::shared_ptr<Texture> textureOf(const std::string& fullPath, std::optional<Size> size) {
    if (!size) return nullptr;
    auto texture = std::make_shared<Texture>();
    texture->path = fullPath;
    texture->size = *size;
    return texture;
}

}  // namespace

std::shared_ptr<Texture> TextureCache::readPngPicture(const std::string& fullPath) {
    return textureOf(fullPath, PackPictures::trustedSize(fullPath));
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& name) {
    // A picture the build recorded is found without a file status call for each search folder.
    std::optional<PackPicture> recorded = PackPictures::find(name);
    return addFoundImage(name, recorded ? &*recorded : nullptr);
}

// Calls itself at most once more, because the second call passes null for `recorded` and the retry
// needs a record.
std::shared_ptr<Texture> TextureCache::addFoundImage(const std::string& name, const PackPicture* recorded) {
    std::string fullPath = recorded ? recorded->fullPath : fileUtils().fullPathFor(name);
    if (fullPath.empty()) {
        logOnce("picture not found: " + name);
        return nullptr;
    }
    // The key is the full path, not the name, so two names that lead to one file share a texture.
    if (auto cached = textures_.find(fullPath); cached != textures_.end()) return cached->second;
    std::shared_ptr<Texture> texture = loader_ ? loader_(fullPath) : readPngPicture(fullPath);
    // Removed since the build recorded it: looked for as any other name.
    if (!texture && recorded && !FileUtils::fileExists(fullPath)) return addFoundImage(name, nullptr);
    if (!texture) {
        logOnce("picture cannot be read: " + name);
        return nullptr;
    }
    // Stored before the preparer runs, so a request for the same picture from inside it finds this
    // texture.
    textures_[fullPath] = texture;
    if (preparer_) preparer_(texture);
    return texture;
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 means that only the map's own pointer is left.
    std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

TextureCache& textureCache() {
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static TextureCache* cache = new TextureCache;
    return *cache;
}

}  // namespace engine
