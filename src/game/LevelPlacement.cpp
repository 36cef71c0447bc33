// Level coordinates.
#include "game/LevelPlacement.h"

namespace corvx {

Vector LevelPlacement::Place(const pugi::xml_node& element) const {
    // At scale 3 and offsetX 20, an element's x of 100 gives 320.
    return Place(LevelAttributes::Coordinate(element, "x"), LevelAttributes::Coordinate(element, "y"));
}

}  // namespace corvx
