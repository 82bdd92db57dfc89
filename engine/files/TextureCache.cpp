#include "engine/files/TextureCache.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <set>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace engine {
namespace {

constexpr std::array<unsigned char, 8> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, chunk length and type, then width and height as big-endian 32-bit numbers.
constexpr std::size_t pngHeaderLength = 24;

std::uint32_t bigEndian32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

void logOnce(const std::string& message) {
    static std::set<std::string> logged;
    if (logged.insert(message).second) log("%s", message.c_str());
}

}  // namespace

std::shared_ptr<Texture> TextureCache::readPngHeader(const std::string& fullPath) {
    std::ifstream file(fullPath, std::ios::binary);
    std::array<unsigned char, pngHeaderLength> header{};
    if (!file.read(reinterpret_cast<char*>(header.data()), header.size())) return nullptr;
    if (!std::equal(pngSignature.begin(), pngSignature.end(), header.begin())) return nullptr;
    if (std::string(reinterpret_cast<const char*>(&header[12]), 4) != "IHDR") return nullptr;
    auto texture = std::make_shared<Texture>();
    texture->path = fullPath;
    texture->size = {static_cast<float>(bigEndian32(&header[16])), static_cast<float>(bigEndian32(&header[20]))};
    return texture;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& name) {
    std::string fullPath = fileUtils().fullPathFor(name);
    if (fullPath.empty()) {
        logOnce("picture not found: " + name);
        return nullptr;
    }
    if (auto cached = textures_.find(fullPath); cached != textures_.end()) return cached->second;
    std::shared_ptr<Texture> texture = loader_ ? loader_(fullPath) : readPngHeader(fullPath);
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
