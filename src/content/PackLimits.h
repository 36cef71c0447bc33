// How many packs a pack list may give and how many levels a pack may have: far past any real pack list,
// so that a hostile one cannot make the menus' per-pack and per-level work hang the game.
#pragma once

#include <cstdint>

namespace corvx {

struct PackLimits {
    static constexpr int32_t MaxPacks = 256;
    static constexpr int32_t MaxLevelsPerPack = 256;
};

}  // namespace corvx
