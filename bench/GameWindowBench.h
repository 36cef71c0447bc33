// The game window benchmark: the real game (corvx beside this program, or CORVX_BENCH_GAME) played in a
// 1920x1080 window on the X server named by DISPLAY, each frame timestamped as it reaches the server.
#pragma once

#include <filesystem>
#include <string>

namespace corvx {

// A fresh folder under the temporary folder named `tag` and this process, holding a link to the game and
// its content and an empty save folder, so that every run starts as a new player's first. The caller
// removes it.
std::filesystem::path PrivateGameFolder(const std::filesystem::path& game, const std::string& tag);

// True when a measured screen missed the game's goals (60 frames a second, no frame after the first
// second slower than 50 ms, under 190 MiB, and on the game's own drawing at most 8 ms of processor time a
// frame on a level, 10 on the menus and the movie); the benchmark program then exits with 1.
bool GameWindowGoalMissed();

}  // namespace corvx
