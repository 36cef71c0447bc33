// The level grid of view 6: how many buttons a row holds, their spacing and scale, and when the grid
// scrolls instead of being fitted into the window.
#pragma once

#include <cstdint>
#include <string>

namespace corvx {

struct LevelGridRule {
    int32_t PerRow = 3;
    float Spacing = 100;
    float Scale = 1.25f;
    bool Scrolls = false;

    static constexpr float RowGap = 55;
    // Rows are 203 units high at scale 1 (truncated after scaling).
    static constexpr float RowHeightUnscaled = 203;

    int32_t RowHeight() const { return static_cast<int32_t>(Scale * RowHeightUnscaled); }
    int32_t Rows(int32_t levels) const { return levels <= 0 ? 0 : (levels + PerRow - 1) / PerRow; }

    // 3 per row up to 9 levels, 4 up to 12, 5 from 13; scrolling from 26.
    static LevelGridRule For(int32_t levels);

    bool operator==(const LevelGridRule&) const = default;
};

class LevelSelectionText {
public:
    // The counter of the level view: stars, "/", the pack's possible stars.
    static std::string Counter(int32_t stars, int32_t levels);
    // "menu_level_ui" quad of the star row for a stored star count, clamped to 0..3 (quads 2 to 5).
    static int32_t StarRowQuad(int32_t stars);
};

}  // namespace corvx
