// The caps of the mechanism families. Where a family's tick pairs its elements with each other (hands,
// socks, lanterns, steam tubes, ghosts, spikes' groups), or each element with every candy-like body
// (bombs, axes and light bulbs are candy-like bodies themselves), the cap keeps the quadratic pass
// cheap; a cap also bounds the pictures a frame draws (pumps, bubbles and their effects).
#include "mechanisms/MechanismCaps.h"

#include <string>

#include "game/LevelObjectFactory.h"
#include "mechanisms/mice/MiceMechanism.h"

namespace corvx {

const std::array<MechanismCap, 20>& MechanismCaps::Table() {
    static const std::array<MechanismCap, 20> table{{
        {"ants", {"ants"}, 32},
        {"bamboo", {"pipe"}, 32},
        {"bombs", {"axe", "bomb"}, 16},
        {"bouncers", {"bouncer1", "bouncer2"}, 64},
        {"bubbles", {"bubble"}, 64},
        {"conveyors", {"conveyorBelt", "transporter"}, 32},
        {"discs", {"rotatedCircle"}, 32},
        {"ghosts", {"ghost"}, 32},
        {"gravity", {"gravitySwitch"}, 16},
        {"hands", {"hand"}, 32},
        {"hats", {"sock"}, 32},
        {"lanterns", {"lantern"}, 32},
        {"mice", {"mouse", "gap"}, MiceMechanism::MaxMice},
        {"night", {"lightBulb", "lightbulb"}, 16},
        {"pumps", {"pump"}, 64},
        {"rockets", {"rocket"}, 32},
        {"snails", {"load"}, 32},
        {"spikes", {"spike1", "spike2", "spike3", "spike4", "electro"}, 64},
        {"steam", {"steamTube"}, 12},
        {"timefreeze", {"pauseSwitcher"}, 16},
    }};
    return table;
}

void MechanismCaps::Install(LevelObjectFactory& catalog) {
    for (const MechanismCap& row : Table())
        for (std::string_view element : row.elements)
            if (!element.empty()) catalog.Limit(std::string(element), std::string(row.family), row.limit);
}

}  // namespace corvx
