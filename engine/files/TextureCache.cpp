#include "engine/files/TextureCache.h"

#include <optional>
#include <set>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PngCheck.h"

namespace engine {
namespace {

void logOnce(const std::string& message) {
    static std::set<std::string> logged;
    if (logged.insert(message).second) logWarning("%s", message.c_str());
}

}  // namespace

std::shared_ptr<Texture> TextureCache::readPngPicture(const std::string& fullPath) {
    std::optional<std::string> bytes = FileUtils::readFile(fullPath);
    std::optional<Size> size = bytes ? checkedPngSize(*bytes) : std::nullopt;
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
