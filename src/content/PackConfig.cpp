// Pack list queries over the loaded pack records.
#include "content/PackConfig.h"

#include <algorithm>

namespace corvx {

namespace {
struct PackState {
    std::vector<PackDefinition> packs;
    int32_t packCount = 0;
};

PackState& State() {
    static PackState state;
    return state;
}
}  // namespace

const std::vector<PackDefinition>& PackConfig::Packs() {
    return State().packs;
}

int32_t PackConfig::PackCount() {
    return State().packCount;
}

bool PackConfig::Contains(int32_t pack) {
    return pack >= 0 && static_cast<size_t>(pack) < State().packs.size();
}

int32_t PackConfig::GetLevelCount(int32_t pack) {
    return Contains(pack) ? State().packs[pack].LevelCount : 0;
}

int32_t PackConfig::GetSaveSlot(int32_t pack) {
    return Contains(pack) ? State().packs[pack].SaveSlot : 0;
}

const std::vector<std::string> PackConfig::EmptyResourceNames{std::string()};

const std::vector<std::string>& PackConfig::GetBoxBackgrounds(int32_t pack) {
    return Contains(pack) ? State().packs[pack].BoxBackgrounds : EmptyResourceNames;
}

const std::vector<std::string>& PackConfig::GetBoxCovers(int32_t pack) {
    return Contains(pack) ? State().packs[pack].BoxCovers : EmptyResourceNames;
}

void PackConfig::ReplacePacks(std::vector<PackDefinition> packs) {
    PackState& state = State();
    state.packs = std::move(packs);
    state.packCount = static_cast<int32_t>(std::count_if(
        state.packs.begin(), state.packs.end(), [](const PackDefinition& p) { return p.LevelCount > 0; }));
}

}  // namespace corvx
