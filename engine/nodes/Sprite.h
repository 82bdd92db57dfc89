#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/files/TextureCache.h"
#include "engine/scene/Node.h"

namespace engine {

/// A node that shows a picture, or a rectangle of one. Its content size is the shown rectangle's
/// size in points (one picture pixel is one design point). Anchored at its centre by default.
class Sprite : public Node {
public:
    /// An empty sprite (no picture, zero size) anchored at its centre.
    Sprite();
    /// A sprite of a whole picture file (a data file name or an absolute path); a missing file
    /// gives an empty sprite of zero size (logged by the cache).
    static Sprite* make(const std::string& file);
    /// A sprite of a rectangle of a picture (picture pixels, origin at the picture's top-left).
    static Sprite* make(const std::string& file, Rect textureRect);
    /// "Sprite".
    std::string_view className() const override { return "Sprite"; }

    /// Shows a whole picture file instead; the content size follows.
    void setTexture(const std::string& file);
    /// Shows a whole picture instead (null: nothing); the content size follows.
    void setTexture(std::shared_ptr<Texture> texture);
    /// Shows only this rectangle of the picture (picture pixels, origin top-left), cut to the
    /// picture's bounds; the content size follows.
    void setTextureRect(Rect rectangle);

    /// The picture shown; null for none.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    /// The shown rectangle (picture pixels, origin top-left).
    Rect textureRect() const { return textureRect_; }
    /// The file name the picture was asked for by ("" for none).
    const std::string& file() const { return file_; }

protected:
    /// Called after a new picture (or none) was set and the whole picture is shown.
    virtual void textureChanged() {}

private:
    std::shared_ptr<Texture> texture_;
    Rect textureRect_;
    std::string file_;
};

}  // namespace engine
