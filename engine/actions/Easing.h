#pragma once

#include <string_view>

namespace engine::easing {

/// An easing curve: maps linear progress (0..1) to eased progress; 0 maps to 0 and 1 to 1.
using Function = float (*)(float progress);

float linear(float progress);
float cubicIn(float progress);
float cubicOut(float progress);
float cubicInOut(float progress);
float exponentialIn(float progress);
float exponentialOut(float progress);
float exponentialInOut(float progress);
float bounceIn(float progress);
float bounceOut(float progress);
float bounceInOut(float progress);
float sineIn(float progress);
float sineOut(float progress);
float sineInOut(float progress);
float quadraticIn(float progress);
float quadraticOut(float progress);
float quadraticInOut(float progress);

/// The curve with this name ("linear", "cubicInOut", "bounceOut", ...), or null for an unknown name.
Function byName(std::string_view name);

}  // namespace engine::easing
