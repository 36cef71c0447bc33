// The content's division into packs: which packs exist, in which order, how many levels each holds and
// which save slot keeps its progress. Queries take a pack index counted from 0 across all pack files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvx {

// One pack as the loader builds it; never changed afterwards.
struct PackDefinition {
    int32_t UnlockStars = 0;    // stars needed before the pack opens
    int32_t LevelCount = 0;     // 0 marks a pack shown as coming soon
    int32_t SaveSlot = 0;       // save slot of the pack's progress, at least 0
    bool ShowBoxNumber = true;  // the pack's title carries its number
    // Resource-name lists for the resource manager, each ending with an empty entry.
    std::vector<std::string> BoxBackgrounds{};  // background images of the pack's levels
    std::vector<std::string> BoxCovers{};       // cover images of the box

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
    // The pack's background and cover lists; EmptyResourceNames outside the list.
    static const std::vector<std::string>& GetBoxBackgrounds(int32_t pack);
    static const std::vector<std::string>& GetBoxCovers(int32_t pack);

    // The list holding only the terminating empty entry.
    static const std::vector<std::string> EmptyResourceNames;
    // Movie played after the last pack; none when the pack list names none.
    static inline std::optional<std::string> OutroVideo;

    // Replaces the pack list and recomputes the counts. The pack-file loader fills the list through
    // this; tests use it to set up the packs they need.
    static void ReplacePacks(std::vector<PackDefinition> packs);

private:
    static bool Contains(int32_t pack);
};

}  // namespace corvx
