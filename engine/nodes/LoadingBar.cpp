/*
 * Crops the sprite's texture rectangle to a percentage of the picture's width, working from the
 * stored full rectangle so that repeated changes do not compound.
 */
#include "engine/nodes/LoadingBar.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float fullPercent = 100;

}  // namespace

LoadingBar* LoadingBar::make(const std::string& file, float percent) {
    LoadingBar* bar = Node::make<LoadingBar>();
    bar->setTexture(file);
    bar->setPercent(percent);
    return bar;
}

void LoadingBar::setPercent(float percent) {
    percent_ = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, fullPercent);
    showPercent();
}

void LoadingBar::textureChanged() {
    fullRect_ = textureRect();
    showPercent();
}

void LoadingBar::showPercent() {
    Rect shown = fullRect_;
    // A picture 200 pixels wide at 25 percent shows 200 * 25 / 100 = 50 pixels.
    shown.size.width = fullRect_.size.width * percent_ / fullPercent;
    setTextureRect(shown);
}

}  // namespace engine
