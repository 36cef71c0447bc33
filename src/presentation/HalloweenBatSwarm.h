// The Halloween bats of a won level's results box; for now only the switch that decides whether they
// replace the confetti.
#pragma once

namespace corvx {

class HalloweenBatSwarm {
public:
    // Halloween with the classic menu theme.
    static bool ReplacesConfetti();
};

}  // namespace corvx
