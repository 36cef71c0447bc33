// Which children of a level document's root the level-wide settings are read from: all of them, except
// that of the "layer" elements named "settings" (any letter case) only the first counts.
#pragma once

#include <pugixml.hpp>
#include <vector>

namespace corvx {

class LevelMetadataLayerSelection {
public:
    static std::vector<pugi::xml_node> SelectLayers(const pugi::xml_node& root);
    // Its "name" is "settings" ignoring letter case; false without a name.
    static bool IsSettingsLayer(const pugi::xml_node& element);
};

}  // namespace corvx
