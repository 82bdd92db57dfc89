/*
 * Looks easing curves up by name and checks them against known values. A curve maps progress from
 * 0 to 1 onto eased progress, so sample points test its shape and a second test pins both ends. A
 * name without a curve yields a null function, which has to be tested before it is called.
 */
#include "engine/actions/Easing.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using engine::easing::Function;

struct EasingPoint {
    std::string_view curve;
    float progress;
    float expected;
};

// Values worked out by hand from the curves' textbook formulas.
const EasingPoint easingPoints[] = {
    {"linear", 0.3f, 0.3f},
    {"cubicIn", 0.5f, 0.125f},
    {"cubicOut", 0.5f, 0.875f},
    {"cubicInOut", 0.25f, 0.0625f},
    {"cubicInOut", 0.5f, 0.5f},
    {"cubicInOut", 0.75f, 0.9375f},
    {"exponentialInOut", 0.25f, 0.015625f},
    {"exponentialInOut", 0.5f, 0.5f},
    {"exponentialInOut", 0.75f, 0.984375f},
    {"bounceOut", 0.5f, 0.765625f},
    {"bounceIn", 0.5f, 0.234375f},
    {"bounceInOut", 0.25f, 0.1171875f},
    {"bounceInOut", 0.5f, 0.5f},
    {"bounceInOut", 0.75f, 0.8828125f},
    {"quadraticInOut", 0.25f, 0.125f},
    {"sineInOut", 0.5f, 0.5f},
};

TEST(Easing, CurvesMatchTheirFormulasAtSamplePoints) {
    for (const EasingPoint& point : easingPoints) {
        SCOPED_TRACE(std::string(point.curve) + " at " + std::to_string(point.progress));
        Function curve = engine::easing::byName(point.curve);
        // ASSERT and not EXPECT, because the next line would call a null function.
        ASSERT_NE(curve, nullptr);
        // For cubicInOut at 0.75 the second half gives 1 - 4 * 0.25^3 = 0.9375, the mirror image
        // of 0.0625 at 0.25.
        EXPECT_NEAR(curve(point.progress), point.expected, 1e-5);
    }
}

TEST(Easing, EveryNamedCurveStartsAtZeroAndEndsAtOne) {
    for (std::string_view name : {"linear", "cubicIn", "cubicOut", "cubicInOut", "exponentialIn", "exponentialOut",
                                  "exponentialInOut", "bounceIn", "bounceOut", "bounceInOut", "sineIn", "sineOut",
                                  "sineInOut", "quadraticIn", "quadraticOut", "quadraticInOut"}) {
        SCOPED_TRACE(std::string(name));
        Function curve = engine::easing::byName(name);
        ASSERT_NE(curve, nullptr);
        // The tolerance rules out a bare exponential formula: 2^(10 * (0 - 1)) is about 0.001, not
        // 0. An eased tween relies on exact ends to start and finish on its own values.
        EXPECT_NEAR(curve(0), 0, 1e-6);
        EXPECT_NEAR(curve(1), 1, 1e-6);
    }
}

TEST(Easing, UnknownNameHasNoCurve) { EXPECT_EQ(engine::easing::byName("wobble"), nullptr); }

}  // namespace
