// Pointer events and key codes as the host reports them, and the interface through which touch lists
// reach the controller tree.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ValueTypes.h"

namespace corvx {

// The keys the host reports in IHostApp::PressedKeys.
enum class KeyCode : int32_t { Enter = 13, Escape = 27, Space = 32, Left = 37, Right = 39, F5 = 116 };

// One pointer event. The position is in view units (window pixels as the host maps them); controllers
// convert it to design units once, as they hand it on.
struct TouchLocation {
    static constexpr int32_t Moved = 1;
    static constexpr int32_t Pressed = 2;
    static constexpr int32_t Released = 3;

    int32_t Id = 0;
    int32_t State = 0;  // Moved, Pressed or Released
    Vector Position;

    bool operator==(const TouchLocation&) const = default;
};

// The host sends one-element lists.
using TouchList = std::vector<TouchLocation>;

// Each operation answers true when the event was handled.
class ITouchDelegate {
public:
    virtual ~ITouchDelegate() = default;
    virtual bool TouchesBeganwithEvent(const TouchList& touches) = 0;
    virtual bool TouchesEndedwithEvent(const TouchList& touches) = 0;
    virtual bool TouchesMovedwithEvent(const TouchList& touches) = 0;
    virtual bool BackButtonPressed() = 0;
};

}  // namespace corvx
