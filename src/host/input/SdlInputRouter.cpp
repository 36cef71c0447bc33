// Input routing from SDL events to the game's pointer, key, back and window callbacks.
#include "host/input/SdlInputRouter.h"

#include <cmath>
#include <vector>

#include "host/input/SdlGamepadService.h"

namespace corvx {

// Turns SDL events into game callbacks and keeps track of what is held down. HandleEvent filters
// by window and passes each kind of event to its handler; its result tells whether the event was
// used. Mouse and fingers meet in HandlePointer, whose table of pressed pointers drops hovering
// and unmatched releases before Touches is called. Losing focus runs ClearInput, which empties the
// held state and reports the pointers still down as released. Callbacks may be unset, and each is
// tested before it is called.
bool SdlInputRouter::MapKey(SDL_Keycode key, KeyCode& mapped) {
    switch (key) {
        case SDLK_ESCAPE:
            mapped = KeyCode::Escape;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            mapped = KeyCode::Enter;
            return true;
        case SDLK_SPACE:
            mapped = KeyCode::Space;
            return true;
        case SDLK_LEFT:
            mapped = KeyCode::Left;
            return true;
        case SDLK_RIGHT:
            mapped = KeyCode::Right;
            return true;
        case SDLK_F5:
            mapped = KeyCode::F5;
            return true;
        default:
            return false;
    }
}

bool SdlInputRouter::HandleEvent(const SDL_Event& event) {
    // The gamepad service sees every event before any filtering, and its result does not affect
    // the routing. It raises an error if it was disposed, so it has to be detached from here
    // first.
    if (gamepads) gamepads->HandleEvent(event);
    switch (event.type) {
        case SDL_QUIT:
            if (Quit) Quit();
            return true;
        case SDL_WINDOWEVENT:
            return Matches(event.window.windowID) && HandleWindowEvent(event.window);
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!Matches(event.key.windowID)) return false;
            HandleKey(event.key.keysym.sym, event.type == SDL_KEYDOWN, event.key.repeat != 0,
                      event.key.keysym.mod);
            return true;
        case SDL_MOUSEMOTION: {
            const auto& motion = event.motion;
            // SDL can imitate a mouse from touches. Those copies are dropped because the finger
            // events arrive as well, and the finger cases drop touches imitated from a mouse in
            // the same way.
            if (!Matches(motion.windowID) || motion.which == SDL_TOUCH_MOUSEID) return false;
            const auto x = static_cast<float>(motion.x);
            const auto y = static_cast<float>(motion.y);
            // HandlePointer ignores motion without a pressed button, while MouseMoved also hears
            // about hovering.
            HandlePointer(MousePointer, TouchLocation::Moved, x, y);
            if (MouseMoved) {
                const Vector view = ToView(x, y);
                MouseMoved(view.X, view.Y);
            }
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const auto& button = event.button;
            if (!Matches(button.windowID) || button.which == SDL_TOUCH_MOUSEID ||
                button.button != SDL_BUTTON_LEFT)
                return false;
            HandlePointer(
                MousePointer,
                event.type == SDL_MOUSEBUTTONDOWN ? TouchLocation::Pressed : TouchLocation::Released,
                static_cast<float>(button.x), static_cast<float>(button.y));
            return true;
        }
        case SDL_MOUSEWHEEL: {
            const auto& wheel = event.wheel;
            if (!Matches(wheel.windowID) || wheel.which == SDL_TOUCH_MOUSEID) return false;
            HandleWheel(wheel.preciseY, wheel.direction == SDL_MOUSEWHEEL_FLIPPED);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            if (!focused || event.cbutton.button != SDL_CONTROLLER_BUTTON_BACK) return false;
            // Held per gamepad: a second press event from the same pad without a release calls
            // nothing, but another pad can still trigger Back.
            if (backHeld.insert(event.cbutton.which).second && Back) Back();
            return true;
        case SDL_CONTROLLERBUTTONUP:
            // Releases are taken without focus too, unlike presses, so that a button let go in the
            // background does not stay marked as held.
            if (event.cbutton.button != SDL_CONTROLLER_BUTTON_BACK) return false;
            backHeld.erase(event.cbutton.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // A pad unplugged with the button down may never report its release.
            backHeld.erase(event.cdevice.which);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            if (!Matches(event.tfinger.windowID) || event.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            HandleFinger(event.tfinger);
            return true;
        default:
            return false;
    }
}

bool SdlInputRouter::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (Resized) Resized();
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            LoseFocus();
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused = true;
            if (FocusChanged) FocusChanged(true);
            return true;
        case SDL_WINDOWEVENT_CLOSE:
            if (Quit) Quit();
            return true;
        default:
            return false;
    }
}

// Minimizing can bring both events that lead here. The second run finds no pointers to release but
// still calls FocusChanged(false), so that callback must accept repeats.
void SdlInputRouter::LoseFocus() {
    focused = false;
    ClearInput();
    if (FocusChanged) FocusChanged(false);
}

void SdlInputRouter::HandleKey(SDL_Keycode key, bool down, bool repeat, uint16_t modifiers) {
    if (!down) {
        // Only the held state ends here; `pressedKeys` keeps the key.
        heldKeys.erase(key);
        return;
    }
    // Held keys are stored by SDL keycode, so Return and keypad Enter count separately although
    // both map to Enter. The repeat test also matters after ClearInput: a key still held down then
    // sends repeats, and these must not count as a new press.
    if (repeat || !heldKeys.insert(key).second) return;
    KeyCode mapped{};
    if (MapKey(key, mapped)) pressedKeys.insert(mapped);
    // Escape does two things, entering `pressedKeys` and calling Back.
    if (key == SDLK_ESCAPE && Back) Back();
    // Alt+Return toggles; the keypad Enter does not.
    if ((key == SDLK_F11 || (key == SDLK_RETURN && (modifiers & KMOD_ALT) != 0)) && ToggleFullScreen)
        ToggleFullScreen();
}

Vector SdlInputRouter::ToView(float x, float y) const {
    return MapToView ? MapToView(x, y) : Vector{x, y};
}

// Coordinates come in window units and are mapped before they are stored or reported. The table is
// updated before Touches runs, so a callback that clears input does not release the same pointer
// twice.
void SdlInputRouter::HandlePointer(int32_t id, int32_t state, float x, float y) {
    const Vector view = ToView(x, y);
    const auto found = pointersDown.find(id);
    if (state == TouchLocation::Pressed) {
        if (found != pointersDown.end()) return;  // a lost release; the pointer is already down
        pointersDown.emplace(id, view);
    } else {
        if (found == pointersDown.end()) return;  // hover, or a release without a press
        if (state == TouchLocation::Released)
            pointersDown.erase(found);
        else
            found->second = view;
    }
    if (Touches) Touches(TouchLocation{id, state, view});
}

void SdlInputRouter::HandleFinger(const SDL_TouchFingerEvent& event) {
    // Finger ids are paired with their touch device, so equal ids on two devices stay apart.
    const std::pair<int64_t, int64_t> key{event.touchId, event.fingerId};
    auto found = fingers.find(key);
    // Each new touch takes the next number, so a finger that is lifted and put down again counts
    // as a new pointer.
    if (event.type == SDL_FINGERDOWN && found == fingers.end())
        found = fingers.emplace(key, nextFingerPointer++).first;
    if (found == fingers.end()) return;  // a finger that went down before we were listening
    const int32_t pointer = found->second;
    const int32_t state = event.type == SDL_FINGERDOWN ? TouchLocation::Pressed
                          : event.type == SDL_FINGERUP ? TouchLocation::Released
                                                       : TouchLocation::Moved;
    // SDL gives finger positions as fractions of the window: 0.5 across a width of 800 becomes
    // 400. Without WindowSize the fractions pass through unchanged.
    const auto [width, height] = WindowSize ? WindowSize() : std::pair<int32_t, int32_t>{1, 1};
    HandlePointer(pointer, state, event.x * static_cast<float>(width), event.y * static_cast<float>(height));
    // Erased by key, not through `found`: the Touches callback may have run ClearInput, which
    // empties the map and invalidates the iterator.
    if (event.type == SDL_FINGERUP) fingers.erase(key);
}

void SdlInputRouter::HandleWheel(float y, bool flipped) {
    // Fine wheels send fractions of a step, and the part below one unit is carried over. A total
    // of 1.25 reports 1 and keeps 0.25; -1.25 reports -1 and keeps -0.25.
    wheelRemainder += static_cast<double>(y) * (flipped ? -WheelStep : WheelStep);
    const double delta = std::trunc(wheelRemainder);
    wheelRemainder -= delta;
    if (delta != 0 && Wheel) Wheel(static_cast<int32_t>(delta));
}

void SdlInputRouter::ClearInput() {
    // The ids are copied and all state is emptied before the first callback, so code reached from
    // Touches finds nothing held. The real releases that arrive later match no entry and are
    // dropped.
    std::vector<int32_t> held;
    for (const auto& [id, position] : pointersDown) held.push_back(id);
    pointersDown.clear();
    fingers.clear();
    heldKeys.clear();
    pressedKeys.clear();
    backHeld.clear();
    wheelRemainder = 0;
    if (!Touches) return;
    for (const int32_t id : held)
        Touches(TouchLocation{id, TouchLocation::Released, Vector{ClearedPosition, ClearedPosition}});
}

}  // namespace corvx
