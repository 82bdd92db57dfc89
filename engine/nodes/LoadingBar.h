#pragma once

#include <string>
#include <string_view>

#include "engine/nodes/Sprite.h"

namespace engine {

/// A progress bar: shows the left part of its picture, as wide as its percentage. The content
/// size follows the shown part, so a bar anchored at x = 0 keeps its left edge in place.
class LoadingBar : public Sprite {
public:
    /// A bar of a picture file at a starting percentage.
    static LoadingBar* make(const std::string& file, float percent = 0);
    /// "LoadingBar".
    std::string_view className() const override { return "LoadingBar"; }

    /// Sets the percentage, limited to 0..100 (NaN counts as 0).
    void setPercent(float percent);
    /// The percentage shown (0..100).
    float percent() const { return percent_; }
    /// The whole picture's size (pixels), which the bar shows at 100.
    Size fullSize() const { return fullRect_.size; }

protected:
    /// Takes the new picture as the full bar and shows the current percentage of it.
    void textureChanged() override;

private:
    void showPercent();

    float percent_ = 0;
    Rect fullRect_;
};

}  // namespace engine
