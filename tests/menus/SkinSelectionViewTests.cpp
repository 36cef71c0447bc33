// The candy and skin selection: the layout's numbers, the tabs and their grids, the frames of the chosen
// slot, the grid kept per tab, the reflow when the window changes, and the monster tab's previews and
// warm-up, all driven through the menu's own buttons.
#include <gtest/gtest.h>

#include <chrono>

#include "content/ResourceLookup.h"
#include "core/LayoutMath.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuController.h"
#include "menus/SkinSelectionView.h"
#include "presentation/FlashXmlStageRoot.h"
#include "presentation/MimboSkinRegistry.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "support/MenuFixture.h"
#include "support/MenuViews.h"
#include "visual/Button.h"
#include "visual/HBox.h"
#include "visual/Image.h"
#include "visual/ScrollableContainer.h"
#include "visual/Timeline.h"
#include "visual/VBox.h"

namespace corvx {
namespace {

using testing::MenuFixture;

// ---- Layout

TEST(SkinSelectionLayout, TabsAndColumnsFollowTheWindow) {
    // The expected numbers follow from a few sums. The pitch is the tab width plus 24, and four
    // columns are 4 * 271 + 3 * 20 = 1144 wide. The header is 50 above the tabs, 110 for each tab
    // row, 10 between rows and 30 below: 190 for one row, 310 for two. The viewport is what
    // remains after 120 at the bottom, so 800 - 310 - 120 = 370.
    struct Case {
        const char* name;
        float w, h, scale;
        Vector backRoom;
        float pitch;
        int32_t tabsPerRow, tabRows, columns;
        float gridWidth, headerHeight, viewportHeight;
    };
    // Tabs 300 by 110 unscaled.
    const Case cases[] = {
        // Three tabs would fit in a row: balanced into two rows of two.
        {"1200 wide", 1200, 800, 1, {0, 0}, 324, 2, 2, 4, 1144, 310, 370},
        {"500 wide", 500, 800, 1, {0, 0}, 324, 1, 4, 1, 271, 4 * 110 + 30 + 80, 336},
        {"wide", 2560, 1440, 1, {0, 0}, 324, 4, 1, 4, 1144, 190, 1130},
        // However short the window, the grid's window is one slot high.
        {"short", 2560, 300, 1, {0, 0}, 324, 4, 1, 4, 1144, 190, 336},
        // The grid's margin (28) is narrower than the back button's room: the window keeps its height clear.
        {"under the back button", 1200, 1000, 1, {200, 300}, 324, 2, 2, 4, 1144, 310, 390},
        {"beside the back button", 1200, 1000, 1, {20, 300}, 324, 2, 2, 4, 1144, 310, 570},
        {"scaled", 2560, 1440, 0.5f, {0, 0}, 162, 4, 1, 4, 4 * 135.5f + 30, 95, 1285},
    };
    // At 1200 wide, four tabs need 4 * 324 - 24 = 1272, so they wrap, while four columns still fit
    // in 1144. At 500 wide two columns would need 562, which leaves one. The column count stops at
    // four: 2560 has room for more slots, yet the table expects 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SkinSelectionLayout layout =
            SkinSelectionLayout::For({0, 0, c.w, c.h}, c.scale, 300, 110, c.backRoom);
        EXPECT_FLOAT_EQ(layout.TabPitch, c.pitch);
        EXPECT_EQ(layout.TabsPerRow, c.tabsPerRow);
        EXPECT_EQ(layout.TabRows, c.tabRows);
        EXPECT_EQ(layout.Columns, c.columns);
        EXPECT_FLOAT_EQ(layout.GridWidth, c.gridWidth);
        EXPECT_FLOAT_EQ(layout.HeaderHeight, c.headerHeight);
        // The back button's height replaces the usual 120 only when the side margin is narrower
        // than its room. With a margin of 28, a room of 200 gives 1000 - 310 - 300 = 390, and a
        // room of 20 gives 1000 - 310 - 120 = 570. A remainder below one slot is raised to the
        // slot height, as at 500 wide, where 800 - 550 - 120 = 130 becomes 336.
        EXPECT_FLOAT_EQ(layout.ViewportHeight, c.viewportHeight);
        EXPECT_FLOAT_EQ(layout.SlotWidth, 271 * c.scale);
        EXPECT_FLOAT_EQ(layout.SlotHeight, 336 * c.scale);
        EXPECT_FLOAT_EQ(layout.SlotGap, 20 * c.scale);
        // A row is taller than its slot by a fifth: 336 * 1.2 = 403.2.
        EXPECT_FLOAT_EQ(layout.RowHeight, 403.2f * c.scale);
        EXPECT_FLOAT_EQ(layout.RowSpacing, 10 * c.scale);
    }
}

TEST(SkinSelectionLayout, TabsSitCentredInTheirRows) {
    const SkinSelectionLayout oneRow = SkinSelectionLayout::For({0, 0, 2560, 1440}, 1, 300, 110, {0, 0});
    const SkinSelectionLayout twoRows = SkinSelectionLayout::For({0, 0, 1200, 800}, 1, 300, 110, {0, 0});
    struct Case {
        const SkinSelectionLayout* layout;
        int32_t index;
        float x, top;
    };
    // X is measured from the centre of the row: tab 0 of four sits at (0 - 1.5) * 324 = -486. With
    // two tabs per row, index 2 wraps to the first column of the second row, so x is (0 - 0.5) *
    // 324 = -162 and the top is 50 + 110 + 10 = 170.
    for (const Case& c :
         {Case{&oneRow, 0, -486, 50}, Case{&oneRow, 3, 486, 50}, Case{&twoRows, 0, -162, 50},
          Case{&twoRows, 1, 162, 50}, Case{&twoRows, 2, -162, 170}, Case{&twoRows, 3, 162, 170}}) {
        EXPECT_FLOAT_EQ(c.layout->TabX(c.index, 4), c.x) << c.index;
        EXPECT_FLOAT_EQ(c.layout->TabTopFor(c.index), c.top) << c.index;
    }
    // A row of three holds its middle tab at the centre.
    EXPECT_FLOAT_EQ(SkinSelectionTabLayout::GetCenteredX(1, 3, 324), 0);
}

// ---- The view through the menu

class SkinSelection : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // The saved progress has to be in place before a test calls OpenSkins(), because that is
        // what builds the menu.
        StartWith({{0, 6, 0}});
    }
    // The main menu, then the candy on its logo: the skin view opens on the candy tab.
    CandySelectionView& OpenSkins() {
        Open();
        menu->OnButtonPressed(MenuButtonId::CandyTab);
        EXPECT_EQ(menu->activeViewID, MenuController::CandySelectionView);
        // The reference is good only while the view is open. After the way back the menu drops the
        // view and Skins() on the menu returns null, so fetch it again after reopening.
        return *menu->Skins();
    }
    CandySelectionView& Skins() const { return *menu->Skins(); }
    std::shared_ptr<BaseElement> ShownGrid() const {
        // The container holds just the grid of the current tab, so child 0 is the one on show. An
        // empty container gives null instead of a failed lookup.
        return Skins().gridContainer->ChildsCount() > 0 ? Skins().gridContainer->GetChild(0) : nullptr;
    }
    // The slots framed as chosen (up quad 2 and down quad 3); every other slot must show 0 and 1.
    std::vector<int32_t> Framed() const {
        std::vector<int32_t> framed;
        // Besides collecting the indices, this checks both frames of each slot, so a slot with a
        // chosen up frame and a plain down frame fails even when the returned list looks right.
        for (const auto& slot : *Skins().currentSlots) {
            const bool chosen = slot->UpFrame->quadToDraw == CandySelectionView::SelectedUp;
            EXPECT_EQ(slot->DownFrame->quadToDraw,
                      chosen ? CandySelectionView::SelectedDown : CandySelectionView::FrameDown);
            if (!chosen) {
                EXPECT_EQ(slot->UpFrame->quadToDraw, CandySelectionView::FrameUp);
            }
            if (chosen) framed.push_back(slot->Index);
        }
        return framed;
    }
    void WaitForPreparse() {
        // A future without shared state must not be waited on, hence the valid() check. Waiting
        // here keeps the counts of built slots independent of how fast the background parse runs,
        // and the limit turns a hang into a failure.
        if (Skins().preparse.valid()) {
            ASSERT_EQ(Skins().preparse.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        }
    }
};

TEST_F(SkinSelection, OpensOnTheCandyTabWithFourTabsAndTheWayBack) {
    CandySelectionView& skins = OpenSkins();
    EXPECT_EQ(skins.CurrentMode, CandySelectionMode::Candy);
    // The ids are not consecutive, so a tab's id cannot be worked out from its position.
    const int32_t ids[] = {30, 31, 34, 35};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_NE(skins.tabs[i], nullptr);
        EXPECT_EQ(skins.tabs[i]->buttonId, ids[i]);
        // Both child images of a tab carry the same quad: the down look marks the open tab, and
        // the other three show the up look on both.
        const int32_t look = i == 0 ? CandySelectionView::TabDown : CandySelectionView::TabUp;
        for (int child = 0; child < 2; ++child)
            EXPECT_EQ(std::dynamic_pointer_cast<Image>(skins.tabs[i]->GetChild(child))->quadToDraw, look)
                << i;
    }
    const auto back = std::dynamic_pointer_cast<Button>(menu->views.at(10)->GetChildWithName("backb"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->buttonId, MenuButtonId::SkinSelectBack);
    menu->OnButtonPressed(MenuButtonId::SkinSelectBack);
    EXPECT_EQ(menu->activeViewID, MenuController::MainMenuView);
}

TEST_F(SkinSelection, EachTabShowsItsItemsWithTheStoredChoiceFramed) {
    struct Case {
        int32_t tab;
        const char* key;
        int32_t stored;
        size_t count;
        const char* texture;
        int32_t firstQuad;
        int32_t kind;
    };
    // Each tab's items are consecutive quads from firstQuad: the 52 candies use 6 to 57, the 9
    // ropes 60 to 68, and the 11 traces 0 to 10 of a texture of their own. The stored rope 8 is
    // the last slot of its grid, which covers the upper edge.
    const Case cases[] = {{30, PreferenceKeys::SelectedCandy, 7, 52, "skin_selection", 6, 3},
                          {31, PreferenceKeys::SelectedRope, 8, 9, "skin_selection", 60, 4},
                          {35, PreferenceKeys::SelectedTrace, 0, 11, "fingertrace_skin", 0, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // The choice is written before the view is built, so the frame can come only from the
        // stored value and not from a press.
        Preferences::SetIntForKey(c.stored, c.key, false);
        OpenSkins();
        // For the candy case this presses the tab that is already open, which must leave its grid
        // and frame intact.
        menu->OnButtonPressed(c.tab);
        const auto& slots = *Skins().currentSlots;
        ASSERT_EQ(slots.size(), c.count);
        for (size_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(slots[i]->Index, static_cast<int32_t>(i));
            // A slot's button id packs the slot kind together with the index, so the same index on
            // two tabs gives two different ids.
            EXPECT_EQ(slots[i]->SlotButton->buttonId, MenuButtonId::Make(c.kind, static_cast<int32_t>(i)));
            const auto item = std::dynamic_pointer_cast<Image>(slots[i]->UpFrame->GetChild(0));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->quadToDraw, c.firstQuad + static_cast<int32_t>(i));
            EXPECT_EQ(item->texture, ResourceLookup::GetTexture(c.texture));
            EXPECT_FLOAT_EQ(item->y, -20);
        }
        EXPECT_EQ(Framed(), std::vector<int32_t>{c.stored});
    }
}

TEST_F(SkinSelection, ChoosingASlotStoresItAndMovesTheFrame) {
    OpenSkins();
    menu->OnButtonPressed(MenuButtonId::RopeTab);
    EXPECT_EQ(Skins().CurrentMode, CandySelectionMode::Rope);
    // Nothing has been stored for the rope in this test, so the first slot counts as chosen.
    EXPECT_EQ(Framed(), std::vector<int32_t>{0});
    menu->OnButtonPressed(MenuButtonId::ForRopeSlot(3));
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::SelectedRope), 3);
    EXPECT_EQ(Framed(), std::vector<int32_t>{3});
    // The candy grid's frames stay as they were.
    menu->OnButtonPressed(MenuButtonId::CandyTab);
    EXPECT_EQ(Framed(), std::vector<int32_t>{0});
}

TEST_F(SkinSelection, AStoredChoiceOutsideTheGridFramesNoSlotAndStaysStored) {
    // The candy grid has slots 0 to 51, so 99 matches none of them.
    Preferences::SetIntForKey(99, PreferenceKeys::SelectedCandy, false);
    OpenSkins();
    EXPECT_TRUE(Framed().empty());
    // Opening the view must not clamp or reset the value: only a press on a slot may replace it.
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::SelectedCandy), 99);
}

TEST_F(SkinSelection, SwitchingTabsKeepsEachGridAndScrollsToTheTop) {
    CandySelectionView& skins = OpenSkins();
    // Holding the grid keeps it alive, so the later comparison proves that the same object came
    // back and not a new one.
    const auto candies = ShownGrid();
    ASSERT_NE(candies, nullptr);
    // The offset has to differ from zero before the switch, or the check for the return to the top
    // would pass without any reset.
    skins.scroll->SetScroll({0, 200});
    menu->OnButtonPressed(MenuButtonId::RopeTab);
    const auto ropes = ShownGrid();
    EXPECT_NE(ropes, candies);
    // The grid of the tab being left is taken out of the container, not hidden beside the new one.
    EXPECT_EQ(skins.gridContainer->ChildsCount(), 1);
    menu->OnButtonPressed(MenuButtonId::CandyTab);
    EXPECT_EQ(ShownGrid(), candies);
    EXPECT_EQ(skins.currentSlots->size(), 52u);
    EXPECT_FLOAT_EQ(skins.scroll->GetScroll().Y, 0);
    // The grid's container takes the grid's size, so the window scrolls over all of it.
    EXPECT_EQ(skins.gridContainer->height, candies->height);
}

TEST_F(SkinSelection, ARelayoutReflowsTheSameButtonsIntoTheNewColumns) {
    CandySelectionView& skins = OpenSkins();
    const SkinSelectionLayout wide = skins.LayoutFor(ScreenPresentation::Current());
    ASSERT_EQ(wide.Columns, 4);
    // The buttons are kept in slot order so that the reflowed rows can be compared with them by
    // identity: a relayout must move the existing buttons, not build new ones.
    std::vector<std::shared_ptr<Button>> buttons;
    for (const auto& slot : *skins.currentSlots) buttons.push_back(slot->SlotButton);

    // A tall window: fewer columns (the view is 1440 units wide, the slots larger).
    ScreenPresentation::SetSurfaceSize(800, 1440, 1);
    menu->Relayout(ScreenPresentation::Current());
    const SkinSelectionLayout tall = skins.LayoutFor(ScreenPresentation::Current());
    ASSERT_LT(tall.Columns, 4);
    const auto grid = ShownGrid();
    ASSERT_NE(grid, nullptr);
    // This rounds up so that a partly filled last row counts. With 3 columns, (52 + 2) / 3 gives
    // 18 rows, and the last holds 52 - 17 * 3 = 1 button.
    const int rows = (52 + tall.Columns - 1) / tall.Columns;
    ASSERT_EQ(grid->ChildsCount(), rows);
    size_t next = 0;
    for (int r = 0; r < rows; ++r) {
        const auto row = grid->GetChild(r);
        ASSERT_EQ(row->ChildsCount(), std::min(tall.Columns, 52 - r * tall.Columns)) << r;
        for (int k = 0; k < row->ChildsCount(); ++k) EXPECT_EQ(row->GetChild(k), buttons[next++]) << r;
    }
    // Together with the running index in the loop, this shows that each button was placed once and
    // in its old order.
    EXPECT_EQ(next, buttons.size());
    // The button's width is rounded to the nearest unit, while the scroll window's width below is
    // cut down to a whole one. The two conversions differ for fractional layouts.
    EXPECT_EQ(buttons[0]->width, static_cast<int>(std::nearbyint(tall.SlotWidth)));
    EXPECT_FLOAT_EQ(skins.scroll->y, tall.HeaderHeight);
    EXPECT_EQ(skins.scroll->width, static_cast<int>(tall.GridWidth));
    EXPECT_FLOAT_EQ(skins.tabs[0]->scaleX, tall.Scale);
    // A press still reaches the moved buttons' frames.
    menu->OnButtonPressed(MenuButtonId::ForCandySlot(9));
    EXPECT_EQ(Framed(), std::vector<int32_t>{9});
}

// ---- The monster tab

TEST_F(SkinSelection, OpeningTheMonsterTabAtOnceBuildsEverySlotWithOnlyTheChosenOnePlaying) {
    const auto skinCount = static_cast<int32_t>(MimboSkinRegistry::Skins().size());
    // The test uses slots 1 and 2 as a still and a playing skin, so it needs enough registered
    // skins.
    ASSERT_GE(skinCount, 3);
    Preferences::SetIntForKey(2, PreferenceKeys::SelectedMimbo, false);
    OpenSkins();
    menu->OnButtonPressed(MenuButtonId::MimboTab);
    // Opening the tab finishes the whole grid in one go, which leaves the gradual warm-up nothing
    // to do, so it is dropped.
    EXPECT_EQ(Skins().warmup, nullptr);
    const auto& slots = *Skins().currentSlots;
    // Slot 0 is the classic monster, which is not in the registry. The registered skins take slots
    // 1 to skinCount.
    ASSERT_EQ(static_cast<int32_t>(slots.size()), skinCount + 1);
    EXPECT_EQ(Framed(), std::vector<int32_t>{2});
    for (const auto& slot : slots) {
        EXPECT_EQ(slot->SlotButton->buttonId, MenuButtonId::Make(MenuButtonId::MimboSlotKind, slot->Index));
        ASSERT_NE(slot->UpPreview, nullptr);
        ASSERT_NE(slot->DownPreview, nullptr);
        // Even the playing preview has updateable off, although its timeline advances further
        // down. Its motion therefore comes through animatedPreview, not through this flag.
        EXPECT_FALSE(slot->UpPreview->updateable);
        EXPECT_FALSE(slot->DownPreview->updateable);
        const float scale = slot->Index == 0 ? 0.75f : 1.25f;
        EXPECT_FLOAT_EQ(slot->UpPreview->scaleX, scale);
        EXPECT_FLOAT_EQ(slot->UpPreview->y, -10);
        // The two sides are compared as booleans: the preview must be the animated one in slot 2
        // and must not be in any other slot.
        EXPECT_EQ(slot->UpPreview == Skins().animatedPreview.Element, slot->Index == 2) << slot->Index;
        if (slot->Index > 0) {
            EXPECT_NE(std::dynamic_pointer_cast<FlashXmlStageRoot>(slot->UpPreview), nullptr);
        }
    }
    // Only the playing preview moves, and only while the monster tab shows.
    const auto playing = Skins().animatedPreview.Element;
    const auto still = slots[1]->UpPreview;
    ASSERT_NE(playing->currentTimeline, nullptr);
    // A still preview has a current timeline too. It is a pose held by not advancing time, so the
    // check below compares its time before and after the run.
    ASSERT_NE(still->currentTimeline, nullptr);
    const float playingAt = playing->currentTimeline->time;
    const float stillAt = still->currentTimeline->time;
    Run(0.2f);
    EXPECT_GT(playing->currentTimeline->time, playingAt);
    EXPECT_FLOAT_EQ(still->currentTimeline->time, stillAt);
}

TEST_F(SkinSelection, TheWarmUpBuildsOneMonsterSlotPerUpdateOnlyWhileTheViewShows) {
    OpenSkins();
    ASSERT_NE(Skins().warmup, nullptr);
    // Without this wait, the first update might find the skins not yet parsed, and the exact
    // counts below would depend on timing.
    WaitForPreparse();
    menu->Update(0.016f);
    EXPECT_EQ(Skins().warmup->Built, 1);
    menu->Update(0.016f);
    EXPECT_EQ(Skins().warmup->Built, 2);
    // Closed, the view goes with its half-built grid; opened again it starts over.
    menu->OnButtonPressed(MenuButtonId::SkinSelectBack);
    // The view is checked for removal only after the menu has run on for a moment past the back
    // press.
    Run(0.1f);
    EXPECT_EQ(menu->Skins(), nullptr);

    menu->OnButtonPressed(MenuButtonId::CandyTab);
    ASSERT_NE(Skins().warmup, nullptr);
    EXPECT_EQ(Skins().warmup->Built, 0);
    WaitForPreparse();
    // The count is read now because the warm-up object is gone once its last slot is built.
    const int32_t count = Skins().warmup->Count;
    for (int i = 0; i < count; ++i) menu->Update(0.016f);
    EXPECT_EQ(Skins().warmup, nullptr);
    // The finished grid waits in the cache while the candy tab is still showing. Opening the
    // monster tab must show this very grid and not build a second one.
    const auto grid = Skins().modeCache.State(CandySelectionMode::Mimbo).Grid;
    ASSERT_NE(grid, nullptr);
    menu->OnButtonPressed(MenuButtonId::MimboTab);
    EXPECT_EQ(ShownGrid(), grid);
    EXPECT_EQ(static_cast<int32_t>(Skins().currentSlots->size()), count);
}

TEST_F(SkinSelection, ChoosingAnotherMonsterMovesTheFramesAndThePlayingPreview) {
    // Slot 3 is the third registered skin, since slot 0 belongs to the classic monster.
    ASSERT_GE(MimboSkinRegistry::Skins().size(), 3u);
    Preferences::SetIntForKey(3, PreferenceKeys::SelectedMimbo, false);
    OpenSkins();
    menu->OnButtonPressed(MenuButtonId::MimboTab);
    const auto third = Skins().FindSlotButtonData(3);
    ASSERT_NE(third, nullptr);
    // Holding the old preview keeps it alive after the slot replaces it, so its missing parent can
    // still be checked.
    const auto wasPlaying = third->UpPreview;
    EXPECT_EQ(Skins().animatedPreview.Element, wasPlaying);

    menu->OnButtonPressed(MenuButtonId::Make(MenuButtonId::MimboSlotKind, 1));
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::SelectedMimbo), 1);
    EXPECT_EQ(Framed(), std::vector<int32_t>{1});
    EXPECT_NE(third->UpPreview, wasPlaying);  // a fixed pose in its place
    EXPECT_EQ(wasPlaying->parent, nullptr);
    EXPECT_EQ(third->UpPreview->parent, third->UpFrame.get());
    // The slot's data stays the same object through the change. Only its preview is swapped, so
    // the new playing element is looked up through slot 1.
    EXPECT_EQ(Skins().animatedPreview.Element, Skins().FindSlotButtonData(1)->UpPreview);

    // The classic monster plays the classic animated preview; a relayout keeps it playing.
    menu->OnButtonPressed(MenuButtonId::Make(MenuButtonId::MimboSlotKind, 0));
    const auto classic = Skins().FindSlotButtonData(0)->UpPreview;
    EXPECT_EQ(Skins().animatedPreview.Element, classic);
    EXPECT_FLOAT_EQ(classic->scaleX, 0.75f);
    ScreenPresentation::SetSurfaceSize(1000, 1440, 1);
    menu->Relayout(ScreenPresentation::Current());
    // Comparing by identity shows that the reflow moved the playing element and did not restart it
    // with a new one.
    EXPECT_EQ(Skins().animatedPreview.Element, classic);
}

TEST_F(SkinSelection, TheViewStartsOverOnTheCandyTabWhenItIsBuiltAgain) {
    OpenSkins();
    menu->OnButtonPressed(MenuButtonId::TraceTab);
    EXPECT_EQ(Skins().CurrentMode, CandySelectionMode::Trace);
    menu->OnButtonPressed(MenuButtonId::SkinSelectBack);
    // The view is reopened without running the menu in between, so it has to be rebuilt even when
    // no frame passes after the way back.
    menu->OnButtonPressed(MenuButtonId::CandyTab);
    EXPECT_EQ(Skins().CurrentMode, CandySelectionMode::Candy);
    EXPECT_EQ(Skins().currentSlots->size(), 52u);
    // The grid cache belongs to the view, so the trace grid built before leaving is not carried
    // over.
    EXPECT_EQ(Skins().modeCache.State(CandySelectionMode::Trace).Grid, nullptr);
    ASSERT_NE(Skins().warmup, nullptr);
    EXPECT_EQ(Skins().warmup->Built, 0);
}

}  // namespace
}  // namespace corvx
