// The game screen's results box is the menus' box: the game sits below the menus, so the application
// hands the game its factory.
#pragma once

namespace corvx {

// Sets `ResultsBox::Create` to build a `BoxOpenClose` for the game screen that asks for it (that screen
// is the one the box leaves through after quitting); a box made while a playtest session holds a level
// shows only REPLAY. ProcessState::Reset clears it again.
void InstallResultsBox();

}  // namespace corvx
