// The level file names by pack and level ("1_1.xml" is the first level of the first pack), built from
// the pack configuration when first used. The files lie in the content folder's "maps" folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvx {

class LevelsList {
public:
    // Rows: packs 0 to PackConfig::PackCount() - 1. Columns: as many as the largest level count (at
    // least 1). A cell beyond its pack's level count is empty.
    static const std::vector<std::vector<std::string>>& Names();
    // The name at (pack, level); empty outside the table.
    static std::string Get(int32_t pack, int32_t level);
    // Forgets the table so that the next use builds it from the current packs (tests).
    static void Reset();
};

}  // namespace corvx
