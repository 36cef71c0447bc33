// Which of a pack's background pictures a level draws: the first always; the second, the panel that
// continues a tall level below its first screen, only when the level is taller than one screen. A level
// of one screen never draws the panel, so loading it would only hold a full-screen picture in memory.
#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace corvx {

class LevelBackgrounds {
public:
    // The pack's background picture, the tile behind its levels: the first non-blank box background of
    // the pack; a pack without one raises InvalidDataError.
    static std::string BackgroundForPack(int32_t pack);
    // The map's height in scene units, read as the scene reads it: the last "map" element of the
    // settings, its "height" times the level scale, kept within the scene's map limits. 0 without one.
    static float MapHeight(const pugi::xml_node& levelRoot);
    // The pack's panel picture below the first screen (its second non-blank background), when the
    // level draws it: the level is taller than one screen and the pack places the panel below.
    // Empty otherwise.
    static std::string ExtensionPanel(const pugi::xml_node& levelRoot, int32_t pack);
    // The pack's background names (PackConfig::GetBoxBackgrounds) without the panel a level of one
    // screen never draws; a resource pack ending with an empty entry.
    static std::vector<std::string> Needed(const pugi::xml_node& levelRoot, int32_t pack);
    // A resource pack of the panel alone when the level draws it, else an empty pack: what a level
    // loaded without the pack's backgrounds (the next level, a reloaded custom level) adds to them.
    static std::vector<std::string> ExtensionPanelPack(const pugi::xml_node& levelRoot, int32_t pack);
};

}  // namespace corvx
