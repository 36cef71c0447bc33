// The input router: pointer states from mouse and fingers, keys, back, wheel, focus and window events.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "host/input/SdlInputRouter.h"

namespace corvx::testing {
namespace {

// Feeds handmade SDL events straight to the input router, with no real window or event queue, and
// checks what its callbacks receive. The builders below zero an event and fill in the fields a
// test needs, stamping this window id where the event type has one, since events for another
// window are ignored. The fixture wires the callbacks to lists and counters. The router remembers
// held pointers, keys and pad buttons, the focus and a wheel remainder from one event to the next,
// so the order of events within a test matters.
constexpr uint32_t Window = 7;

// `which` stays 0, an ordinary mouse; a test sets it to SDL_TOUCH_MOUSEID to pose as the mouse
// events SDL makes out of touches.
SDL_Event MouseButton(bool down, int x, int y, uint8_t button = SDL_BUTTON_LEFT, uint32_t window = Window) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = window;
    event.button.which = 0;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event MouseMotion(int x, int y, uint32_t which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = Window;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// Takes the full event type, since a finger can go down, move or go up. The position is a fraction
// of the window from 0 to 1, not pixels. The default device 3 is just some touch device that is
// not SDL_MOUSE_TOUCHID.
SDL_Event Finger(uint32_t type, int64_t finger, float x, float y, int64_t device = 3) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.windowID = Window;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event Key(bool down, SDL_Keycode key, uint16_t mod = 0, bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = Window;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event WindowEvent(uint8_t what, uint32_t window = Window) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window;
    event.window.event = what;
    return event;
}

// SDL's gamepad events carry no window id, so the router cannot sort them by window and has to go
// by the focus.
SDL_Event PadButton(bool down, uint8_t button, SDL_JoystickID pad = 4) {
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = pad;
    event.cbutton.button = button;
    return event;
}

SDL_Event Wheel(float y, bool flipped = false) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = Window;
    // The whole-step field `y` stays 0, so the wheel test passes only if the router reads the
    // precise value.
    event.wheel.preciseY = y;
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return event;
}

// A router on window 7 whose view is the window at twice the pixels, recording what it reports.
class SdlInputRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        router.WindowId = Window;
        // Needed for fingers only: their fractions become window pixels here before MapToView
        // doubles them, while mouse events come in window pixels already.
        router.WindowSize = [] { return std::pair<int32_t, int32_t>{400, 300}; };
        router.MapToView = [](float x, float y) { return Vector{x * 2, y * 2}; };
        router.Touches = [this](const TouchLocation& touch) { touches.push_back(touch); };
        router.MouseMoved = [this](float x, float y) { moves.push_back({x, y}); };
        router.Back = [this] { ++backs; };
        router.ToggleFullScreen = [this] { ++toggles; };
        router.Wheel = [this](int32_t delta) { wheel.push_back(delta); };
        router.FocusChanged = [this](bool focused) { focus.push_back(focused); };
        router.Quit = [this] { ++quits; };
        router.Resized = [this] { ++resizes; };
    }

    SdlInputRouter router;
    std::vector<TouchLocation> touches;
    std::vector<Vector> moves;
    std::vector<int32_t> wheel;
    std::vector<bool> focus;
    int backs = 0;
    int toggles = 0;
    int quits = 0;
    int resizes = 0;
};

TEST_F(SdlInputRouterTest, MousePressDragReleaseArePointerZeroInViewPixels) {
    router.HandleEvent(MouseMotion(5, 5));  // hover: no touch
    router.HandleEvent(MouseButton(true, 10, 20));
    router.HandleEvent(MouseMotion(11, 22));
    router.HandleEvent(MouseButton(false, 12, 24));
    router.HandleEvent(MouseMotion(13, 25));  // hover again

    const std::vector<TouchLocation> expected{{0, TouchLocation::Pressed, {20, 40}},
                                              {0, TouchLocation::Moved, {22, 44}},
                                              {0, TouchLocation::Released, {24, 48}}};
    EXPECT_EQ(touches, expected);
    // Each of the three motions is reported as a mouse move, hovering or dragging; the press and
    // the release are not.
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0], (Vector{10, 10}));
    EXPECT_FALSE(router.AnyPointerDown());
}

TEST_F(SdlInputRouterTest, LostReleasesRightButtonsTouchMiceAndOtherWindowsAreIgnored) {
    router.HandleEvent(MouseButton(false, 1, 1));                      // release without a press
    router.HandleEvent(MouseButton(true, 1, 1, SDL_BUTTON_RIGHT));     // not the left button
    router.HandleEvent(MouseButton(true, 1, 1, SDL_BUTTON_LEFT, 99));  // another window
    SDL_Event fromTouch = MouseButton(true, 1, 1);
    fromTouch.button.which = SDL_TOUCH_MOUSEID;  // a finger already reported
    router.HandleEvent(fromTouch);
    EXPECT_TRUE(touches.empty());

    router.HandleEvent(MouseButton(true, 1, 1));
    router.HandleEvent(MouseButton(true, 2, 2));  // a second press without release
    // Pointer 0 is still down from the first press, so the second adds nothing and every press
    // reported can be matched by one release.
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_TRUE(router.AnyPointerDown());
}

TEST_F(SdlInputRouterTest, FingersGetPointersFromOneOnwardsNeverReused) {
    router.HandleEvent(Finger(SDL_FINGERDOWN, 100, 0.5f, 0.5f));
    router.HandleEvent(Finger(SDL_FINGERDOWN, 200, 0.25f, 0.0f));
    router.HandleEvent(Finger(SDL_FINGERMOTION, 100, 0.5f, 1.0f));
    router.HandleEvent(Finger(SDL_FINGERUP, 100, 0.5f, 1.0f));
    router.HandleEvent(Finger(SDL_FINGERUP, 200, 0.25f, 0.0f));
    router.HandleEvent(Finger(SDL_FINGERMOTION, 300, 0.1f, 0.1f));  // never went down: ignored
    // SDL may use a finger id again, but the router hands out a new number: finger 100 was pointer
    // 1 and comes back as 3. Number 0 belongs to the mouse.
    router.HandleEvent(Finger(SDL_FINGERDOWN, 100, 0.0f, 0.0f));
    // A touch from SDL_MOUSE_TOUCHID is the mouse posing as a finger. It is dropped, or one click
    // would count as two pointers.
    router.HandleEvent(Finger(SDL_FINGERDOWN, 5, 0.0f, 0.0f, static_cast<int64_t>(SDL_MOUSE_TOUCHID)));

    // Normalised positions times the window size (400 x 300), then mapped to view pixels (x2).
    const std::vector<TouchLocation> expected{
        {1, TouchLocation::Pressed, {400, 300}}, {2, TouchLocation::Pressed, {200, 0}},
        {1, TouchLocation::Moved, {400, 600}},   {1, TouchLocation::Released, {400, 600}},
        {2, TouchLocation::Released, {200, 0}},  {3, TouchLocation::Pressed, {0, 0}}};
    EXPECT_EQ(touches, expected);
}

TEST_F(SdlInputRouterTest, FocusLossReleasesHeldPointersFarAwayAndForgetsKeys) {
    router.HandleEvent(MouseButton(true, 10, 10));
    router.HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    router.HandleEvent(Key(true, SDLK_SPACE));
    router.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));

    ASSERT_EQ(touches.size(), 4u);
    // Entries 0 and 1 are the presses at (20, 20) and (400, 300). The releases that follow carry
    // the cleared position instead of those places; their order is left open.
    for (size_t i = 2; i < 4; ++i) {
        EXPECT_EQ(touches[i].State, TouchLocation::Released);
        EXPECT_EQ(touches[i].Position,
                  (Vector{SdlInputRouter::ClearedPosition, SdlInputRouter::ClearedPosition}));
    }
    EXPECT_TRUE(router.PressedKeys().empty());
    EXPECT_FALSE(router.AnyPointerDown());
    EXPECT_EQ(focus, std::vector<bool>{false});
    EXPECT_FALSE(router.Focused());

    // The finger's release after the loss is not reported twice, nor is the held Space forgotten twice.
    router.HandleEvent(Finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
    // The loss has already released this finger, so its late SDL_FINGERUP finds no pointer and the
    // count stays at 4.
    EXPECT_EQ(touches.size(), 4u);
    router.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
}

TEST_F(SdlInputRouterTest, KeysCountOncePerPressAndDriveBackAndFullScreen) {
    router.HandleEvent(Key(true, SDLK_SPACE));
    router.HandleEvent(Key(true, SDLK_SPACE, 0, true));  // key repeat
    // PressedKeys holds presses not yet consumed, and the caller empties it. Which keys are held
    // is remembered apart from it, so clearing the set does not make a held key count again; only
    // a key-up does.
    router.PressedKeys().clear();                        // the tick consumed it
    router.HandleEvent(Key(true, SDLK_SPACE));           // still held
    EXPECT_TRUE(router.PressedKeys().empty());
    router.HandleEvent(Key(false, SDLK_SPACE));
    router.HandleEvent(Key(true, SDLK_SPACE));
    EXPECT_EQ(router.PressedKeys(), std::set<KeyCode>{KeyCode::Space});

    router.HandleEvent(Key(true, SDLK_ESCAPE));
    EXPECT_TRUE(router.PressedKeys().count(KeyCode::Escape));
    // Escape does two things at once: it is recorded as a pressed key and it calls Back.
    EXPECT_EQ(backs, 1);

    router.HandleEvent(Key(true, SDLK_F11));
    router.HandleEvent(Key(true, SDLK_RETURN, KMOD_LALT));
    router.HandleEvent(Key(true, SDLK_KP_ENTER, KMOD_RALT));
    router.HandleEvent(Key(true, SDLK_a));  // not a game key
    EXPECT_EQ(toggles, 2);
    // F11 and the letter leave no entry, but Enter is recorded even though Alt was held both
    // times. Space and Escape are still there because nothing has cleared the set since.
    EXPECT_EQ(router.PressedKeys(), (std::set<KeyCode>{KeyCode::Space, KeyCode::Escape, KeyCode::Enter}));
}

TEST_F(SdlInputRouterTest, GamepadBackCallsOncePerPressOnlyWithFocusAndForgetsRemovedPads) {
    router.HandleEvent(PadButton(true, SDL_CONTROLLER_BUTTON_BACK));
    router.HandleEvent(PadButton(true, SDL_CONTROLLER_BUTTON_BACK));  // still held
    router.HandleEvent(PadButton(true, SDL_CONTROLLER_BUTTON_A));
    // No focus event has come yet, so this also shows that a new router counts as focused.
    EXPECT_EQ(backs, 1);
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 4;
    // Removing the pad drops its held Back. The next press therefore counts although no release
    // was ever seen, as when a pad is pulled out with the button down.
    router.HandleEvent(removed);
    router.HandleEvent(PadButton(true, SDL_CONTROLLER_BUTTON_BACK));
    EXPECT_EQ(backs, 2);
    // Released before the window is minimised, so the press after it can be ignored only for the
    // lost focus and not for being still held.
    router.HandleEvent(PadButton(false, SDL_CONTROLLER_BUTTON_BACK));
    router.HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    router.HandleEvent(PadButton(true, SDL_CONTROLLER_BUTTON_BACK));
    EXPECT_EQ(backs, 2);
}

TEST_F(SdlInputRouterTest, SmoothWheelStepsAddUpAndFlippedWheelsReverse) {
    for (int i = 0; i < 4; ++i) router.HandleEvent(Wheel(0.25f));
    router.HandleEvent(Wheel(1.0f, true));
    router.HandleEvent(Wheel(0.001f));  // a fraction of a step is kept, not reported
    // One full wheel step is 120 units. Each quarter step gives 0.25 x 120 = 30 at once, and the
    // flipped step gives -120. The last one is 0.12 of a unit, less than the whole number the
    // callback takes.
    EXPECT_EQ(wheel, (std::vector<int32_t>{30, 30, 30, 30, -120}));
}

TEST_F(SdlInputRouterTest, WindowEventsOfThisWindowResizeAndQuit) {
    router.HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESIZED));
    router.HandleEvent(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    router.HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESIZED, 99));
    router.HandleEvent(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(router.HandleEvent(quit));
    // SDL sends both event kinds when a user resizes the window, and each calls Resized, so the
    // callback has to bear being called twice for one change. The event for window 99 is not
    // counted.
    EXPECT_EQ(resizes, 2);
    // Closing the window and SDL_QUIT each call Quit, so one shutdown may report it more than
    // once.
    EXPECT_EQ(quits, 2);
}

TEST(SdlInputRouterDefaults, WithoutCallbacksEventsAreHandledQuietly) {
    SdlInputRouter router;
    // The result tells whether the router knows this kind of event, not whether a callback was
    // there to receive it.
    EXPECT_TRUE(router.HandleEvent(MouseButton(true, 3, 4)));
    EXPECT_TRUE(router.HandleEvent(Key(true, SDLK_ESCAPE)));
    // A finger needs both the window size and the view mapping, and neither is set here, so the
    // router has to manage without them.
    EXPECT_TRUE(router.HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)));
    router.ClearInput();
    EXPECT_FALSE(router.AnyPointerDown());
    SDL_Event unknown{};
    unknown.type = SDL_DROPFILE;
    // False leaves the event to whoever called; a dropped file is nothing the router deals with.
    EXPECT_FALSE(router.HandleEvent(unknown));
}

}  // namespace
}  // namespace corvx::testing
