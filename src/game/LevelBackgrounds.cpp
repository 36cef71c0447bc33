// The pack backgrounds a level draws, worked out from the level document before the scene exists.
#include "game/LevelBackgrounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "content/PackConfig.h"
#include "content/TexturePackerAtlasParser.h"
#include "core/ParsingHelpers.h"
#include "game/BackgroundTiling.h"
#include "game/GameSceneLimits.h"
#include "game/LevelMetadataLayerSelection.h"
#include "game/LevelPlacement.h"
#include "levels/LevelAttributes.h"

namespace corvx {

// Decides which of a pack's background pictures a level needs, from the pack's list and the
// level's height. MapHeight supplies the height, ExtensionPanel uses it to decide on the second
// picture, and Needed and ExtensionPanelPack turn that answer into lists closed by an empty entry.
// No state is kept between calls.
std::string LevelBackgrounds::BackgroundForPack(int32_t pack) {
    for (const std::string& name : PackConfig::GetBoxBackgrounds(pack))
        if (!ParsingHelpers::IsBlank(name)) return name;
    throw InvalidDataError("Pack config is missing boxBackground for pack " + std::to_string(pack) + ".");
}

float LevelBackgrounds::MapHeight(const pugi::xml_node& levelRoot) {
    float height = 0;
    size_t seen = 0;
    for (const pugi::xml_node& layer : LevelMetadataLayerSelection::SelectLayers(levelRoot)) {
        for (pugi::xml_node element = layer.first_child(); element; element = element.next_sibling()) {
            if (element.type() != pugi::node_element) continue;
            // The scene reads no further than this either.
            if (++seen > GameSceneLimits::MaxLevelElements) return height;
            if (std::strcmp(element.name(), "map") != 0) continue;
            const float value = LevelAttributes::Float(element, "height") * LevelPlacement::LevelScale;
            // Each later map element overwrites the height. NaN is caught first because clamp
            // would let it through; a negative height becomes 0.
            height = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, GameSceneLimits::MaxMapSize);
        }
    }
    return height;
}

std::string LevelBackgrounds::ExtensionPanel(const pugi::xml_node& levelRoot, int32_t pack) {
    if (PackConfig::GetBoxBackgroundP2Y(pack) <= 0) return {};
    if (BackgroundTiling::ExtraPanelCount(MapHeight(levelRoot)) <= 0) return {};
    int nonBlank = 0;
    // Blank entries are not counted, so in a list of one name, a blank and another name, the last
    // is the second picture.
    for (const std::string& name : PackConfig::GetBoxBackgrounds(pack))
        if (!ParsingHelpers::IsBlank(name) && ++nonBlank == 2) return name;
    return {};
}

std::vector<std::string> LevelBackgrounds::Needed(const pugi::xml_node& levelRoot, int32_t pack) {
    const std::string panel = ExtensionPanel(levelRoot, pack);
    std::vector<std::string> names;
    int nonBlank = 0;
    for (const std::string& name : PackConfig::GetBoxBackgrounds(pack)) {
        // An empty name ends the list, whereas a name that is blank but not empty is kept.
        if (name.empty()) break;
        // Without a panel, the names a, b, c come out as a, c and the closing empty entry.
        if (!ParsingHelpers::IsBlank(name) && ++nonBlank == 2 && panel.empty()) continue;
        names.push_back(name);
    }
    names.emplace_back();
    return names;
}

std::vector<std::string> LevelBackgrounds::ExtensionPanelPack(const pugi::xml_node& levelRoot, int32_t pack) {
    std::string panel = ExtensionPanel(levelRoot, pack);
    if (panel.empty()) return {""};
    return {std::move(panel), ""};
}

}  // namespace corvx
