// The level grid: the row rule for small, middle and large packs, scrolling from 26 levels, locked
// levels, star rows (also for star counts a hand-edited save may hold) and the star counter.
#include <gtest/gtest.h>

#include "core/LayoutMath.h"
#include "core/ScreenPresentation.h"
#include "menus/LevelSelectionView.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuController.h"
#include "menus/MenuLayout.h"
#include "save/Preferences.h"
#include "support/CapturingLog.h"
#include "support/MenuFixture.h"
#include "support/MenuViews.h"
#include "visual/FittedGroup.h"
#include "visual/Image.h"
#include "visual/ScrollableContainer.h"
#include "visual/Text.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

// Checks the level selection view in a started menu: how a pack's level count picks the grid, what
// a level button shows, and how a relayout fits the parts around the grid. The tests store unlock
// states and star counts through Preferences first and then call PreLevelSelect, which builds the
// view from them. LevelButtons looks buttons up in the built view, while the parameterized tests
// repeat one body for several pack sizes.
struct GridCase {
    int32_t levels;
    int32_t perRow;
    float spacing;
    float scale;
    bool scrolls;
    int32_t rows;
    int32_t lastRow;  // buttons in the last row
};

class LevelGrid : public MenuFixture, public ::testing::WithParamInterface<GridCase> {};

// Checks the rule twice, first as For computes it and then as the built view shows it, so a right
// rule that the view applies wrongly still fails.
TEST_P(LevelGrid, FollowsTheRowRule) {
    const GridCase& c = GetParam();
    const LevelGridRule rule = LevelGridRule::For(c.levels);
    EXPECT_EQ(rule, (LevelGridRule{c.perRow, c.spacing, c.scale, c.scrolls}));

    StartWith({{0, c.levels, 0}});
    for (int32_t l = 0; l < c.levels; ++l)
        Preferences::SetUnlockedForPackLevel(0, UNLOCKEDSTATE::UNLOCKED, 0, l);
    Open(MenuController::MainMenuView);
    menu->selectedPack = 0;
    menu->PreLevelSelect();
    ASSERT_NE(LevelViewOf(*menu)->levelsBox, nullptr);
    // Asserted rather than expected, because GetChild(c.rows - 1) below relies on that row being
    // there.
    ASSERT_EQ(LevelViewOf(*menu)->levelsBox->ChildsCount(), c.rows);
    EXPECT_EQ(LevelViewOf(*menu)->levelsBox->GetChild(0)->ChildsCount(), c.perRow);
    EXPECT_EQ(LevelViewOf(*menu)->levelsBox->GetChild(c.rows - 1)->ChildsCount(), c.lastRow);
    // A row's height is the scaled 203 units cut to a whole number: 1.25 * 203 = 253.75 gives 253.
    EXPECT_EQ(LevelViewOf(*menu)->levelsBox->GetChild(0)->height, static_cast<int>(c.scale * 203));
    EXPECT_FLOAT_EQ(LevelViewOf(*menu)->levelsBox->GetChild(0)->GetChild(0)->scaleX, c.scale);
    EXPECT_EQ(LevelViewOf(*menu)->levelGrid != nullptr, c.scrolls);
    EXPECT_EQ(LevelViewOf(*menu)->levelGroup != nullptr, !c.scrolls);
    // The element that fades when a level starts carries the fade.
    const std::shared_ptr<BaseElement> fading =
        c.scrolls ? std::shared_ptr<BaseElement>(LevelViewOf(*menu)->levelGrid)
                  : LevelViewOf(*menu)->levelsBox;
    EXPECT_TRUE(fading->timelines.contains(0));
}

// 25 and 26 stand on either side of the switch to scrolling. With 26 levels at 5 per row, five
// rows are full and the sixth holds the one left over.
INSTANTIATE_TEST_SUITE_P(Cases, LevelGrid,
                         ::testing::Values(GridCase{9, 3, 100, 1.25f, false, 3, 3},
                                           GridCase{12, 4, 60, 1.25f, false, 3, 4},
                                           GridCase{25, 5, 10, 1.0f, false, 5, 5},
                                           GridCase{26, 5, 10, 1.0f, true, 6, 1}));

class LevelButtons : public MenuFixture {
protected:
    // Selects the pack but does not call PreLevelSelect yet, so each test can store its own states
    // before the view is built from them.
    void SetUp() override {
        MenuFixture::SetUp();
        StartWith({{0, 20, 0}});
        Open(MenuController::MainMenuView);
        menu->selectedPack = 0;
    }
    // Writes the raw number under the level's key, STARS_0_2 for level 2, so that counts outside 0
    // to 3 can be stored too.
    static void SetStars(int32_t level, int32_t stars) {
        Preferences::SetBoxIntForKey(0, Preferences::GetPackLevelKey("STARS_", 0, level), stars);
    }
    // The level's button in the level view built anew for pack 0.
    std::shared_ptr<TouchBaseElement> LevelButton(int32_t level) const {
        // Rebuilds the view on each call, so a value stored since the last call shows up in the
        // button returned.
        menu->PreLevelSelect();
        const auto& grid = LevelViewOf(*menu)->levelsBox;
        // Counts the buttons row by row, so a level is found without knowing how many stand in a
        // row. A level past the last button gives null.
        int32_t index = 0;
        for (int32_t r = 0; r < grid->ChildsCount(); ++r) {
            const auto row = grid->GetChild(r);
            for (int32_t c = 0; c < row->ChildsCount(); ++c)
                if (index++ == level) return std::dynamic_pointer_cast<TouchBaseElement>(row->GetChild(c));
        }
        return nullptr;
    }
    static std::shared_ptr<Image> Background(const std::shared_ptr<TouchBaseElement>& button) {
        return std::dynamic_pointer_cast<Image>(button->GetChild(0));
    }
    // Finds the star row by type, as the first Image among the background's children, so its place
    // beside the number does not matter. -1 means there is none.
    static int32_t StarRow(const std::shared_ptr<TouchBaseElement>& button) {
        const auto background = Background(button);
        for (size_t i = 0; i < background->children.SlotCount(); ++i)
            if (const auto image = std::dynamic_pointer_cast<Image>(background->children.SlotAt(i).element))
                return image->quadToDraw;
        return -1;
    }
};

TEST_F(LevelButtons, ALockedLevelShowsItsLockAndIgnoresPresses) {
    Preferences::SetUnlockedForPackLevel(0, UNLOCKEDSTATE::LOCKED, 0, 4);
    // The stored stars give the check for an empty background its point: the lock must hide them.
    SetStars(4, 3);
    const auto button = LevelButton(4);
    EXPECT_EQ(button->buttonId, MenuButtonId::None);
    EXPECT_EQ(Background(button)->quadToDraw, 1);
    EXPECT_EQ(Background(button)->ChildsCount(), 0);  // no number, no stars
}

TEST_F(LevelButtons, AnOpenLevelShowsItsNumberAndTheStarRowOfItsStars) {
    struct Case {
        int32_t stored;
        int32_t quad;
    };
    // The star rows follow each other in quad order, so the quad is 2 plus the star count.
    for (const Case c : {Case{0, 2}, Case{1, 3}, Case{2, 4}, Case{3, 5}}) {
        Preferences::SetUnlockedForPackLevel(0, UNLOCKEDSTATE::UNLOCKED, 0, 6);
        SetStars(6, c.stored);
        const auto button = LevelButton(6);
        // The id is made from the zero-based level index, while the caption counts from one: level
        // 6 reads 7.
        EXPECT_EQ(button->buttonId, MenuButtonId::ForLevel(6));
        EXPECT_EQ(StarRow(button), c.quad) << c.stored;
        const auto number = std::dynamic_pointer_cast<Text>(Background(button)->GetChild(0));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text, "7");
    }
}

TEST_F(LevelButtons, AStarCountOutsideTheRowsIsClampedAndLogged) {
    // 7 and 1 << 30 are cut to three stars, which is quad 5, and -2 is raised to none, which is
    // quad 2.
    for (const auto& [stored, quad] : {std::pair{7, 5}, std::pair{-2, 2}, std::pair{1 << 30, 5}}) {
        Preferences::SetUnlockedForPackLevel(0, UNLOCKEDSTATE::UNLOCKED, 0, 2);
        SetStars(2, stored);
        // Begins after the value is stored and anew for each case, so the entry found must come
        // from building this button.
        ScopedLogCapture log;
        const auto button = LevelButton(2);
        EXPECT_EQ(StarRow(button), quad) << stored;
        EXPECT_TRUE(log->Contains("STARS_0_2", "ValueClamped")) << stored;
    }
    EXPECT_EQ(LevelSelectionText::StarRowQuad(3), 5);
    EXPECT_EQ(LevelSelectionText::StarRowQuad(0), 2);
}

TEST_F(LevelButtons, TheCounterShowsThePacksStarsOfAllPossible) {
    // 31 stars over twenty levels: ten levels of three and one of one.
    for (int32_t l = 0; l < 10; ++l) SetStars(l, 3);
    SetStars(10, 1);
    menu->PreLevelSelect();
    ASSERT_NE(LevelViewOf(*menu)->levelStarText, nullptr);
    EXPECT_EQ(LevelViewOf(*menu)->levelStarText->name, "starText");
    const auto text = std::dynamic_pointer_cast<Text>(LevelViewOf(*menu)->levelStarText->GetChild(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "31/60");
    const auto star = std::dynamic_pointer_cast<Image>(LevelViewOf(*menu)->levelStarText->GetChild(1));
    ASSERT_NE(star, nullptr);  // the star picture follows the numbers
    EXPECT_EQ(LevelSelectionText::Counter(31, 20), "31/60");
}

// Every relayout fits the turning shadow and the star counter to the window, for a fitted grid and for a
// scrolling one alike; the scrolling grid ends above the back button's corner.
class LevelRelayout : public MenuFixture, public ::testing::WithParamInterface<int32_t> {};

TEST_P(LevelRelayout, PlacesTheShadowAndTheCounterForFittedAndScrollingGrids) {
    const int32_t levels = GetParam();
    StartWith({{0, levels, 0}});
    Open(MenuController::MainMenuView);
    menu->selectedPack = 0;
    menu->PreLevelSelect();
    menu->ShowView(MenuController::LevelSelectionView);
    ASSERT_EQ(LevelViewOf(*menu)->levelGrid != nullptr, levels > 25);
    ASSERT_NE(LevelViewOf(*menu)->levelShadow, nullptr);
    ASSERT_NE(LevelViewOf(*menu)->levelStarText, nullptr);
    bool grown = false;
    for (const auto& [w, h] : {std::pair{4000, 1440}, std::pair{1080, 1440}, std::pair{2560, 2400}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ScreenPresentation::SetSurfaceSize(w, h, 1);
        const ViewportLayoutSnapshot layout = ScreenPresentation::Current();
        // Needs the snapshot taken after the size change; an earlier one would still describe the
        // former window.
        menu->Relayout(layout);
        const Rectangle visible = layout.ViewRect;
        const float shadow = MenuLayoutMath::FullScreenScale(visible, 2);
        // Gathered over all shapes: if none needed more than the design's scale of 2, a shadow
        // that never grows would pass too.
        grown = grown || shadow > 2.01f;
        EXPECT_FLOAT_EQ(LevelViewOf(*menu)->levelShadow->scaleX, shadow);
        EXPECT_FLOAT_EQ(LevelViewOf(*menu)->levelShadow->scaleY, shadow);
        EXPECT_FLOAT_EQ(LevelViewOf(*menu)->levelStarText->scaleX, ContentFit::Scale());
        if (LevelViewOf(*menu)->levelGrid) {
            const auto found = menu->views.find(MenuController::LevelSelectionView);
            const Rectangle corner =
                MenuChrome::CornerChromeRect(MenuChrome::BackButton(found->second), layout);
            EXPECT_GT(corner.h, 0);
            EXPECT_EQ(LevelViewOf(*menu)->levelGrid->width, static_cast<int>(visible.w));
            // The grid gets the visible height less 110 units and the back button's corner, cut to
            // a whole number after the subtraction.
            EXPECT_EQ(LevelViewOf(*menu)->levelGrid->height, static_cast<int>(visible.h - 110 - corner.h));
        }
    }
    EXPECT_TRUE(grown);  // at least one shape needs more than the design's shadow
    // The surface size is static state that outlives this test, so 2560x1440 is set again for the
    // tests that follow.
    ScreenPresentation::SetSurfaceSize(2560, 1440, 1);
}

INSTANTIATE_TEST_SUITE_P(FittedAndScrolling, LevelRelayout, ::testing::Values(20, 30));

}  // namespace
