// The level-start question of the lanterns.
#include "levels/LevelCandyStart.h"

#include <cstring>

#include "levels/LevelAttributes.h"

namespace corvx {

// Only two levels under the root are looked at, so its element children count as layers, and the
// first match ends the walk. A null or empty root gives no first child, and the answer is false.
bool LevelCandyStart::InLantern(const pugi::xml_node& root) {
    for (pugi::xml_node layer = root.first_child(); layer; layer = layer.next_sibling()) {
        if (layer.type() != pugi::node_element) continue;
        for (pugi::xml_node element = layer.first_child(); element; element = element.next_sibling())
            if (element.type() == pugi::node_element && std::strcmp(element.name(), "lantern") == 0 &&
                LevelAttributes::PlainBool(element, "candyCaptured"))
                return true;
    }
    return false;
}

}  // namespace corvx
