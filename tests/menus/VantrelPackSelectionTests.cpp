// The vantrel pack view: which packs are caged and how each box shows its state, the lighting of the box
// in the middle, and the butterfly: its flights, its landing and its touch that takes the strip to the cage.
#include <gtest/gtest.h>

#include "content/PackConfig.h"
#include "content/ResourceLookup.h"
#include "core/FrameworkTypes.h"
#include "core/LayoutMath.h"
#include "core/ScreenPresentation.h"
#include "menus/LoadingController.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuController.h"
#include "menus/VantrelButterfly.h"
#include "presentation/MenuTheme.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "support/MenuFixture.h"
#include "support/MenuViews.h"
#include "visual/HBox.h"
#include "visual/Image.h"
#include "visual/ScrollableContainer.h"
#include "visual/Text.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

PackDefinition Pack(int32_t unlock, int32_t levels, int32_t picture = -1, bool gate = false) {
    PackDefinition pack{unlock, levels, 0, true, {"bgr_01_p1", ""}, {"bgr_01_cover", ""}};
    pack.VtlPackPicture = picture;
    pack.UseBambooGate = gate;
    return pack;
}

class VantrelPacks : public MenuFixture {
protected:
    void Start(std::vector<PackDefinition> packs) {
        MenuTheme::Value = MenuTheme::Vantrel;
        StartWithPacks(std::move(packs));
    }
    std::shared_ptr<BaseElement> Box(int32_t pack) const {
        return PackViewOf(*menu)->packElements.at(static_cast<size_t>(pack));
    }
    static std::shared_ptr<Image> Named(BaseElement& box, const char* name) {
        return std::dynamic_pointer_cast<Image>(box.GetChildWithName(name));
    }
};

TEST_F(VantrelPacks, OnlyTheLastPlayablePackIsCagedUnlessPacksAreMarkedAndTheButterflyTakesTheHighest) {
    Start({Pack(0, 8), Pack(10, 8), Pack(20, 8), Pack(0, 0)});
    EXPECT_FALSE(PackSelectionView::IsVantrelCagedPack(1));
    EXPECT_TRUE(PackSelectionView::IsVantrelCagedPack(2));
    EXPECT_FALSE(PackSelectionView::IsVantrelCagedPack(3));  // the coming-soon box
    EXPECT_EQ(PackSelectionView::VantrelButterflyPack(), 2);
    PackConfig::ReplacePacks({Pack(0, 8), Pack(10, 8, -1, true), Pack(20, 8, -1, true), Pack(30, 8)});
    EXPECT_TRUE(PackSelectionView::IsVantrelCagedPack(1));
    EXPECT_TRUE(PackSelectionView::IsVantrelCagedPack(2));
    EXPECT_FALSE(PackSelectionView::IsVantrelCagedPack(3));
    EXPECT_EQ(PackSelectionView::VantrelButterflyPack(), 2);
}

TEST_F(VantrelPacks, EachBoxShowsItsLockHintPictureAndTheComingSoonBoxIsBare) {
    Start({Pack(0, 8, 3), Pack(10, 8), Pack(20, 8), Pack(0, 0)});
    Open(MenuController::PackSelectionView);
    // Open: picture 3, no lock, no hint.
    const auto open = Box(0);
    ASSERT_NE(Named(*open, "boxPic"), nullptr);
    EXPECT_EQ(Named(*open, "boxPic")->quadToDraw, 5 + 3);
    EXPECT_EQ(open->GetChildWithName("hintText"), nullptr);
    // Locked, not caged: the lock with the stars it needs, and the hint; no picture given: pack mod 8.
    const auto locked = Box(1);
    EXPECT_EQ(Named(*locked, "boxPic")->quadToDraw, 5 + 1);
    ASSERT_NE(locked->GetChildWithName("hintText"), nullptr);
    const auto hint = std::dynamic_pointer_cast<Text>(locked->GetChildWithName("hintText"));
    EXPECT_NE(hint->text.find("10"), std::string::npos);
    // Caged: the cage and the hint, no counter of stars needed on it.
    const auto caged = Box(2);
    ASSERT_NE(caged->GetChildWithName("hintText"), nullptr);
    // The coming-soon box: not pressable, no picture, its label lower in the frame.
    const auto soon = std::dynamic_pointer_cast<TouchBaseElement>(Box(3));
    EXPECT_EQ(soon->buttonId, MenuButtonId::None);
    EXPECT_EQ(soon->GetChildWithName("boxPic"), nullptr);
    EXPECT_EQ(soon->GetChildWithName("hintText"), nullptr);
    // Pressable boxes carry their pack's id, locked ones too.
    EXPECT_EQ(std::dynamic_pointer_cast<TouchBaseElement>(locked)->buttonId, MenuButtonId::ForPack(1));
}

// What a box wears tells its state: nothing when open, the plain lock with the stars it needs when
// locked, the cage without a count when caged, and the fading "lockHideMe" when the stars opened it in
// this build (the caged pack too, which then has no butterfly).
struct LockSeen {
    bool plainLock;
    bool cage;
    bool fading;
    bool counter;
    bool hint;
    bool operator==(const LockSeen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LockSeen& s) {
    return out << "lock " << s.plainLock << " cage " << s.cage << " fading " << s.fading << " counter "
               << s.counter << " hint " << s.hint;
}

struct LockCase {
    int32_t stars;  // won in the first pack
    LockSeen second, third;
    bool butterfly;
};

class VantrelLocks : public VantrelPacks, public ::testing::WithParamInterface<LockCase> {
protected:
    LockSeen Seen(int32_t pack) const {
        LockSeen s{};
        const auto lockAtlas = ResourceLookup::GetTexture("menu_lock_vtl");
        const auto boxAtlas = ResourceLookup::GetTexture("menu_pack_selection_vtl");
        const auto box = Box(pack)->GetChildWithName("boxContainer");
        for (size_t i = 0; box && i < box->children.SlotCount(); ++i) {
            const auto image = std::dynamic_pointer_cast<Image>(box->children.SlotAt(i).element);
            if (!image) continue;
            const bool plain = image->texture == lockAtlas && image->quadToDraw == 0;
            const bool cage = image->texture == boxAtlas && image->quadToDraw == 17;
            if (!plain && !cage) continue;
            s.plainLock = s.plainLock || plain;
            s.cage = s.cage || cage;
            s.fading = s.fading || image->name == "lockHideMe";
            s.counter = s.counter || image->ChildsCount() > 0;
        }
        s.hint = Box(pack)->GetChildWithName("hintText") != nullptr;
        return s;
    }
};

TEST_P(VantrelLocks, TheLockTellsOpenLockedCagedAndJustOpenedPacksApart) {
    const LockCase& c = GetParam();
    // Pack 2 of three playable packs is the caged one; pack 1 needs 10 stars and pack 2 needs 20.
    Start({Pack(0, 8), Pack(10, 8), Pack(20, 8), Pack(0, 0)});
    for (int32_t level = 0; level < c.stars / 3; ++level) {
        Preferences::SetUnlockedForPackLevel(0, UNLOCKEDSTATE::UNLOCKED, 0, level);
        Preferences::SetBoxIntForKey(0, Preferences::GetPackLevelKey("STARS_", 0, level), 3);
    }
    Open(MenuController::PackSelectionView);
    EXPECT_EQ(Seen(0), (LockSeen{false, false, false, false, false}));
    EXPECT_EQ(Seen(1), c.second);
    EXPECT_EQ(Seen(2), c.third);
    EXPECT_EQ(PackViewOf(*menu)->vantrelButterfly != nullptr, c.butterfly);
}

INSTANTIATE_TEST_SUITE_P(
    StarsWon, VantrelLocks,
    ::testing::Values(
        LockCase{0, {true, false, false, true, true}, {false, true, false, false, true}, true},
        LockCase{12, {true, false, true, false, false}, {false, true, false, false, true}, true},
        LockCase{24, {true, false, true, false, false}, {false, true, true, false, false}, false}));

TEST_F(VantrelPacks, TheBoxInTheMiddleLightsUpAndTheFloorShowsOnlyUnderABoxAtRest) {
    Start({Pack(0, 8), Pack(0, 8), Pack(0, 8)});
    Open(MenuController::PackSelectionView);
    auto& strip = *PackViewOf(*menu)->packStrip;
    strip.PlaceToScrollPoint(0);
    PackViewOf(*menu)->UpdateVantrelPackSelect();
    EXPECT_FLOAT_EQ(PackViewOf(*menu)->vantrelFloorHighlight->color.a, 1);
    EXPECT_FLOAT_EQ(Named(*Box(0), "boxSelected")->color.a, 1);
    EXPECT_FLOAT_EQ(Named(*Box(1), "boxSelected")->color.a, 0);
    EXPECT_NEAR(Named(*Box(0), "boxPic")->color.r, 0.6745098f, 1e-5f);
    // Halfway between the first two boxes: both half lit, the floor dark.
    strip.SetScroll({-(strip.scrollPoints[0].X + strip.scrollPoints[1].X) / 2, 0});
    PackViewOf(*menu)->UpdateVantrelPackSelect();
    for (const int32_t pack : {0, 1}) {
        EXPECT_NEAR(Named(*Box(pack), "boxSelected")->color.a, 0.5f, 1e-4f) << pack;
        EXPECT_NEAR(Named(*Box(pack), "boxPic")->color.r, (0.6745098f + 0.21176471f) / 2, 1e-4f) << pack;
    }
    EXPECT_FLOAT_EQ(PackViewOf(*menu)->vantrelFloorHighlight->color.a, 0);
}

TEST_F(VantrelPacks, TheButterflyFliesInFollowsTheStripAndATouchTakesTheStripToTheCage) {
    Start({Pack(0, 8), Pack(0, 8), Pack(99, 8)});
    Open(MenuController::PackSelectionView);
    const auto butterfly = PackViewOf(*menu)->vantrelButterfly;
    ASSERT_NE(butterfly, nullptr);
    EXPECT_EQ(butterfly->FlyingMode(), VantrelButterfly::Transition);
    EXPECT_LT(butterfly->x, PackViewOf(*menu)->VantrelViewLeftAt(0));  // it comes in from the left edge
    // The player moves on: it follows to the new view.
    menu->OnButtonPressed(MenuButtonId::PackNext);
    EXPECT_FLOAT_EQ(butterfly->ViewRect().x, PackViewOf(*menu)->VantrelViewLeftAt(1));
    // Touched: it lands, the strip glides to the caged box; later moves no longer steer it.
    butterfly->onTouched();
    EXPECT_EQ(butterfly->FlyingMode(), VantrelButterfly::Landing);
    EXPECT_EQ(menu->stripPack, 2);
    EXPECT_FALSE(PackSelectionView::VantrelButterflyUntouched());
    menu->OnButtonPressed(MenuButtonId::PackPrevious);
    EXPECT_EQ(butterfly->FlyingMode(), VantrelButterfly::Landing);
    // The menu runs on: the strip glides and the butterfly flies its random path down to the cage.
    for (int i = 0; i < 60 * 60 && butterfly->FlyingMode() != VantrelButterfly::Landed; ++i)
        menu->Update(1 / 60.0f);
    EXPECT_EQ(butterfly->FlyingMode(), VantrelButterfly::Landed);
    menu->Update(1 / 60.0f);
    EXPECT_FLOAT_EQ(butterfly->x, butterfly->landingPoint.X);
    EXPECT_FLOAT_EQ(butterfly->y, butterfly->landingPoint.Y);
    // The menu built again in this run (the player back from a level): it sits on the cage from the start.
    Open(MenuController::MainMenuView);
    ASSERT_NE(PackViewOf(*menu)->vantrelButterfly, nullptr);
    EXPECT_EQ(PackViewOf(*menu)->vantrelButterfly->FlyingMode(), VantrelButterfly::Landed);
}

TEST_F(VantrelPacks, NoButterflyOnceTheCagedPackIsOpen) {
    Start({Pack(0, 8), Pack(0, 8)});
    Preferences::SetUnlockedForPackLevel(0, UNLOCKEDSTATE::UNLOCKED, 1, 0);
    Open(MenuController::PackSelectionView);
    EXPECT_EQ(PackViewOf(*menu)->vantrelButterfly, nullptr);
}

// ---- The butterfly alone

// The level view of the vantrel look lies on the loading screen's sheet (no cover, no spines), counts the
// pack's stars with the look's own counter, covers any window with the sheet and dims it when a level starts.
TEST_F(VantrelPacks, TheLevelViewLiesOnTheLoadingSheetAndDimsItWhenALevelStarts) {
    Start({Pack(0, 8), Pack(10, 8)});
    for (int32_t level = 0; level < 8; ++level)
        Preferences::SetUnlockedForPackLevel(0, UNLOCKEDSTATE::UNLOCKED, 0, level);
    Preferences::SetBoxIntForKey(0, Preferences::GetPackLevelKey("STARS_", 0, 1), 3);
    Preferences::SetBoxIntForKey(0, Preferences::GetPackLevelKey("STARS_", 0, 2), 2);
    Open(MenuController::MainMenuView);
    menu->selectedPack = 0;
    menu->PreLevelSelect();
    menu->ShowView(MenuController::LevelSelectionView);
    const auto view = menu->ActiveView();
    ASSERT_NE(view, nullptr);
    const auto sheet = view->GetChildWithName("levelsBack");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet, LevelViewOf(*menu)->levelSheet);
    EXPECT_EQ(sheet->width, 2560);
    EXPECT_EQ(sheet->height, 1440);
    ASSERT_EQ(sheet->ChildsCount(), 2);  // backdrop and roll, no machine
    EXPECT_EQ(LevelViewOf(*menu)->levelCoverLeft, nullptr);
    EXPECT_EQ(LevelViewOf(*menu)->levelSpineLeft, nullptr);
    EXPECT_EQ(LevelViewOf(*menu)->levelSpineRight, nullptr);

    // The counter: "5/24" and the look's star picture after it.
    const auto counter = std::dynamic_pointer_cast<HBox>(LevelViewOf(*menu)->levelStarText);
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(counter->ChildsCount(), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<Text>(counter->GetChild(0))->text, "5/24");
    const auto star = std::dynamic_pointer_cast<Image>(counter->GetChild(1));
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->quadToDraw, 13);

    // Any window shape is covered, the sheet scaled about its middle and centred.
    for (const auto& [w, h] : {std::pair{1000, 1000}, std::pair{3000, 900}, std::pair{2560, 1440}}) {
        ScreenPresentation::SetSurfaceSize(w, h, 1);
        menu->Relayout(ScreenPresentation::Current());
        const Rectangle visible = ScreenPresentation::Current().ViewRect;
        const float s = sheet->scaleX;
        const float left = sheet->x + 1280 * (1 - s);
        const float top = sheet->y + 720 * (1 - s);
        EXPECT_LE(left, 0.01f) << w << "x" << h;
        EXPECT_LE(top, 0.01f) << w << "x" << h;
        EXPECT_GE(left + 2560 * s, visible.w - 0.01f) << w << "x" << h;
        EXPECT_GE(top + 1440 * s, visible.h - 0.01f) << w << "x" << h;
        EXPECT_NEAR(left + 1280 * s, visible.w / 2, 0.01f) << w << "x" << h;
        EXPECT_NEAR(top + 720 * s, visible.h / 2, 0.01f) << w << "x" << h;
    }

    menu->OnButtonPressed(MenuButtonId::ForLevel(1));
    EXPECT_EQ(sheet->currentTimelineId, 0);
    Run(0.2f);
    EXPECT_LT(sheet->color.r, 1);
    EXPECT_GE(sheet->color.r, 0.85f);
}

class Butterfly : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        StartWith({{0, 8, 0}});
        butterfly = std::make_shared<VantrelButterfly>(1.0f, 42);
        butterfly->screenSize = {2560, 1440};
        butterfly->landingPoint = {1000, 600};
        butterfly->SetViewRect(0);
    }
    std::shared_ptr<VantrelButterfly> butterfly;
};

TEST_F(Butterfly, AwayIsFinalAndTakesNoTouch) {
    butterfly->SetFlyingMode(VantrelButterfly::Away);
    for (const int32_t mode :
         {VantrelButterfly::Normal, VantrelButterfly::Landing, VantrelButterfly::Landed}) {
        butterfly->SetFlyingMode(mode);
        EXPECT_EQ(butterfly->FlyingMode(), VantrelButterfly::Away);
    }
    bool touched = false;
    butterfly->onTouched = [&touched] { touched = true; };
    butterfly->CalculateTopLeft();
    EXPECT_FALSE(butterfly->OnTouchDownXY(butterfly->drawX + static_cast<float>(butterfly->width) / 2,
                                          butterfly->drawY + static_cast<float>(butterfly->height) / 2));
    EXPECT_FALSE(touched);
}

TEST_F(Butterfly, LandedItSitsStillWithSlowWingsAndTakesOffAtItsFlyingPace) {
    butterfly->SetFlyingMode(VantrelButterfly::Landed);
    EXPECT_FLOAT_EQ(butterfly->FlapSpeed(), 0.5f);
    float lowest = 90, highest = 0;
    for (int i = 0; i < 600; ++i) {
        butterfly->Update(1 / 60.0f);
        EXPECT_EQ(butterfly->x, 1000);
        EXPECT_EQ(butterfly->y, 600);
        EXPECT_EQ(butterfly->rotation, 0);
        lowest = std::min(lowest, butterfly->WingAngle());
        highest = std::max(highest, butterfly->WingAngle());
    }
    EXPECT_LT(lowest, highest);  // the wings keep moving
    butterfly->SetFlyingMode(VantrelButterfly::Normal);
    EXPECT_FLOAT_EQ(butterfly->FlapSpeed(), 5);
}

TEST_F(Butterfly, FarOffItCrossesThirtyTimesFasterInTransitionAndTwentyTimesWhenLanding) {
    struct Case {
        float startX;
        int32_t mode;
        float pace;
    };
    for (const Case& c :
         {Case{500, VantrelButterfly::Transition, 1}, Case{-20000, VantrelButterfly::Transition, 30},
          Case{500, VantrelButterfly::Landing, 1}, Case{-20000, VantrelButterfly::Landing, 20}}) {
        // Landing moves a random share of the step on each axis: the longest of a few first steps tells the
        // pace.
        float longest = 0;
        for (uint32_t seed = 0; seed < 12; ++seed) {
            auto b = std::make_shared<VantrelButterfly>(1.0f, seed);
            b->screenSize = {2560, 1440};
            b->landingPoint = {1000, 400};
            b->SetViewRect(0);
            b->SetFlyingMode(c.mode);
            b->x = c.startX;
            b->y = 400;
            b->Update(1 / 60.0f);
            const float moved = std::hypot(b->x - c.startX, b->y - 400);
            if (c.mode == VantrelButterfly::Transition) {
                EXPECT_NEAR(moved, 11.25f * c.pace, 0.01f) << c.startX;
            }
            longest = std::max(longest, moved);
        }
        EXPECT_LE(longest, 11.25f * c.pace * 1.4143f) << c.startX;
        EXPECT_GT(longest, 11.25f * c.pace * 0.5f) << c.startX;
    }
}

TEST_F(Butterfly, FlyingAwayItLeavesItsParentAndSaysSo) {
    auto parent = std::make_shared<BaseElement>();
    parent->AddChild(butterfly);
    bool gone = false;
    butterfly->onGone = [&gone] { gone = true; };
    butterfly->x = 2000;
    butterfly->y = 700;
    butterfly->SetFlyingMode(VantrelButterfly::Away);
    for (int i = 0; i < 2000 && !gone; ++i) butterfly->Update(1 / 60.0f);
    EXPECT_TRUE(gone);
    EXPECT_EQ(parent->ChildsCount(), 0);
}

// Transition turns into fluttering after 0.2 s inside the view rectangle, fluttering back into transition
// after 0.35 s outside it or at once when a new rectangle leaves it out; a landing ends on the landing point.
TEST_F(Butterfly, TheFlightsAlternateByThemselvesAndALandingEndsOnTheCage) {
    const auto updates = [](VantrelButterfly& b, int n) {
        for (int i = 0; i < n; ++i) b.Update(1 / 60.0f);
    };
    for (uint32_t seed = 0; seed < 8; ++seed) {
        SCOPED_TRACE(seed);
        auto b = std::make_shared<VantrelButterfly>(1.0f, seed);
        b->screenSize = {2560, 1440};
        b->landingPoint = {1000, 600};
        b->SetViewRect(0);
        b->x = 1066;  // the middle of the view rectangle
        b->y = 504;
        ASSERT_EQ(b->FlyingMode(), VantrelButterfly::Transition);
        updates(*b, 11);
        EXPECT_EQ(b->FlyingMode(), VantrelButterfly::Transition);
        updates(*b, 2);
        EXPECT_EQ(b->FlyingMode(), VantrelButterfly::Normal);

        b->SetViewRect(20000);  // the strip moved on: the butterfly is left outside
        EXPECT_EQ(b->FlyingMode(), VantrelButterfly::Transition);

        b->SetViewRect(0);
        b->SetFlyingMode(VantrelButterfly::Normal);
        b->x = -3000;  // too far to flutter back in within 0.35 s
        updates(*b, 20);
        EXPECT_EQ(b->FlyingMode(), VantrelButterfly::Normal);
        updates(*b, 2);
        EXPECT_EQ(b->FlyingMode(), VantrelButterfly::Transition);

        b->x = 1200;
        b->y = 500;
        b->SetFlyingMode(VantrelButterfly::Landing);
        for (int i = 0; i < 600 && b->FlyingMode() == VantrelButterfly::Landing; ++i) b->Update(1 / 60.0f);
        ASSERT_EQ(b->FlyingMode(), VantrelButterfly::Landed);
        updates(*b, 1);
        EXPECT_EQ(b->x, 1000);
        EXPECT_EQ(b->y, 600);
    }
}

}  // namespace
