// The pack strip: its columns, the automatic unlock and the first settle on an opened pack, the
// coming-soon box and the memory of the last pack.
#include <gtest/gtest.h>

#include "content/PackConfig.h"
#include "content/ResourceLookup.h"
#include "content/ResourceMgr.h"
#include "core/FrameworkTypes.h"
#include "core/LayoutMath.h"
#include "core/ScreenPresentation.h"
#include "graphics/Texture2D.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuController.h"
#include "menus/PackSelectionView.h"
#include "presentation/MenuTheme.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "support/MenuFixture.h"
#include "support/MenuViews.h"
#include "visual/Image.h"
#include "visual/ScrollableContainer.h"
#include "visual/Text.h"
#include "visual/Timeline.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

struct ColumnCase {
    float visibleWidth;
    float scale;
    float boxWidth;
    int32_t columns;
};

class StripColumns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(StripColumns, FitTheWindowBetweenOneAndThree) {
    const ColumnCase& c = GetParam();
    const PackStripLayout layout = PackStripLayout::For(c.visibleWidth, c.scale, c.boxWidth);
    EXPECT_EQ(layout.Columns, c.columns);
    EXPECT_FLOAT_EQ(layout.BoxWidth, c.boxWidth * c.scale);
    EXPECT_FLOAT_EQ(layout.Gap, -20 * c.scale);
    EXPECT_FLOAT_EQ(layout.PackOffset(), static_cast<float>(3 - c.columns) * layout.BoxWidth * 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, StripColumns,
                         ::testing::Values(ColumnCase{700, 1, 600, 1},      // narrower than one box + 200
                                           ColumnCase{300, 1, 600, 1},      // negative room: still one
                                           ColumnCase{1400, 1, 600, 2},     // two, centred on the middle
                                           ColumnCase{2000, 1, 600, 3},     // exactly three
                                           ColumnCase{9000, 1, 600, 3},     // never more than three
                                           ColumnCase{1400, 0.5f, 600, 3},  // the scale shrinks the boxes
                                           ColumnCase{1000, 1, 0, 3}));     // no box width known

class PackStrip : public MenuFixture {
protected:
    std::shared_ptr<TouchBaseElement> Box(int32_t index) const {
        return PackViewOf(*menu)->packElements.at(static_cast<size_t>(index));
    }
    static void SetStars(int32_t slot, int32_t pack, int32_t level, int32_t stars) {
        Preferences::SetBoxIntForKey(slot, Preferences::GetPackLevelKey("STARS_", pack, level), stars);
    }
};

TEST_F(PackStrip, TwoColumnsCentreTheSelectedBoxInANarrowerViewport) {
    StartWith({{0, 8, 0}, {0, 6, 0}});
    Open(MenuController::PackSelectionView);
    const float box = PackSelectionView::GetBoxWidth();
    ASSERT_GT(box, 0);
    const PackStripLayout layout = PackSelectionView::PackStrip();
    ASSERT_EQ(layout.Columns, PackStripLayout::For(2560, layout.Scale, box).Columns);
    EXPECT_FLOAT_EQ(static_cast<float>(PackViewOf(*menu)->packStrip->width),
                    static_cast<float>(layout.Columns) * layout.BoxWidth);
    // Box i stands in the middle when the content is moved by the offset and the boxes before it.
    ASSERT_EQ(PackViewOf(*menu)->packStrip->scrollPoints.size(), 2u);
    EXPECT_FLOAT_EQ(PackViewOf(*menu)->packStrip->scrollPoints[0].X, -layout.PackOffset());
    EXPECT_FLOAT_EQ(PackViewOf(*menu)->packStrip->scrollPoints[1].X,
                    -(layout.PackOffset() + static_cast<float>(Box(0)->width) + layout.Gap));
    EXPECT_FLOAT_EQ(Box(0)->dw, layout.Gap);
}

TEST_F(PackStrip, EnoughStarsOpenALockedPackAndItsLockFadesOnlyOnTheFirstSettle) {
    StartWith({{0, 8, 0}, {5, 6, 0}, {99, 6, 0}, {0, 0, 0}});
    SetStars(0, 0, 0, 3);
    SetStars(0, 0, 1, 2);
    Open(MenuController::PackSelectionView);

    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 1, 0), UNLOCKEDSTATE::JUSTUNLOCKED);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 2, 0), UNLOCKEDSTATE::LOCKED);  // 5 of 99 stars
    const auto fading = Box(1)->GetChildWithName("lockHideMe");
    ASSERT_NE(fading, nullptr);
    EXPECT_EQ(fading->currentTimeline, nullptr);  // waits for the strip
    EXPECT_EQ(Box(1)->GetChildWithName("unlockHint"), nullptr);
    // Still locked: the lock, the hint with the stars needed, and the box is still pressable.
    const auto hint = std::dynamic_pointer_cast<Text>(Box(2)->GetChildWithName("unlockHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_NE(hint->text.find("99"), std::string::npos);
    EXPECT_EQ(Box(2)->buttonId, MenuButtonId::ForPack(2));

    menu->OnButtonPressed(MenuButtonId::PackNext);
    Run(3);
    ASSERT_EQ(menu->stripPack, 1);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 1, 0), UNLOCKEDSTATE::UNLOCKED);
    ASSERT_NE(fading->currentTimeline, nullptr);
    Run(2);
    EXPECT_LE(fading->color.a, 0.01f);

    // Built again (the next visit), the pack shows no lock at all.
    Open(MenuController::PackSelectionView);
    EXPECT_EQ(Box(1)->GetChildWithName("lockHideMe"), nullptr);
}

TEST_F(PackStrip, TheFirstPackIsNeverUnlockedByStars) {
    StartWith({{0, 8, 0}, {0, 6, 0}});
    Preferences::SetUnlockedForPackLevel(0, UNLOCKEDSTATE::LOCKED, 0, 0);
    Open(MenuController::PackSelectionView);
    EXPECT_EQ(Preferences::GetUnlockedForPackLevel(0, 0, 0), UNLOCKEDSTATE::LOCKED);
    EXPECT_NE(Box(0)->GetChildWithName("unlockHint"), nullptr);
}

TEST_F(PackStrip, APackWithoutLevelsEndsTheStripWithTheComingSoonBox) {
    StartWith({{0, 8, 0}, {0, 6, 1}, {0, 0, 2}});
    Open(MenuController::PackSelectionView);
    ASSERT_EQ(PackViewOf(*menu)->packStrip->scrollPoints.size(), 3u);
    const auto soon = Box(2);
    ASSERT_NE(soon, nullptr);
    EXPECT_EQ(soon->buttonId, MenuButtonId::None);
    const auto title = std::dynamic_pointer_cast<Text>(soon->GetChildWithName("packTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, ResourceLookup::GetString("BOX_SOON_LABEL", false));
    for (const char* absent : {"lockHideMe", "unlockHint"})
        EXPECT_EQ(soon->GetChildWithName(absent), nullptr);
    const auto box = soon->GetChildWithName("boxContainer");
    ASSERT_NE(box, nullptr);
    for (size_t i = 0; i < box->children.SlotCount(); ++i)
        EXPECT_EQ(std::dynamic_pointer_cast<MonsterSlot>(box->children.SlotAt(i).element), nullptr);

    // Settling on it prepares no cover.
    const std::string prepared = menu->PreparedCover();
    menu->ScrollableContainerreachedScrollPoint(2);
    EXPECT_EQ(menu->selectedPack, 2);
    EXPECT_EQ(menu->PreparedCover(), prepared);
}

TEST_F(PackStrip, AnArrowShowsOnlyWhereThereIsABoxToStepTo) {
    for (const auto theme : {MenuTheme::Classic, MenuTheme::Vantrel}) {
        SCOPED_TRACE(theme == MenuTheme::Classic ? "classic" : "vantrel");
        MenuTheme::Value = theme;
        StartWith({{0, 8, 0}, {0, 6, 0}, {0, 0, 0}});
        Open(MenuController::PackSelectionView);
        const int32_t last = static_cast<int32_t>(PackViewOf(*menu)->packElements.size()) - 1;
        ASSERT_GE(last, 2);
        for (const int32_t index : {0, 1, last}) {
            menu->ScrollableContainerreachedScrollPoint(index);
            EXPECT_EQ(PackViewOf(*menu)->packPrevious->visible, index > 0) << index;
            EXPECT_EQ(PackViewOf(*menu)->packNext->visible, index < last) << index;
            EXPECT_EQ(PackViewOf(*menu)->packNext->touchable, index < last) << index;
        }
    }
    MenuTheme::Value = MenuTheme::Classic;
}

TEST_F(PackStrip, WithoutAPackWithoutLevelsThereIsNoComingSoonBox) {
    StartWith({{0, 8, 0}, {0, 6, 0}});
    Open(MenuController::PackSelectionView);
    EXPECT_EQ(PackSelectionView::ComingSoonPackIndex(), -1);
    EXPECT_EQ(PackViewOf(*menu)->packStrip->scrollPoints.size(), 2u);
}

TEST_F(PackStrip, TheBoxTheStripHeadsForIsRememberedAndTheViewReopensThere) {
    StartWith({{0, 8, 0}, {0, 6, 3}, {0, 0, 2}});
    Preferences::SetUnlockedForPackLevel(3, UNLOCKEDSTATE::UNLOCKED, 1, 0);
    Open(MenuController::PackSelectionView);
    EXPECT_EQ(menu->stripPack, 0);
    menu->OnButtonPressed(MenuButtonId::PackNext);
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::LastBox), 1);
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::LastGamePack), 3);  // the save slot, not the pack
    Run(3);

    Open(MenuController::PackSelectionView);
    EXPECT_EQ(menu->stripPack, 1);
    ASSERT_EQ(PackViewOf(*menu)->packStrip->scrollPoints.size(), 3u);
    EXPECT_FLOAT_EQ(PackViewOf(*menu)->packStrip->container->x,
                    PackViewOf(*menu)->packStrip->scrollPoints[1].X);
    EXPECT_FALSE(menu->PreparedCover().empty());  // the level view's cover is decoded ahead
}

TEST_F(PackStrip, TheCoverIsDecodedAheadOnlyWhileTheStripShows) {
    StartWith({{0, 8, 0}, {0, 6, 1}});
    const auto kept = [] { return ResourceMgr::Shared()->keptPreparedImages; };
    Open(MenuController::MainMenuView);
    EXPECT_TRUE(menu->PreparedCover().empty());
    EXPECT_TRUE(kept().empty());

    Open(MenuController::PackSelectionView);
    ASSERT_FALSE(menu->PreparedCover().empty());
    EXPECT_EQ(kept().count(menu->PreparedCover()), 1u);
    const std::string cover = menu->PreparedCover();

    // Back on the main menu (or under a movie) the decoded cover is let go.
    for (const int32_t away : {MenuController::MainMenuView, MenuController::MovieView}) {
        menu->ShowView(MenuController::PackSelectionView);
        EXPECT_EQ(kept().count(cover), 1u) << away;
        menu->ShowView(away);
        EXPECT_TRUE(menu->PreparedCover().empty()) << away;
        EXPECT_EQ(kept().count(cover), 0u) << away;
    }
}

}  // namespace

namespace {

// A title longer than the box front is narrowed across it, but never below 0.6; a short one keeps its scale.
TEST_F(PackStrip, ALongTitleIsNarrowedToTheBoxFront) {
    StartWith({{0, 8, 0}, {0, 6, 0}, {0, 6, 0}});
    auto packs = PackConfig::Packs();
    packs[0].PackName = "Short";
    packs[1].PackName = std::string(150, 'W');  // an unknown key shows as itself
    packs[2].PackName = std::string(400, 'W');
    PackConfig::ReplacePacks(packs);
    Open(MenuController::PackSelectionView);
    const auto title = [&](int32_t pack) {
        return std::dynamic_pointer_cast<Text>(Box(pack)->GetChildWithName("packTitle"));
    };
    ASSERT_TRUE(title(0) && title(1) && title(2));
    ASSERT_NE(title(1)->parent, nullptr);  // the box picture
    const float room = static_cast<float>(title(1)->parent->width) - 2 * 55;
    EXPECT_FLOAT_EQ(title(0)->scaleX, 0.7f);  // English titles are drawn at 0.7 across
    EXPECT_NEAR(static_cast<float>(title(1)->width) * title(1)->scaleX, room, 0.5f);
    EXPECT_FLOAT_EQ(title(2)->scaleX, 0.6f);
}

// A box shows what the pack configuration names: picture, numbered title, ribbon and hole colour.
TEST_F(PackStrip, BoxesShowThePictureTitleLabelAndHoleColourOfTheirPack) {
    StartWith({{0, 8, 0}, {0, 6, 0}});
    auto packs = PackConfig::Packs();
    packs[1].PackQuadIndex = 1;
    packs[1].PackName = "PACK2_NAME";
    packs[1].BoxLabelText = "BOX_LABEL_LEVELS8";
    packs[1].BoxHoleBgColor = RGBAColor{0.25f, 0.5f, 0.75f, 1};
    PackConfig::ReplacePacks(packs);
    Preferences::SetUnlockedForPackLevel(0, UNLOCKEDSTATE::UNLOCKED, 1, 0);

    const PackBoxLook look = PackBoxLook::For(1);
    EXPECT_EQ(look.Atlas, "menu_pack_selection");
    EXPECT_EQ(look.Quad, 1);
    EXPECT_EQ(look.Title, "2. " + ResourceLookup::GetString("PACK2_NAME", false));
    EXPECT_EQ(look.LabelKey, "BOX_LABEL_LEVELS8");
    EXPECT_EQ(look.HoleColor, (RGBAColor{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(PackBoxLook::For(0).LabelKey, "");
    EXPECT_EQ(PackBoxLook::For(7).Title, "");  // outside the list: the first picture, no title

    Open(MenuController::PackSelectionView);
    const auto title = std::dynamic_pointer_cast<Text>(Box(1)->GetChildWithName("packTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, look.Title);
    const auto box = Box(1)->GetChildWithName("boxContainer");
    ASSERT_NE(box, nullptr);
    std::shared_ptr<MonsterSlot> slot;
    for (size_t i = 0; i < box->children.SlotCount(); ++i)
        if (auto found = std::dynamic_pointer_cast<MonsterSlot>(box->children.SlotAt(i).element))
            slot = found;
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->fillColor, look.HoleColor);
}

// The star counter and a lock's star count are a short row: the text, then the star right after it. A
// star drawn at its full 720 x 760 frame would make the row as tall as a box, so its text would land
// far from the star (behind the boxes, or between two boxes).
TEST_F(PackStrip, StarRowsAreTextThenStarAtTheStarsOwnSize) {
    StartWith({{0, 8, 0}, {8, 6, 0}});
    Open(MenuController::PackSelectionView);
    const auto ui = ResourceLookup::GetTexture("menu_pack_ui");
    const auto checkRow = [&](const BaseElement& row) {
        ASSERT_EQ(row.children.SlotCount(), 2u);
        const BaseElement* label = row.children.SlotAt(0).element.get();
        const BaseElement* star = row.children.SlotAt(1).element.get();
        EXPECT_NE(dynamic_cast<const Text*>(label), nullptr);
        EXPECT_FLOAT_EQ(label->scaleX, 0.7f);
        EXPECT_EQ(star->width, static_cast<int>(ui->QuadRectAt(3).w));
        EXPECT_EQ(star->height, static_cast<int>(ui->QuadRectAt(3).h));
        EXPECT_FLOAT_EQ(star->x, static_cast<float>(label->width));  // right after the visible text
        EXPECT_EQ(row.height, static_cast<int>(FrameworkTypes::RTD(50)));
    };

    const auto view = menu->views.at(MenuController::PackSelectionView);
    ASSERT_NE(view, nullptr);
    const auto counter = view->GetChildWithName("text");
    ASSERT_NE(counter, nullptr);
    checkRow(*counter);

    // The locked box: picture > lock > star count, centred on the lock and narrower than the lock itself.
    const auto box = Box(1)->GetChildWithName("boxContainer");
    ASSERT_NE(box, nullptr);
    const auto picture = box->GetChild(0);
    ASSERT_NE(picture, nullptr);
    const auto lock = picture->GetChild(0);
    ASSERT_NE(lock, nullptr);
    ASSERT_EQ(lock->children.SlotCount(), 1u);
    const auto stars = lock->children.SlotAt(0).element;
    checkRow(*stars);
    EXPECT_EQ(stars->anchor, Anchor::Center);
    EXPECT_LT(stars->width, static_cast<int>(ui->QuadRectAt(2).w));
}

// The star counter is scaled with the content and keeps its 30 x 40 margin from the top-right corner in
// scaled units, on a wide and on a narrow window (the view is rebuilt for the new shape).
TEST_F(PackStrip, TheStarCounterScalesWithTheContentInItsCorner) {
    StartWith({{0, 8, 0}});
    Open(MenuController::PackSelectionView);
    for (const auto& [width, height] : {std::pair{2560, 1440}, std::pair{1080, 1440}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        ScreenPresentation::SetSurfaceSize(width, height, 1);
        menu->Relayout(ScreenPresentation::Current());
        const auto counter = menu->views.at(MenuController::PackSelectionView)->GetChildWithName("text");
        ASSERT_NE(counter, nullptr);
        const float fit = ContentFit::Scale();
        EXPECT_FLOAT_EQ(counter->scaleX, fit);
        // Scaled about its centre: its visible top-right corner, from the parent's top-right corner.
        const float right = counter->x - static_cast<float>(counter->width) * (1 - fit) / 2;
        const float top = counter->y + static_cast<float>(counter->height) * (1 - fit) / 2;
        EXPECT_NEAR(right, -30 * fit, 0.01f);
        EXPECT_NEAR(top, 40 * fit, 0.01f);
    }
}

// The label ribbon is its own quad anchored in the box's bottom-right corner; its text is centred on it.
TEST_F(PackStrip, TheLabelTextSitsOnItsRibbon) {
    StartWith({{0, 8, 0}});
    auto packs = PackConfig::Packs();
    packs[0].BoxLabelText = "BOX_LABEL_LEVELS8";
    PackConfig::ReplacePacks(packs);
    Open(MenuController::PackSelectionView);
    const auto box = Box(0)->GetChildWithName("boxContainer");
    ASSERT_NE(box, nullptr);
    std::shared_ptr<BaseElement> picture;
    for (size_t i = 0; i < box->children.SlotCount(); ++i)
        if (auto image = std::dynamic_pointer_cast<Image>(box->children.SlotAt(i).element)) picture = image;
    ASSERT_NE(picture, nullptr);
    std::shared_ptr<BaseElement> ribbon;
    for (size_t i = 0; i < picture->children.SlotCount(); ++i) {
        const auto child = picture->children.SlotAt(i).element;
        if (child && child->children.SlotCount() == 1 &&
            std::dynamic_pointer_cast<Text>(child->children.SlotAt(0).element))
            ribbon = child;
    }
    ASSERT_NE(ribbon, nullptr);
    const auto ui = ResourceLookup::GetTexture("menu_pack_ui");
    EXPECT_EQ(ribbon->width, static_cast<int>(ui->QuadRectAt(9).w));
    EXPECT_EQ(ribbon->height, static_cast<int>(ui->QuadRectAt(9).h));
    EXPECT_EQ(ribbon->anchor, Anchor::BottomRight);
    const auto label = ribbon->children.SlotAt(0).element;
    EXPECT_EQ(label->anchor, Anchor::Center);
    EXPECT_EQ(label->parentAnchor, Anchor::Center);
}

}  // namespace
