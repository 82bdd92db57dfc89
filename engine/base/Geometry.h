#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

/// A point or a vector in points (design space unless a node's space is named).
struct Vec2 {
    float x = 0;  ///< points
    float y = 0;  ///< points

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vec2 operator+(Vec2 other) const { return {x + other.x, y + other.y}; }
    constexpr Vec2 operator-(Vec2 other) const { return {x - other.x, y - other.y}; }
    constexpr Vec2 operator*(float factor) const { return {x * factor, y * factor}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr bool operator==(const Vec2&) const = default;
};

/// A width and a height in points.
struct Size {
    float width = 0;   ///< points
    float height = 0;  ///< points

    constexpr Size() = default;
    constexpr Size(float widthValue, float heightValue) : width(widthValue), height(heightValue) {}
    constexpr bool operator==(const Size&) const = default;
};

/// An axis-aligned rectangle: origin is the bottom-left corner.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}

    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr Vec2 centre() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }
    /// A rectangle without area (a node at scale 0, a plain node without content) contains nothing.
    constexpr bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    /// Edges count as inside, as a touch on a button's border should hit it.
    constexpr bool containsPoint(Vec2 point) const {
        return !isEmpty() && point.x >= minX() && point.x <= maxX() && point.y >= minY() &&
               point.y <= maxY();
    }
    /// Whether two rectangles share area or an edge; an empty one meets nothing.
    constexpr bool intersectsRect(const Rect& other) const {
        return !isEmpty() && !other.isEmpty() && minX() <= other.maxX() && other.minX() <= maxX() &&
               minY() <= other.maxY() && other.minY() <= maxY();
    }
    constexpr bool operator==(const Rect&) const = default;
};

/// An 8-bit RGB colour; (255, 255, 255) leaves a picture as it is.
struct Colour3 {
    std::uint8_t red = 255;
    std::uint8_t green = 255;
    std::uint8_t blue = 255;
    constexpr bool operator==(const Colour3&) const = default;
};

/// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(Vec2 point) const {
        return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty};
    }
    /// The transform that applies `inner` first, then this one.
    AffineTransform concat(const AffineTransform& inner) const {
        return {a * inner.a + c * inner.b,         b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,         b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx,  b * inner.tx + d * inner.ty + ty};
    }
    AffineTransform inverted() const {
        float determinant = a * d - b * c;
        if (determinant == 0) return {0, 0, 0, 0, 0, 0};
        float inverse = 1.0f / determinant;
        return {d * inverse,  -b * inverse, -c * inverse, a * inverse,
                (c * ty - d * tx) * inverse, (b * tx - a * ty) * inverse};
    }
    /// The axis-aligned box around the transformed rectangle.
    Rect applyToRect(const Rect& rect) const {
        Vec2 corners[] = {apply({rect.minX(), rect.minY()}), apply({rect.maxX(), rect.minY()}),
                          apply({rect.minX(), rect.maxY()}), apply({rect.maxX(), rect.maxY()})};
        float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
        for (const Vec2& corner : corners) {
            minX = std::min(minX, corner.x);
            maxX = std::max(maxX, corner.x);
            minY = std::min(minY, corner.y);
            maxY = std::max(maxY, corner.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
};

}  // namespace engine
