// The seasons in the menus: snow over every menu view at Christmas (its flake count, the flakes' start
// above the top edge, their fall and their return at the top, the fade-in), none in summer; in October
// the backdrops' Halloween pictures and the logo's hat, by theme.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/ResourceLookup.h"
#include "core/ScreenPresentation.h"
#include "menus/MenuController.h"
#include "presentation/MenuTheme.h"
#include "presentation/SnowfallOverlay.h"
#include "presentation/SpecialEvents.h"
#include "support/ElementWalk.h"
#include "support/MenuFixture.h"
#include "visual/Image.h"

using namespace corvx;
using namespace corvx::testing;
using namespace std::chrono;

namespace {

std::shared_ptr<BaseElement> LastChild(BaseElement& view) {
    std::shared_ptr<BaseElement> last;
    for (int id = view.children.FirstId(); id != -1; id = view.children.NextIdAfter(id))
        if (const auto child = view.GetChild(id)) last = child;
    return last;
}

class SeasonalMenu : public MenuFixture {
protected:
    void TearDown() override {
        MenuTheme::Value = MenuTheme::Classic;
        MenuFixture::TearDown();
    }
    std::vector<int> HalloweenQuads(BaseElement& root) {
        std::vector<int> quads;
        WalkElements(root, [&](BaseElement& element) {
            auto* image = dynamic_cast<Image*>(&element);
            if (image && image->texture &&
                image->texture == ResourceLookup::GetTexture("menu_bgr_halloween_decorations"))
                quads.push_back(image->quadToDraw);
        });
        return quads;
    }
};

TEST(SnowfallOverlayCount, FollowsTheVisibleAreaBetween30And80Flakes) {
    struct Case {
        float w, h;
        int flakes;
    };
    for (const Case& c : {Case{2560, 1440, 80}, Case{1920, 1440, 60}, Case{1440, 1440, 45},
                          Case{1280, 720, 30}, Case{3840, 2160, 80}, Case{1810.19f, 1018.23f, 40},
                          Case{0, 0, 30}, Case{-100, 50, 30}, Case{NAN, 1440, 30}, Case{1e30f, 1e30f, 80}}) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_EQ(SnowfallOverlay::ComputeSnowflakeCount(c.w, c.h), c.flakes);
    }
}

TEST_F(SeasonalMenu, AtChristmasEveryMenuViewEndsWithItsSnowAndInJulyNoneHasAny) {
    SpecialEvents::OverrideToday = local_days{2026y / 12 / 20};
    StartWith({{0, 8, 0}});
    Open(MenuController::MainMenuView);
    ASSERT_FALSE(menu->views.empty());
    for (const auto& [id, view] : menu->views) {
        if (!view) continue;
        SCOPED_TRACE(id);
        const auto snow = std::dynamic_pointer_cast<SnowfallOverlay>(LastChild(*view));
        ASSERT_NE(snow, nullptr);
        EXPECT_TRUE(snow->Running());
        EXPECT_TRUE(snow->visible);
        EXPECT_FALSE(snow->touchable);
    }

    SpecialEvents::OverrideToday = local_days{2026y / 7 / 20};
    Open(MenuController::MainMenuView);
    for (const auto& [id, view] : menu->views) {
        if (!view) continue;
        WalkElements(*view, [&](BaseElement& element) {
            EXPECT_EQ(dynamic_cast<SnowfallOverlay*>(&element), nullptr) << "view " << id;
        });
    }
    // One made anyway outside the season neither shows nor moves.
    SnowfallOverlay outOfSeason;
    EXPECT_FALSE(outOfSeason.visible);
    EXPECT_FALSE(outOfSeason.updateable);
}

TEST_F(SeasonalMenu, TheSnowStartsAboveTheTopFallsFadesInAndComesBackAtTheTop) {
    SpecialEvents::OverrideToday = local_days{2026y / 1 / 5};
    SnowfallOverlay::Random().seed(2026);
    StartWith({{0, 8, 0}});
    Open(MenuController::MainMenuView);
    const auto snow =
        std::dynamic_pointer_cast<SnowfallOverlay>(LastChild(*menu->views.at(MenuController::MainMenuView)));
    ASSERT_NE(snow, nullptr);
    const Rectangle visible = ScreenPresentation::Current().ViewRect;
    EXPECT_EQ(static_cast<int>(snow->Flakes().size()),
              SnowfallOverlay::ComputeSnowflakeCount(visible.w, visible.h));
    const float width = static_cast<float>(snow->width), height = static_cast<float>(snow->height);
    for (const auto& flake : snow->Flakes()) {
        EXPECT_LE(flake.y, 0);
        EXPECT_GE(flake.y, -height);
        EXPECT_GE(flake.scale, 0.5f);
        EXPECT_LT(flake.scale, 1.0f);
        EXPECT_GE(flake.fallSpeed, 30);
        EXPECT_LT(flake.fallSpeed, 70);
    }
    EXPECT_EQ(snow->Fade(), 0);

    // One step: each flake falls by its speed and drifts by its drift.
    const std::vector<SnowfallOverlay::Snowflake> before = snow->Flakes();
    snow->Update(0.1f);
    for (std::size_t i = 0; i < before.size(); ++i) {
        // A first flake may start swayed more than 40 units beside the area: it comes back at once.
        if (snow->Flakes()[i].y == -SnowfallOverlay::Margin) continue;
        EXPECT_NEAR(snow->Flakes()[i].y, before[i].y + before[i].fallSpeed * 0.1f, 1e-3f);
        EXPECT_NEAR(snow->Flakes()[i].x, before[i].x + before[i].drift * 0.1f, 1e-3f);
    }
    EXPECT_NEAR(snow->Fade(), 0.1f / 0.6f, 1e-4f);
    for (int i = 0; i < 6; ++i) snow->Update(0.1f);
    EXPECT_EQ(snow->Fade(), 1);

    // Over two minutes every flake leaves at the bottom or a side and comes back just above the top,
    // somewhere across the width; none is ever far outside.
    int respawns = 0;
    for (int step = 0; step < 240; ++step) {
        snow->Update(0.5f);
        for (const auto& flake : snow->Flakes()) {
            const float swayed = flake.x + std::sin(flake.swayPhase) * flake.swayAmplitude;
            EXPECT_LE(flake.y, height + SnowfallOverlay::Margin);
            EXPECT_GE(swayed, -SnowfallOverlay::Margin);
            EXPECT_LE(swayed, width + SnowfallOverlay::Margin);
            if (flake.y == -SnowfallOverlay::Margin) {
                ++respawns;
                EXPECT_GE(flake.x, 0);
                EXPECT_LT(flake.x, width);
            }
        }
    }
    EXPECT_GE(respawns, static_cast<int>(before.size()));
}

TEST_F(SeasonalMenu, InOctoberTheBackdropsWearTheirHalloweenPicturesAndTheLogoItsHat) {
    SpecialEvents::OverrideToday = local_days{2026y / 10 / 31};
    StartWith({{0, 8, 0}});
    Open(MenuController::MainMenuView);
    // With the logo: quads 5 to 8 on the backdrop, the hat (9) and decoration (10) on the logo.
    auto quads = HalloweenQuads(*menu->views.at(MenuController::MainMenuView));
    std::sort(quads.begin(), quads.end());
    EXPECT_EQ(quads, (std::vector<int>{5, 6, 7, 8, 9, 10}));
    int worn = 0;
    WalkElements(*menu->views.at(MenuController::MainMenuView), [&](BaseElement& element) {
        if (element.name != "logoHalloweenHat" && element.name != "logoHalloweenDecoration") return;
        ++worn;
        ASSERT_NE(element.parent, nullptr);
        bool besideTheCandy = false;
        for (int id = element.parent->children.FirstId(); id != -1;
             id = element.parent->children.NextIdAfter(id))
            if (const auto sibling = element.parent->GetChild(id))
                besideTheCandy |= sibling->name == "logoCandyButton";
        EXPECT_TRUE(besideTheCandy) << element.name;
    });
    EXPECT_EQ(worn, 2);
    // Without the logo: quads 0 to 4.
    quads = HalloweenQuads(*menu->views.at(MenuController::OptionsView));
    std::sort(quads.begin(), quads.end());
    EXPECT_EQ(quads, (std::vector<int>{0, 1, 2, 3, 4}));

    // The vantrel theme keeps only the logo's hat and decoration.
    MenuTheme::Value = MenuTheme::Vantrel;
    Open(MenuController::MainMenuView);
    quads = HalloweenQuads(*menu->views.at(MenuController::MainMenuView));
    std::sort(quads.begin(), quads.end());
    EXPECT_EQ(quads, (std::vector<int>{9, 10}));

    // Not in November.
    MenuTheme::Value = MenuTheme::Classic;
    SpecialEvents::OverrideToday = local_days{2026y / 11 / 1};
    Open(MenuController::MainMenuView);
    EXPECT_TRUE(HalloweenQuads(*menu->views.at(MenuController::MainMenuView)).empty());
}

}  // namespace
