#pragma once

#include <cstdint>
#include <memory>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

/// Waits.
class DelayTime : public IntervalAction {
public:
    /// Waits `seconds`.
    static std::unique_ptr<DelayTime> make(float seconds);
    explicit DelayTime(float seconds) : IntervalAction(seconds) {}
    void update(float) override {}
};

/// Moves the node's position to a point (parent's space, points).
class MoveTo : public IntervalAction {
public:
    static std::unique_ptr<MoveTo> make(float seconds, Vec2 destination);
    MoveTo(float seconds, Vec2 destination) : IntervalAction(seconds), destination_(destination) {}
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    Vec2 start_;
    Vec2 destination_;
};

/// Moves the node's position by an offset (points).
class MoveBy : public IntervalAction {
public:
    static std::unique_ptr<MoveBy> make(float seconds, Vec2 offset);
    MoveBy(float seconds, Vec2 offset) : IntervalAction(seconds), offset_(offset) {}
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    Vec2 start_;
    Vec2 offset_;
};

/// Scales the node to given factors in x and y.
class ScaleTo : public IntervalAction {
public:
    static std::unique_ptr<ScaleTo> make(float seconds, float scale);
    static std::unique_ptr<ScaleTo> make(float seconds, float scaleX, float scaleY);
    ScaleTo(float seconds, float scaleX, float scaleY) : IntervalAction(seconds), endX_(scaleX), endY_(scaleY) {}
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

/// Turns the node by an angle (degrees, clockwise).
class RotateBy : public IntervalAction {
public:
    static std::unique_ptr<RotateBy> make(float seconds, float degrees);
    RotateBy(float seconds, float degrees) : IntervalAction(seconds), degrees_(degrees) {}
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    float start_ = 0;
    float degrees_;
};

/// Turns the node to an angle (degrees, clockwise).
class RotateTo : public IntervalAction {
public:
    static std::unique_ptr<RotateTo> make(float seconds, float degrees);
    RotateTo(float seconds, float degrees) : IntervalAction(seconds), end_(degrees) {}
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    float start_ = 0;
    float end_;
};

/// Changes the node's opacity to a value (0-255).
class FadeTo : public IntervalAction {
public:
    static std::unique_ptr<FadeTo> make(float seconds, std::uint8_t opacity);
    FadeTo(float seconds, std::uint8_t opacity) : IntervalAction(seconds), end_(opacity) {}
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    std::uint8_t start_ = 255;
    std::uint8_t end_;
};

/// Fades the node in to full opacity.
class FadeIn : public FadeTo {
public:
    static std::unique_ptr<FadeIn> make(float seconds);
    explicit FadeIn(float seconds) : FadeTo(seconds, 255) {}
};

/// Fades the node out to transparency.
class FadeOut : public FadeTo {
public:
    static std::unique_ptr<FadeOut> make(float seconds);
    explicit FadeOut(float seconds) : FadeTo(seconds, 0) {}
};

/// Changes the node's tint to a colour.
class TintTo : public IntervalAction {
public:
    static std::unique_ptr<TintTo> make(float seconds, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    TintTo(float seconds, Colour3 colour) : IntervalAction(seconds), end_(colour) {}
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    Colour3 start_;
    Colour3 end_;
};

}  // namespace engine
