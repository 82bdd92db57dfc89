/*
 * Holds the easing curves as stateless functions, and a table that finds one by name. In the
 * "InOut" curves, the first half of the progress covers the output up to 0.5 and the second half
 * the rest, so the two branches must meet at 0.5.
 */
#include "engine/actions/Easing.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine::easing {

float linear(float progress) { return progress; }

float cubicIn(float progress) { return progress * progress * progress; }

float cubicOut(float progress) {
    // Shifting to -1..0 flips the cubic so that it is steep first and flat at the end: 0.5 gives
    // -0.125 + 1 = 0.875.
    float shifted = progress - 1;
    return shifted * shifted * shifted + 1;
}

float cubicInOut(float progress) {
    float doubled = progress * 2;
    if (doubled < 1) return 0.5f * doubled * doubled * doubled;
    // The second half works on -1..0: progress 0.75 becomes 1.5, then -0.5, and gives 0.5 *
    // (-0.125 + 2) = 0.9375.
    doubled -= 2;
    return 0.5f * (doubled * doubled * doubled + 2);
}

float exponentialIn(float progress) {
    // The power alone would give 2^-10, about 0.001, at the start, so 0 is returned outright.
    // exponentialOut does the same at 1.
    return progress == 0 ? 0 : std::pow(2.0f, 10 * (progress - 1));
}

float exponentialOut(float progress) { return progress == 1 ? 1 : 1 - std::pow(2.0f, -10 * progress); }

float exponentialInOut(float progress) {
    if (progress == 0 || progress == 1) return progress;
    if (progress < 0.5f) return 0.5f * std::pow(2.0f, 10 * (progress * 2 - 1));
    return 0.5f * (2 - std::pow(2.0f, -10 * (progress * 2 - 1)));
}

float bounceOut(float progress) {
    constexpr float strength = 7.5625f;
    constexpr float span = 2.75f;
    // Four parabolas of equal steepness, each moved to its own low point. As 2.75 squared is
    // 7.5625, the pieces meet at exactly 1, and the lows between rise from 0.75 to 0.9375 to
    // 0.984375. Changing one constant alone opens a jump.
    if (progress < 1 / span) return strength * progress * progress;
    if (progress < 2 / span) {
        progress -= 1.5f / span;
        return strength * progress * progress + 0.75f;
    }
    if (progress < 2.5f / span) {
        progress -= 2.25f / span;
        return strength * progress * progress + 0.9375f;
    }
    progress -= 2.625f / span;
    return strength * progress * progress + 0.984375f;
}

float bounceIn(float progress) { return 1 - bounceOut(1 - progress); }

float bounceInOut(float progress) {
    if (progress < 0.5f) return (1 - bounceOut(1 - progress * 2)) * 0.5f;
    return bounceOut(progress * 2 - 1) * 0.5f + 0.5f;
}

float sineIn(float progress) { return 1 - std::cos(progress * std::numbers::pi_v<float> / 2); }

float sineOut(float progress) { return std::sin(progress * std::numbers::pi_v<float> / 2); }

float sineInOut(float progress) { return -0.5f * (std::cos(std::numbers::pi_v<float> * progress) - 1); }

float quadraticIn(float progress) { return progress * progress; }

float quadraticOut(float progress) { return -progress * (progress - 2); }

float quadraticInOut(float progress) {
    float doubled = progress * 2;
    if (doubled < 1) return 0.5f * doubled * doubled;
    // Here the shift is to 0..1: progress 0.75 becomes 0.5 and gives -0.5 * (0.5 * -1.5 - 1) =
    // 0.875.
    doubled -= 1;
    return -0.5f * (doubled * (doubled - 2) - 1);
}

Function byName(std::string_view name) {
    // The array size is written out, so a new curve needs the count raised as well.
    static constexpr std::array<std::pair<std::string_view, Function>, 16> curves{{
        {"linear", linear},
        {"cubicIn", cubicIn},
        {"cubicOut", cubicOut},
        {"cubicInOut", cubicInOut},
        {"exponentialIn", exponentialIn},
        {"exponentialOut", exponentialOut},
        {"exponentialInOut", exponentialInOut},
        {"bounceIn", bounceIn},
        {"bounceOut", bounceOut},
        {"bounceInOut", bounceInOut},
        {"sineIn", sineIn},
        {"sineOut", sineOut},
        {"sineInOut", sineInOut},
        {"quadraticIn", quadraticIn},
        {"quadraticOut", quadraticOut},
        {"quadraticInOut", quadraticInOut},
    }};
    for (const auto& [curveName, curve] : curves) {
        // The match is exact, including case.
        if (curveName == name) return curve;
    }
    return nullptr;
}

}  // namespace engine::easing
