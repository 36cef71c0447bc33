// Turns SDL events into the game's input: pointer presses, moves and releases from the mouse and touch
// fingers (in view pixels), hover and wheel, the keys the game handles, back (Escape or a gamepad's Back
// button), the full-screen toggle, focus, resizes and quitting. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include <SDL.h>

#include "core/TouchTypes.h"

namespace corvx {

class SdlGamepadService;

class SdlInputRouter {
public:
    // The pointer id of the mouse; touch fingers get 1, 2, 3, ... for the life of the program.
    static constexpr int32_t MousePointer = 0;
    // Where ClearInput reports its releases: far outside any view, so nothing under the last
    // position is activated.
    static constexpr float ClearedPosition = -100000.0f;
    // The wheel distance of one notch.
    static constexpr double WheelStep = 120.0;

    static std::shared_ptr<SdlInputRouter> Create() { return std::make_shared<SdlInputRouter>(); }

    // Hands the event to the gamepad service first (when one is attached), then routes it.
    // Every input is reported as its event arrives; there is nothing to do per frame.
    bool HandleEvent(const SDL_Event& event);

    // Releases every held pointer at ClearedPosition and forgets fingers, keys, Back buttons and the
    // wheel remainder.
    void ClearInput();

    // The key for an SDL key code, when the game handles that key.
    static bool MapKey(SDL_Keycode key, KeyCode& mapped);

    // Keys pressed since the host last emptied the set (after every tick).
    std::set<KeyCode>& PressedKeys() { return pressedKeys; }
    // True while at least one pointer is pressed.
    bool AnyPointerDown() const { return !pointersDown.empty(); }
    bool Focused() const { return focused; }
    // The SDL window whose events are accepted; 0 accepts every window.
    uint32_t WindowId = 0;

    // The gamepad service that sees each event before the router; may be null.
    void AttachGamepads(std::shared_ptr<SdlGamepadService> service) { gamepads = std::move(service); }

    // Set by the host; each defaults to doing nothing (the window size to 1 by 1, the mapping to the
    // identity).
    std::function<std::pair<int32_t, int32_t>()> WindowSize;  // window units
    std::function<void(const TouchLocation&)> Touches;
    std::function<Vector(float x, float y)> MapToView;  // window units to view pixels
    std::function<void(float x, float y)> MouseMoved;   // view pixels
    std::function<void()> Back;
    std::function<void()> ToggleFullScreen;
    std::function<void(int32_t delta)> Wheel;
    std::function<void(bool focused)> FocusChanged;
    std::function<void()> Quit;
    std::function<void()> Resized;

private:
    bool Matches(uint32_t eventWindow) const { return WindowId == 0 || eventWindow == WindowId; }
    bool HandleWindowEvent(const SDL_WindowEvent& event);
    void HandleKey(SDL_Keycode key, bool down, bool repeat, uint16_t modifiers);
    void HandlePointer(int32_t id, int32_t state, float x, float y);
    void HandleFinger(const SDL_TouchFingerEvent& event);
    void HandleWheel(float y, bool flipped);
    void LoseFocus();
    Vector ToView(float x, float y) const;

    std::map<int32_t, Vector> pointersDown;
    std::map<std::pair<int64_t, int64_t>, int32_t> fingers;
    std::set<SDL_Keycode> heldKeys;
    std::set<KeyCode> pressedKeys;
    std::set<int32_t> backHeld;
    double wheelRemainder = 0;
    int32_t nextFingerPointer = 1;
    bool focused = true;
    std::shared_ptr<SdlGamepadService> gamepads;
};

}  // namespace corvx
