// The headless game driven as a player drives it: ticks of 16 ms until a screen is reached, and the way
// from the start-up screen through the menu into a level (the splash cut short, the level pressed on its
// pack's level grid). The game must have been started with GameBootstrap::Initialize.
#pragma once

#include <cstdint>
#include <string>

namespace corvx::testing {

void TickFrames(int count = 1);
// Ticks until the named screen is active, at most `limit` ticks; a test failure when it is not reached.
void TickUntilScreen(const std::string& screen, int limit = 900);
// Ticks until the start-up screen has loaded the menu's resources and prebuilt the menu.
void TickUntilMenuLoaded();
// From start-up to the main menu, the splash cut short.
void GoToMenu();
// On the menu: opens the pack's level grid and presses the level's button.
void PressLevel(int32_t pack, int32_t level);
// From start-up into the level, through the menu.
void GoToLevel(int32_t pack, int32_t level);

}  // namespace corvx::testing
