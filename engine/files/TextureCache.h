#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

struct PackPicture;

/// A picture file known to the engine. Pixels are the drawing backend's business: it keeps what
/// it decoded in `backendData`.
struct Texture {
    /// The file's full path.
    std::string path;
    /// Width and height in pixels.
    Size size;
    /// Whatever the drawing backend keeps for this picture (decoded pixels); empty until drawn.
    mutable std::shared_ptr<void> backendData;
    /// Tells this texture from every other of the process, even one made where a freed one was.
    const std::uint64_t serial = nextSerial();

private:
    static std::uint64_t nextSerial() {
        static std::atomic<std::uint64_t> made{0};
        return ++made;
    }
};

/// Keeps the pictures loaded so far by name. Dropping textures only forgets them here: a sprite
/// keeps the picture it has.
class TextureCache {
public:
    using Loader = std::function<std::shared_ptr<Texture>(const std::string& fullPath)>;

    /// The picture for a data file name (found through the search paths), loaded on first use;
    /// null, logged once, when the file is missing or unreadable (see `readPngPicture`).
    std::shared_ptr<Texture> addImage(const std::string& name);
    /// Forgets every picture.
    void removeAllTextures() { textures_.clear(); }
    /// Forgets the pictures that nothing else holds.
    void removeUnusedTextures();
    std::size_t count() const { return textures_.size(); }

    /// Replaces how pictures are read (the default is `readPngPicture`).
    void setLoader(Loader loader) { loader_ = std::move(loader); }
    /// Called with each picture as it is loaded, on the loading thread, so that a drawing backend
    /// may start decoding it ahead of its first draw; none for nothing.
    void setPreparer(std::function<void(const std::shared_ptr<Texture>&)> preparer) { preparer_ = std::move(preparer); }

    /// A PNG file's picture with its size in pixels; null when the file is not a whole PNG picture
    /// whose data matches its header, or when a side exceeds `maximumPictureSide`. How far the file
    /// is trusted without a whole check is `PackPictures::trustedSize`'s decision.
    static std::shared_ptr<Texture> readPngPicture(const std::string& fullPath);

private:
    /// `addImage` for a name the build's record found (`recorded`), or that is looked for through the folders (null).
    std::shared_ptr<Texture> addFoundImage(const std::string& name, const PackPicture* recorded);

    std::map<std::string, std::shared_ptr<Texture>> textures_;
    Loader loader_;
    std::function<void(const std::shared_ptr<Texture>&)> preparer_;
};

/// The process's texture cache.
TextureCache& textureCache();

}  // namespace engine
