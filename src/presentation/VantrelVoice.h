// The spoken lines of the "vantrel" menu look: one when a level starts, sometimes one when it is won
// (picked by the stars) or restarted, and the switch that turns them on and off in either look.
#pragma once

#include <string>
#include <vector>

namespace corvx {

class VantrelVoice {
public:
    // Flips "PREFS_VTL_VOICE_ON"; turning the lines on says a line, turning them off silences the current
    // one.
    static void Toggle();
    static void LevelStarted();
    // Half the time, a line of the group for the stars (clamped to 0..3).
    static void LevelWon(int stars);
    // Four times in eleven, a line of regret.
    static void LevelRestarting();

    static const std::vector<std::string>& StartLines();
    static const std::vector<std::string>& StarLines(int stars);
    static const std::vector<std::string>& FailLines();
};

}  // namespace corvx
