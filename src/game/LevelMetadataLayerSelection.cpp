// The settings-layer choice of the level metadata reader.
#include "game/LevelMetadataLayerSelection.h"

#include <cstring>

#include "core/ParsingHelpers.h"

namespace corvx {

// Filters the root's children in document order, dropping text and other non-element nodes; the
// returned nodes are handles into the document, which must outlive them.
bool LevelMetadataLayerSelection::IsSettingsLayer(const pugi::xml_node& element) {
    const pugi::xml_attribute name = element.attribute("name");
    return name && ParsingHelpers::EqualsIgnoreAsciiCase(name.value(), "settings");
}

std::vector<pugi::xml_node> LevelMetadataLayerSelection::SelectLayers(const pugi::xml_node& root) {
    std::vector<pugi::xml_node> layers;
    bool settingsSeen = false;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (std::strcmp(child.name(), "layer") == 0 && IsSettingsLayer(child)) {
            // A second settings layer is dropped even if the first is empty; layers with other
            // names pass through.
            if (settingsSeen) continue;
            settingsSeen = true;
        }
        layers.push_back(child);
    }
    return layers;
}

}  // namespace corvx
