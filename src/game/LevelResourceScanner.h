// Which resources a level needs: the resources of every level, those of each element the level holds,
// and the seasonal ones; and the union of these over a whole pack, for the background prefetch. The
// monster is always taken with the classic skin until the skins are built.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/Log.h"

namespace corvx {

class LevelResourceScannerLog {
public:
    static constexpr LogEvent Scanned{1226344029, "Scanned", LogLevel::Debug,
                                      "Level scan: {ResourceCount} resources required in {ElapsedMs:F1} ms"};
};

class LevelResourceScanner {
public:
    // Each name once, in the order of first addition; empty for no document.
    static std::vector<std::string> GetRequiredResources(const pugi::xml_node& level, int32_t pack);
    // Every name any level of the pack needs. Safe on a pool thread: it only reads content files and
    // the pack configuration.
    static std::set<std::string> GetBoxResources(int32_t pack);
};

}  // namespace corvx
