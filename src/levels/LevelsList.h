// The level file names by pack and level ("1_1.xml" is the first level of the first pack), built from
// the pack configuration when first used. The files lie in the content folder's "maps" folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvx {

class LevelsList {
public:
    using Table = std::vector<std::vector<std::string>>;

    // Rows: every pack of PackConfig::Packs(), coming-soon packs included (their rows are empty). Columns: as
    // many as the largest level count (at least 1). A cell beyond its pack's level count is empty. The table
    // is never changed once built: a Reset builds a new one, so a holder of this one (a pool thread) keeps
    // reading valid data.
    static std::shared_ptr<const Table> Names();
    // The name at (pack, level); empty outside the table.
    static std::string Get(int32_t pack, int32_t level);
    // Forgets the table so that the next use builds it from the current packs (tests).
    static void Reset();
};

}  // namespace corvx
