// Which resources a level needs: the resources of every level, those of each element the level holds,
// and the seasonal ones; and the union of these over a whole pack, for the background prefetch.
// Attributes are read with the loaders' own readers (levels/LevelAttributes.h), so every texture a
// loader may ask for is in the list. The monster is always the classic one until the skins are built.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/Log.h"

namespace corvx {

class LevelResourceScannerLog {
public:
    static constexpr LogEvent Scanned{1226344029, "Scanned", LogLevel::Debug,
                                      "Level scan: {ResourceCount} resources required in {ElapsedMs:F1} ms"};
};

class IContentStore;

// The process-wide switches a scan depends on: the menu theme and the season.
struct LevelScanSettings {
    bool vantrel = false;
    bool xmas = false;
    bool january = false;
    int32_t selectedCandy = 0;  // "PREFS_SELECTED_CANDY": the candy skin the level's candies wear
    int32_t selectedMimbo = 0;  // the monster skin the player chose (0 the classic monster)

    // The candy atlas of a skin: "candies/obj_candy_01_new" for 0 (and any skin out of range), else
    // "candies/obj_candy_NN" with NN = skin + 1.
    static std::string CandySkinResource(int32_t skin);
    // The switches as they stand now (main thread).
    static LevelScanSettings Current();
};

// Everything a scan of a whole pack reads, taken on the main thread and never changed afterwards, so
// that the scan can run on a pool thread while the game changes packs, theme or date.
struct BoxScanSnapshot {
    int32_t pack = 0;
    std::vector<std::string> levelFiles;  // the pack's level file names, in level order
    LevelScanSettings settings;
    std::shared_ptr<const IContentStore> store;

    static BoxScanSnapshot Take(int32_t pack);
};

class LevelResourceScanner {
public:
    // Each name once, in the order of first addition; empty for no document. The first form uses the
    // switches as they stand now.
    // The walk goes through LevelXmlWalk: elements nested too deeply are left out and the refusal is
    // logged naming `file`.
    static std::vector<std::string> GetRequiredResources(const pugi::xml_node& level, int32_t pack,
                                                         std::string_view file = {});
    static std::vector<std::string> GetRequiredResources(const pugi::xml_node& level, int32_t pack,
                                                         const LevelScanSettings& settings,
                                                         std::string_view file = {});
    // Every name any level of the pack needs. The snapshot form reads nothing but the snapshot and
    // the content files, so it is safe on a pool thread; the other takes a snapshot first.
    static std::set<std::string> GetBoxResources(const BoxScanSnapshot& snapshot);
    static std::set<std::string> GetBoxResources(int32_t pack);
};

}  // namespace corvx
