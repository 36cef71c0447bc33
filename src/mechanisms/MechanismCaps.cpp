// The caps of the mechanism families. Where a family's tick pairs its elements with each other (hands,
// socks, lanterns, steam tubes, ghosts, spikes' groups), or each element with every candy-like body
// (bombs, axes and light bulbs are candy-like bodies themselves), the cap keeps the quadratic pass
// cheap; a cap also bounds the pictures a frame draws (pumps, bubbles and their effects). The last
// column is the work of a full cap in one tick, in ticks of the slowest shipped level, measured by the
// scaling benchmark (bench/MechanismCapsBench.cpp) with the candies at their limit; it weighs the family
// against the level's budget over all families (GameSceneLimits::MaxLevelWork).
#include "mechanisms/MechanismCaps.h"

#include <string>

#include "game/LevelObjectFactory.h"
#include "mechanisms/mice/MiceMechanism.h"

namespace corvx {

const std::array<MechanismCap, 20>& MechanismCaps::Table() {
    static const std::array<MechanismCap, 20> table{{
        {"ants", {"ants"}, 16, 2.75},
        {"bamboo", {"pipe"}, 32, 1.25},
        {"bombs", {"axe", "bomb"}, 16, 1.5},
        {"bouncers", {"bouncer1", "bouncer2"}, 64, 3.75},
        {"bubbles", {"bubble"}, 64, 2.5},
        {"conveyors", {"conveyorBelt", "transporter"}, 32, 1.0},
        {"discs", {"rotatedCircle"}, 32, 1.0},
        {"ghosts", {"ghost"}, 32, 1.5},
        {"gravity", {"gravitySwitch"}, 16, 0.25},
        {"hands", {"hand"}, 32, 1.0},
        {"hats", {"sock"}, 32, 1.25},
        {"lanterns", {"lantern"}, 32, 1.75},
        {"mice", {"mouse", "gap"}, MiceMechanism::MaxMice, 0.25},
        {"night", {"lightBulb", "lightbulb"}, 16, 0.5},
        {"pumps", {"pump"}, 64, 0.5},
        {"rockets", {"rocket"}, 32, 2.5},
        {"snails", {"load"}, 32, 1.5},
        {"spikes", {"spike1", "spike2", "spike3", "spike4", "electro"}, 64, 1.5},
        {"steam", {"steamTube"}, 12, 1.0},
        {"timefreeze", {"pauseSwitcher"}, 16, 0.25},
    }};
    return table;
}

void MechanismCaps::Install(LevelObjectFactory& catalog) {
    for (const MechanismCap& row : Table())
        for (std::string_view element : row.elements)
            if (!element.empty())
                catalog.Limit(std::string(element), std::string(row.family), row.limit, row.work);
}

}  // namespace corvx
