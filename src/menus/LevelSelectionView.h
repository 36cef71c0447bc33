// View 6, the level selection: the level buttons of a pack over its cover (or the vantrel sheet), the
// pack's star counter and the way back; how many buttons a row holds, their spacing and scale, and when
// the grid scrolls instead of being fitted into the window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "menus/MenuView.h"

namespace corvx {

class FittedGroup;
class Image;
class ScrollableContainer;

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

class LevelSelectionView : public MenuView {
public:
    // The grid of `pack`'s levels; its shadow's zoom, which a level start plays, reports its end to the
    // kit's timeline listener.
    static std::shared_ptr<LevelSelectionView> CreateLevelSelect(const MenuViewKit& kit, int32_t pack);
    static std::shared_ptr<TouchBaseElement> CreateButtonForLevelPack(const MenuViewKit& kit, int32_t level,
                                                                      int32_t pack);
    // The background covers the window, the grid keeps clear of the corner chrome and the counter.
    void LayOut(const ViewportLayoutSnapshot& layout) override;
    void PlaceLevelSpines(const Rectangle& visible);
    void PlaceLevelsSheet(const Rectangle& visible);

    // The grid fitted into the window (none when it scrolls).
    std::shared_ptr<FittedGroup> levelGroup;
    std::shared_ptr<BaseElement> levelsBox;
    // The classic background: the cover's halves and the spines between them.
    std::shared_ptr<Image> levelCoverLeft;
    std::shared_ptr<Image> levelCoverRight;
    std::shared_ptr<Image> levelSpineLeft;
    std::shared_ptr<Image> levelSpineRight;
    // The vantrel background.
    std::shared_ptr<BaseElement> levelSheet;
    // The grid when it scrolls (none when it is fitted).
    std::shared_ptr<ScrollableContainer> levelGrid;
    std::shared_ptr<Image> levelShadow;
    std::shared_ptr<BaseElement> levelStarText;
    float widestLevelRow = 0;

private:
    void AddLevelCover(int32_t pack, const Rectangle& visible);
    void AddLevelSheet(const Rectangle& visible);
    void AddLevelShadow(const MenuViewKit& kit);
    std::shared_ptr<BaseElement> BuildLevelGrid(const MenuViewKit& kit, int32_t pack, int32_t levels,
                                                const LevelGridRule& rule, const Rectangle& visible);
};

}  // namespace corvx
