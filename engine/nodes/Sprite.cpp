/*
 * Keeps a sprite's texture, shown rectangle and content size in step. Every way of setting a
 * picture ends in the shared pointer overload of setTexture, which shows the whole picture again,
 * so a rectangle must be set after the picture, as the second make does.
 */
#include "engine/nodes/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A coordinate limited to [low, high]; NaN counts as the low end.
float clampCoordinate(float value, float low, float high) {
    if (std::isnan(value)) return low;
    return std::clamp(value, low, high);
}

}  // namespace

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite* Sprite::make(const std::string& file) {
    Sprite* sprite = Node::make<Sprite>();
    sprite->setTexture(file);
    return sprite;
}

Sprite* Sprite::make(const std::string& file, Rect textureRect) {
    Sprite* sprite = make(file);
    sprite->setTextureRect(textureRect);
    return sprite;
}

void Sprite::setTexture(const std::string& file) {
    setTexture(textureCache().addImage(file));
    // Comes after the call because the other overload has just put the texture's own path, or
    // nothing, in file_.
    file_ = file;
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    file_ = texture_ ? texture_->path : "";
    Size pictureSize = texture_ ? texture_->size : Size{};
    textureRect_ = {0, 0, pictureSize.width, pictureSize.height};
    setContentSize(pictureSize);
    textureChanged();
}

void Sprite::setTextureRect(Rect rectangle) {
    Size pictureSize = texture_ ? texture_->size : Size{};
    float left = clampCoordinate(rectangle.minX(), 0, pictureSize.width);
    float top = clampCoordinate(rectangle.minY(), 0, pictureSize.height);
    // Limited from left upwards, so the width cannot be negative: x 80 and width 50 on a picture
    // 100 wide give 80 to 100, a width of 20.
    float right = clampCoordinate(rectangle.maxX(), left, pictureSize.width);
    float bottom = clampCoordinate(rectangle.maxY(), top, pictureSize.height);
    textureRect_ = {left, top, right - left, bottom - top};
    setContentSize(textureRect_.size);
}

}  // namespace engine
