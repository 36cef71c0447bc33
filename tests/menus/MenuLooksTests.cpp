// What a player sees in the menus: language names written in their own language and whole, the level
// view's cover and spines at every window shape, the "new" ribbon gone from a finished pack, and the
// December hats worn by the logo.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "content/PackConfig.h"
#include "content/ResourceLookup.h"
#include "core/ScreenPresentation.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuController.h"
#include "menus/MenuLayout.h"
#include "presentation/SpecialEvents.h"
#include "save/Preferences.h"
#include "support/ElementWalk.h"
#include "support/MenuFixture.h"
#include "support/MenuViews.h"
#include "visual/Button.h"
#include "visual/Image.h"
#include "visual/Text.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

class MenuLooks : public MenuFixture {};

TEST_F(MenuLooks, EachLanguageIsNamedInItselfAndWholeOnItsButton) {
    StartWith({{0, 8, 0}});
    Open(MenuController::LanguageView);
    const std::vector<std::string> names{"English", "Русский",  "Deutsch",    "Français",
                                         "Español", "Italiano", "Nederlands", "Português",
                                         "한국어",  "日本語",   "简体中文",   "繁體中文"};
    auto view = menu->views.at(MenuController::LanguageView);
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        Button* button = ButtonWithId(*view, MenuButtonId::ForLanguage(static_cast<int32_t>(i)));
        ASSERT_NE(button, nullptr);
        for (int look : {0, 1}) {
            const auto face = button->GetChild(look);
            ASSERT_NE(face, nullptr);
            const auto caption = std::dynamic_pointer_cast<Text>(face->GetChild(0));
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->text, names[i]);
            // Whole: the scaled caption keeps inside its button, and never scrolls part of itself away.
            EXPECT_LE(static_cast<float>(caption->width) * caption->scaleX,
                      static_cast<float>(face->width) - 2 * 40 + 0.5f);
            EXPECT_FALSE(caption->pingPongEnabled);
        }
    }
}

// The cover halves meet on the middle line and cover the window; each spine stands where its atlas offset
// puts it, so the two never lie on top of each other.
TEST_F(MenuLooks, TheLevelViewsCoverAndSpinesFollowTheWindowShape) {
    StartWith({{0, 8, 0}});
    Open(MenuController::MainMenuView);
    menu->selectedPack = 0;
    for (const auto& [width, height] :
         {std::pair{2560, 1440}, std::pair{3400, 1440}, std::pair{2000, 2000}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        ScreenPresentation::SetSurfaceSize(width, height, 1);
        menu->PreLevelSelect();
        menu->Relayout(ScreenPresentation::Current());
        const Rectangle visible = ScreenPresentation::Current().ViewRect;
        const float s = MenuLayoutMath::FullScreenScale(visible, 1);
        const auto& left = LevelViewOf(*menu)->levelCoverLeft;
        const auto& right = LevelViewOf(*menu)->levelCoverRight;
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        const auto w = static_cast<float>(left->width);
        const auto h = static_cast<float>(left->height);
        EXPECT_FLOAT_EQ(left->scaleX, s);
        EXPECT_FLOAT_EQ(right->scaleX, s);
        // Scaled about their centres: the left half's right edge and the right half's left edge.
        EXPECT_NEAR(left->x + w * 0.5f + w * s * 0.5f, visible.w * 0.5f, 0.01f);
        EXPECT_NEAR(right->x + w * 0.5f - w * s * 0.5f, visible.w * 0.5f, 0.01f);
        // Together they reach both sides and both edges of the window: no bars.
        EXPECT_LE(left->x + w * 0.5f - w * s, 0.5f);
        EXPECT_GE(right->x + w * 0.5f + w * s, visible.w - 0.5f);
        EXPECT_LE(left->y + h * 0.5f - h * s * 0.5f, 0.5f);
        EXPECT_GE(left->y + h * 0.5f + h * s * 0.5f, visible.h - 0.5f);

        const float leftOffset = Image::GetQuadOffset("menu_level_ui", 6).X;
        const float rightOffset = Image::GetQuadOffset("menu_level_ui", 7).X;
        ASSERT_NE(leftOffset, rightOffset);
        for (const auto& [spine, offset] : {std::pair{LevelViewOf(*menu)->levelSpineLeft, leftOffset},
                                            std::pair{LevelViewOf(*menu)->levelSpineRight, rightOffset}}) {
            ASSERT_NE(spine, nullptr);
            const auto sw = static_cast<float>(spine->width);
            EXPECT_FLOAT_EQ(spine->scaleX, s);
            // Its scaled left edge, against the design's middle line scaled about the window's middle.
            EXPECT_NEAR(spine->x + sw * 0.5f - sw * s * 0.5f, visible.w * 0.5f + (offset - 1280) * s, 0.01f);
        }
    }
}

TEST_F(MenuLooks, TheLabelRibbonLeavesAPackOnceEveryLevelIsWon) {
    StartWith({{0, 3, 0}, {0, 3, 0}});
    auto packs = PackConfig::Packs();
    for (auto& pack : packs) pack.BoxLabelText = "BOX_LABEL_LEVELS6";
    const std::string label = ResourceLookup::GetString("BOX_LABEL_LEVELS6", false);
    PackConfig::ReplacePacks(packs);
    for (int32_t level = 0; level < 3; ++level) {
        Preferences::SetBoxIntForKey(0, Preferences::GetPackLevelKey("SCORE_", 0, level), 1200);
        if (level < 2) Preferences::SetBoxIntForKey(0, Preferences::GetPackLevelKey("SCORE_", 1, level), 900);
    }
    Open(MenuController::PackSelectionView);
    const auto ribbons = [&](int32_t pack) {
        int count = 0;
        WalkElements(*PackViewOf(*menu)->packElements.at(static_cast<size_t>(pack)),
                     [&](BaseElement& element) {
                         const auto* text = dynamic_cast<Text*>(&element);
                         count += text && text->text == label;
                     });
        return count;
    };
    EXPECT_EQ(ribbons(0), 0);  // all three won
    EXPECT_EQ(ribbons(1), 1);  // one still to win
}

TEST_F(MenuLooks, InDecemberTheLogoWearsBothHats) {
    using namespace std::chrono;
    SpecialEvents::OverrideToday = local_days{2026y / 12 / 20};
    StartWith({{0, 8, 0}});
    Open(MenuController::MainMenuView);
    auto view = menu->views.at(MenuController::MainMenuView);
    int hats = 0;
    WalkElements(*view, [&](BaseElement& element) {
        if (element.name != "logoHat" && element.name != "candyHat") return;
        ++hats;
        // Worn by the logo, the element that also holds the candy button: they move and scale together.
        ASSERT_NE(element.parent, nullptr);
        bool besideTheCandy = false;
        for (int id = element.parent->children.FirstId(); id != -1;
             id = element.parent->children.NextIdAfter(id))
            if (const auto sibling = element.parent->GetChild(id))
                besideTheCandy |= sibling->name == "logoCandyButton";
        EXPECT_TRUE(besideTheCandy) << element.name;
        // Never above the logo's top by more than half the hat: not cut by the window's top edge.
        EXPECT_GT(element.y, -static_cast<float>(element.height) * 0.5f) << element.name;
    });
    EXPECT_EQ(hats, 2);
}

}  // namespace
