// Building the level name table.
#include "levels/LevelsList.h"

#include <algorithm>
#include <mutex>

#include "content/PackConfig.h"
#include "core/ProcessSlots.h"

namespace corvx {

namespace {

struct ListState {
    std::mutex lock;  // the box scan reads the table from a pool thread
    std::shared_ptr<const LevelsList::Table> names;
};

ListState& State() {
    static ListState state;
    return state;
}

LevelsList::Table Build() {
    // One row per pack of the list: a coming-soon pack may stand before packs with levels, whose rows
    // keep their pack index.
    const auto packs = static_cast<int32_t>(PackConfig::Packs().size());
    const int32_t columns = std::max(1, PackConfig::MaxLevelCount());
    LevelsList::Table table(static_cast<size_t>(std::max(packs, 0)),
                            std::vector<std::string>(static_cast<size_t>(columns)));
    for (int32_t pack = 0; pack < packs; ++pack)
        for (int32_t level = 0; level < PackConfig::GetLevelCount(pack); ++level)
            table[pack][level] = std::to_string(pack + 1) + "_" + std::to_string(level + 1) + ".xml";
    return table;
}

}  // namespace

std::shared_ptr<const LevelsList::Table> LevelsList::Names() {
    ListState& state = State();
    std::lock_guard guard(state.lock);
    if (!state.names) state.names = std::make_shared<const Table>(Build());
    return state.names;
}

std::string LevelsList::Get(int32_t pack, int32_t level) {
    const std::shared_ptr<const Table> table = Names();
    const Table& names = *table;
    if (pack < 0 || static_cast<size_t>(pack) >= names.size()) return {};
    const auto& row = names[pack];
    if (level < 0 || static_cast<size_t>(level) >= row.size()) return {};
    return row[level];
}

void LevelsList::Reset() {
    ListState& state = State();
    std::lock_guard guard(state.lock);
    state.names.reset();
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered =
    ProcessSlots::Register("LevelsList", ProcessSlots::Phase::State, &LevelsList::Reset);
}  // namespace

}  // namespace corvx
