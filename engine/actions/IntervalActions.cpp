/*
 * Animates node properties over time. startWithTarget() records the node's present value, and
 * update() computes the new value from that start and the progress, not from the previous frame.
 * Rounding errors therefore don't build up, and progress may jump or run backwards. DelayTime
 * alone changes nothing.
 */
#include "engine/actions/IntervalActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {
namespace {

// Progress is not limited, so a value beyond 1 goes past the end.
float between(float start, float end, float progress) { return start + (end - start) * progress; }

std::uint8_t channelBetween(std::uint8_t start, std::uint8_t end, float progress) {
    // Rounds to the nearest step, where the cast alone would cut off: 0 to 255 at 0.5 is 127.5 and
    // gives 128. The limits matter because converting a float outside the type's range is
    // undefined behaviour.
    float value = std::round(between(start, end, progress));
    if (value < 0) return 0;
    if (value > 255) return 255;
    return static_cast<std::uint8_t>(value);
}

}  // namespace

std::unique_ptr<DelayTime> DelayTime::make(float seconds) { return std::make_unique<DelayTime>(seconds); }

std::unique_ptr<MoveTo> MoveTo::make(float seconds, Vec2 destination) {
    return std::make_unique<MoveTo>(seconds, destination);
}

void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Read at the start, not at construction, so a move that follows another in a sequence sets
    // out from where that one ended.
    start_ = target->position();
}

void MoveTo::update(float progress) {
    target_->setPosition(between(start_.x, destination_.x, progress), between(start_.y, destination_.y, progress));
}

std::unique_ptr<MoveBy> MoveBy::make(float seconds, Vec2 offset) { return std::make_unique<MoveBy>(seconds, offset); }

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->position();
}

// Sets an absolute position from the recorded start. Another action moving the same node at the
// same time is overwritten, not added to.
void MoveBy::update(float progress) { target_->setPosition(start_ + offset_ * progress); }

std::unique_ptr<ScaleTo> ScaleTo::make(float seconds, float scale) {
    return std::make_unique<ScaleTo>(seconds, scale, scale);
}

std::unique_ptr<ScaleTo> ScaleTo::make(float seconds, float scaleX, float scaleY) {
    return std::make_unique<ScaleTo>(seconds, scaleX, scaleY);
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

void ScaleTo::update(float progress) {
    // Each axis has its own start and end, so a node stretched unevenly still arrives at both
    // factors together.
    target_->setScale(between(startX_, endX_, progress), between(startY_, endY_, progress));
}

std::unique_ptr<RotateBy> RotateBy::make(float seconds, float degrees) {
    return std::make_unique<RotateBy>(seconds, degrees);
}

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->rotation();
}

// Angles are not wrapped, so 720 degrees makes two full turns.
void RotateBy::update(float progress) { target_->setRotation(start_ + degrees_ * progress); }

std::unique_ptr<RotateTo> RotateTo::make(float seconds, float degrees) {
    return std::make_unique<RotateTo>(seconds, degrees);
}

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->rotation();
}

// Goes straight from number to number, not the shorter way round: 350 to 10 turns back through 340
// degrees.
void RotateTo::update(float progress) { target_->setRotation(between(start_, end_, progress)); }

std::unique_ptr<FadeTo> FadeTo::make(float seconds, std::uint8_t opacity) {
    return std::make_unique<FadeTo>(seconds, opacity);
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->opacity();
}

// Fades from the node's opacity at the start: a FadeOut from 200 is at 150 when progress is 0.25.
void FadeTo::update(float progress) { target_->setOpacity(channelBetween(start_, end_, progress)); }

std::unique_ptr<FadeIn> FadeIn::make(float seconds) { return std::make_unique<FadeIn>(seconds); }

std::unique_ptr<FadeOut> FadeOut::make(float seconds) { return std::make_unique<FadeOut>(seconds); }

std::unique_ptr<TintTo> TintTo::make(float seconds, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return std::make_unique<TintTo>(seconds, Colour3{red, green, blue});
}

void TintTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->colour();
}

void TintTo::update(float progress) {
    // The three channels are blended and rounded separately.
    target_->setColour({channelBetween(start_.red, end_.red, progress),
                        channelBetween(start_.green, end_.green, progress),
                        channelBetween(start_.blue, end_.blue, progress)});
}

}  // namespace engine
