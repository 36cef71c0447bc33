// The child side of the game window benchmark: the benchmark program run with this flag, a driver and a
// screen ("level" or "menu") measures that one case and prints its figures.
#pragma once

#include <string>

namespace corvx {

inline constexpr const char* kGameWindowChildFlag = "--game-window-child";

// Prints "result <video driver> <fps> <floor fps> <peak MiB> <flushes> <clears skipped> <opaque flushes>
// <screens filled>" (per frame where counted; the last is the area rasterised in window sizes), or
// "error <why>", and ends the process.
int RunGameWindow(const std::string& driver, const std::string& screen);

}  // namespace corvx
