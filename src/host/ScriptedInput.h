// Scripted wheel turns, key presses and window resizes for unattended windowed runs ("--sdl-wheel",
// "--sdl-key", "--sdl-resize"); they reach the game the way the player's own would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvx {

struct ScheduledInput {
    enum class Kind { Wheel, Key, Resize };
    int32_t DueFrame = 0;
    Kind Type = Kind::Wheel;
    // Wheel: the pointer's place as fractions of the window and the notches turned (positive away from
    // the player). Resize: the new window size in window units. Key: unused.
    double X = 0;
    double Y = 0;
    double Amount = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    // Key: the key's name as SDL spells it ("Escape", "Space", "Return", ...).
    std::string Key;
    bool operator==(const ScheduledInput&) const = default;
};

class ScriptedInput {
public:
    // The largest window side a resize may ask for: what the window service lets a window grow to.
    static constexpr int32_t MaxWindowSide = 4096;
    // The most wheel notches one scripted turn may have.
    static constexpr double MaxNotches = 1000;

    // Every "--sdl-wheel FRAME:X,Y,NOTCHES", "--sdl-key FRAME:NAME" and "--sdl-resize FRAME:WxH", ordered
    // by frame (stable). Throws CommandLineError naming the expected form of a malformed or out-of-range
    // value (a key name SDL does not know, a window side outside 1..MaxWindowSide).
    static std::vector<ScheduledInput> Schedule(const std::vector<std::string>& args);
};

}  // namespace corvx
