// The content's division into packs: which packs exist, in which order, how many levels each holds and
// which save slot keeps its progress. Queries take a pack index counted from 0 across all pack files.
#pragma once

#include <cstdint>
#include <vector>

namespace corvx {

// One pack as the loader builds it; never changed afterwards.
struct PackDefinition {
    int32_t UnlockStars = 0;    // stars needed before the pack opens
    int32_t LevelCount = 0;     // 0 marks a pack shown as coming soon
    int32_t SaveSlot = 0;       // save slot of the pack's progress, at least 0
    bool ShowBoxNumber = true;  // the pack's title carries its number

    bool operator==(const PackDefinition&) const = default;
};

class PackConfig {
public:
    // The packs of all pack files, file by file in pack-list order.
    static const std::vector<PackDefinition>& Packs();
    // Number of packs whose level count is greater than 0.
    static int32_t PackCount();

    // Level count of the pack; 0 outside the list.
    static int32_t GetLevelCount(int32_t pack);
    // Save slot of the pack; 0 outside the list.
    static int32_t GetSaveSlot(int32_t pack);

    // Replaces the pack list and recomputes the counts. The pack-file loader fills the list through
    // this; tests use it to set up the packs they need.
    static void ReplacePacks(std::vector<PackDefinition> packs);

private:
    static bool Contains(int32_t pack);
};

}  // namespace corvx
