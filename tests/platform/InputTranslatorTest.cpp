/*
 * Checks how SDL mouse and key events become the game's touches and back key presses. The events
 * are built by hand and given straight to a translator, so no window or event queue is involved.
 * The window's two axes scale differently and y is flipped, which makes a mixed-up axis or factor
 * show in the results. A translator remembers the held touch between calls, so the order of events
 * within a test matters.
 */
#include "platform/InputTranslator.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/scene/Director.h"

namespace {

using platform::GameInput;
using platform::InputTranslator;
using engine::TouchPhase;

// The braces zero every field that is not set here. Positions are in window units with y counted
// from the top, as SDL gives them.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// SDL sets the repeat flag on the extra key-down events it sends while a key is held.
SDL_Event key(Uint32 type, SDL_Keycode code, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = code;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

/// A window resized to 1200 x 400 units on a screen with two pixels a unit: 2400 x 800 pixels.
class InputTranslatorTest : public testing::Test {
protected:
    void SetUp() override {
        // The director is one instance for the whole process, so it is reset before its sizes are
        // set and again in TearDown.
        director().reset();
        director().setDesignResolution({960, 640});
        director().setFrameSizeInPixels({2400, 800});
        translator.setSizes({1200, 400}, {2400, 800});
    }
    void TearDown() override { director().reset(); }

    static engine::Director& director() { return engine::Director::instance(); }

    static void expectTouch(const std::optional<GameInput>& input, TouchPhase phase, engine::Vec2 location) {
        // Ends only this helper when there is no input, which keeps the lines below from reading
        // an empty optional; the calling test goes on.
        ASSERT_TRUE(input);
        EXPECT_EQ(input->kind, GameInput::Kind::touch);
        EXPECT_EQ(input->phase, phase);
        // The one mouse is the first finger, which a recording writes without its number.
        EXPECT_EQ(input->finger, InputTranslator::mouseFinger);
        EXPECT_FLOAT_EQ(input->location.x, location.x);
        EXPECT_FLOAT_EQ(input->location.y, location.y);
    }

    InputTranslator translator;
};

TEST_F(InputTranslatorTest, WindowPositionsBecomeDesignPointsOnAStretchedWindow) {
    // The factors are 960 / 1200 = 0.8 and 640 / 400 = 1.6. For 600, 306 that gives x = 600 * 0.8
    // = 480 and y = (400 - 306) * 1.6 = 150.4.
    struct Case {
        int x, y;
        engine::Vec2 design;
    };
    // x: 1200 units → 960 points; y: 400 units from the top → 640 points from the bottom.
    const Case cases[] = {
        {0, 0, {0, 640}},
        {1200, 400, {960, 0}},
        {600, 200, {480, 320}},
        {600, 306, {480, 150.4f}},
        {150, 100, {120, 480}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.x << ", " << test.y);
        // Each case needs a new translator: the press is never released, and a second press during
        // a held touch gives nothing.
        InputTranslator fresh;
        fresh.setSizes({1200, 400}, {2400, 800});
        expectTouch(fresh.translate(mouseButton(SDL_MOUSEBUTTONDOWN, test.x, test.y)), TouchPhase::began, test.design);
    }
}

TEST_F(InputTranslatorTest, TheLeftButtonIsOneFingerPressedDraggedAndReleased) {
    expectTouch(translator.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 600, 200)), TouchPhase::began, {480, 320});
    EXPECT_TRUE(translator.isTouchHeld());
    expectTouch(translator.translate(mouseMotion(750, 200)), TouchPhase::moved, {600, 320});
    // The release carries its own position, not that of the last move: y = (400 - 100) * 1.6 =
    // 480, though the drag was at 320.
    expectTouch(translator.translate(mouseButton(SDL_MOUSEBUTTONUP, 750, 100)), TouchPhase::ended, {600, 480});
    EXPECT_FALSE(translator.isTouchHeld());
}

TEST_F(InputTranslatorTest, MouseEventsOutsideAPressAreNotTouches) {
    EXPECT_FALSE(translator.translate(mouseMotion(10, 10)));
    EXPECT_FALSE(translator.translate(mouseButton(SDL_MOUSEBUTTONUP, 10, 10)));
    // The right button gives no touch and must not start a hold either, which the motion after it
    // would reveal.
    EXPECT_FALSE(translator.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)));
    EXPECT_FALSE(translator.translate(mouseMotion(20, 20)));
    // A second press while the finger is down does not start another touch.
    ASSERT_TRUE(translator.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10)));
    EXPECT_FALSE(translator.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10)));
    // Releasing another button leaves the left button's touch held.
    EXPECT_FALSE(translator.translate(mouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT)));
    EXPECT_TRUE(translator.isTouchHeld());
}

TEST_F(InputTranslatorTest, AHeldTouchIsCancelledWhereItLastWas) {
    EXPECT_FALSE(translator.cancelHeldTouch());
    translator.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 600, 200));
    translator.translate(mouseMotion(300, 200));
    // A cancel has no event to take a position from, so the last motion counts: 300 * 0.8 = 240,
    // not the 480 of the press.
    expectTouch(translator.cancelHeldTouch(), TouchPhase::cancelled, {240, 320});
    EXPECT_FALSE(translator.isTouchHeld());
    // The button's release after the cancel belongs to no touch.
    EXPECT_FALSE(translator.translate(mouseButton(SDL_MOUSEBUTTONUP, 300, 200)));
}

TEST_F(InputTranslatorTest, EscapeAndBackspaceAreTheBackKey) {
    for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_BACKSPACE}) {
        SCOPED_TRACE(code);
        std::optional<GameInput> pressed = translator.translate(key(SDL_KEYDOWN, code));
        std::optional<GameInput> released = translator.translate(key(SDL_KEYUP, code));
        // Both must be present before either is read; the press and the release then differ in
        // `pressed`.
        ASSERT_TRUE(pressed && released);
        EXPECT_EQ(pressed->kind, GameInput::Kind::key);
        EXPECT_EQ(pressed->key, engine::KeyCode::back);
        EXPECT_TRUE(pressed->pressed);
        EXPECT_EQ(released->key, engine::KeyCode::back);
        EXPECT_FALSE(released->pressed);
    }
}

TEST_F(InputTranslatorTest, OtherKeysAndKeyRepeatsAreNotForTheGame) {
    EXPECT_FALSE(translator.translate(key(SDL_KEYDOWN, SDLK_a)));
    EXPECT_FALSE(translator.translate(key(SDL_KEYUP, SDLK_RETURN)));
    // No first press comes before this one, so the event's own flag decides, not a remembered key
    // state.
    EXPECT_FALSE(translator.translate(key(SDL_KEYDOWN, SDLK_ESCAPE, true)));
}

// Now the factors are 960 / 480 = 2 and 640 / 320 = 2, giving 240 * 2 = 480 and (320 - 245) * 2 =
// 150. With the old sizes the same press would land at 192, 248.
TEST_F(InputTranslatorTest, FollowsAResizedWindow) {
    director().setFrameSizeInPixels({480, 320});
    translator.setSizes({480, 320}, {480, 320});
    expectTouch(translator.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 240, 245)), TouchPhase::began, {480, 150});
}

}  // namespace
