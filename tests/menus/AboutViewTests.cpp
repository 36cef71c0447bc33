// The about view: the column it builds, scrolling by itself until the wheel or a touch stops it, the
// relayout that keeps the scroll in range, the rebuild for a new content scale; and the voice lines of
// the vantrel look, switched from the options and spoken by the odds.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "audio/SoundMgr.h"
#include "core/LayoutMath.h"
#include "core/Log.h"
#include "core/ScreenPresentation.h"
#include "core/SharedRandom.h"
#include "menus/AboutView.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuController.h"
#include "presentation/MenuTheme.h"
#include "presentation/VantrelVoice.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "support/MenuFixture.h"
#include "support/MenuViews.h"
#include "visual/Button.h"
#include "visual/Image.h"
#include "visual/ScrollableContainer.h"
#include "visual/Text.h"
#include "visual/VBox.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

class AboutTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        StartWith({{0, 8, 0}});
        Open(MenuController::OptionsView);
    }
    AboutView& About() { return *menu->About(); }
    ScrollableContainer& Scroll() { return *About().Container(); }
    // The About button of the options, as a player presses it.
    void PressAbout() {
        menu->OnButtonPressed(MenuButtonId::Credits);
        ASSERT_EQ(menu->activeViewID, MenuController::AboutView);
    }
};

TEST_F(AboutTest, TheColumnHoldsTheLogosTextsAndLinksInOrderWithTheVersionResolved) {
    const auto column = std::dynamic_pointer_cast<VBox>(Scroll().container);
    ASSERT_NE(column, nullptr);
    // The shipped locales name no page of the game's own: its link is left out, the licence page's stays.
    ASSERT_EQ(column->ChildsCount(), 12);
    EXPECT_NE(std::dynamic_pointer_cast<Image>(column->GetChild(1)), nullptr);  // the game's logo
    const auto main = std::dynamic_pointer_cast<Text>(column->GetChild(2));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->text.find("%versionNo%"), std::string::npos);
    EXPECT_NE(main->text.find(AppVersion::Abbreviate(AppVersion::Current())), std::string::npos);
    for (const auto& [child, id] : std::map<int, int32_t>{{4, MenuButtonId::AboutQvrhLink}}) {
        const auto link = std::dynamic_pointer_cast<Button>(column->GetChild(child));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->buttonId, id);
        const auto label = std::dynamic_pointer_cast<Text>(link->GetChild(0));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text.rfind("https://", 0), 0u);  // the label is the address it opens
    }
    // Stacked from the top without gaps: each child starts where the one above it ends.
    for (int id = 1; id < column->ChildsCount(); ++id) {
        const auto above = column->GetChild(id - 1);
        const auto child = column->GetChild(id);
        const float aboveBottom = above->y + static_cast<float>(above->height) * (1 + above->scaleY) * 0.5f;
        const float top = child->y + static_cast<float>(child->height) * (1 - child->scaleY) * 0.5f;
        EXPECT_NEAR(top, aboveBottom, 1.0f) << "child " << id;
    }
}

TEST_F(AboutTest, TheCreditsScrollHalfAUnitPerUpdateUntilTheWheelOrATouchStopsThem) {
    PressAbout();
    ASSERT_GT(Scroll().GetMaxScroll().Y, 10);
    // Per update, whatever the frame time.
    for (const float delta : {0.016f, 0.1f, 0.001f, 0.05f}) menu->Update(delta);
    EXPECT_FLOAT_EQ(About().ScrollOffset().Y, 2.0f);

    EXPECT_TRUE(menu->HandleMouseWheel(-120));
    EXPECT_FALSE(About().AutoScroll());
    for (int i = 0; i < 200; ++i) menu->Update(0.016f);  // the wheel's glide settles
    const float settled = About().ScrollOffset().Y;
    for (int i = 0; i < 10; ++i) menu->Update(0.016f);
    EXPECT_FLOAT_EQ(About().ScrollOffset().Y, settled);

    // The About button again: back to the top, scrolling by itself again; a touch stops it.
    menu->ShowView(MenuController::OptionsView);
    PressAbout();
    EXPECT_FLOAT_EQ(About().ScrollOffset().Y, 0);
    menu->Update(0.016f);
    EXPECT_FLOAT_EQ(About().ScrollOffset().Y, 0.5f);
    menu->TouchesBeganwithEvent({});
    EXPECT_FALSE(About().AutoScroll());
}

TEST_F(AboutTest, AtTheBottomTheCreditsStayPutAndARelayoutPullsTheScrollBackIntoRange) {
    PressAbout();
    const float bottom = Scroll().GetMaxScroll().Y;
    Scroll().SetScroll({0, bottom - 0.25f});
    menu->Update(0.016f);
    menu->Update(0.016f);
    EXPECT_FLOAT_EQ(About().ScrollOffset().Y, bottom);
    EXPECT_TRUE(About().AutoScroll());

    // A portrait window: the view is much taller, so the viewport grows and the furthest scroll shrinks (the
    // layout's resize alone, without the rebuild a new content scale would bring).
    ScreenPresentation::SetSurfaceSize(1440, 2560, 1);
    About().ResizeWindow(ScreenPresentation::Current());
    EXPECT_LT(Scroll().GetMaxScroll().Y, bottom);
    EXPECT_FLOAT_EQ(About().ScrollOffset().Y, std::max(Scroll().GetMaxScroll().Y, 0.0f));
}

TEST_F(AboutTest, ANewContentScaleRebuildsTheScreenWhereItWas) {
    PressAbout();
    for (int i = 0; i < 40; ++i) menu->Update(0.016f);
    const auto before = menu->About();
    ScreenPresentation::SetSurfaceSize(1440, 1440, 1);
    ASSERT_NE(ContentFit::Scale(), before->ContentScale());
    menu->Relayout(ScreenPresentation::Current());
    ASSERT_NE(menu->About(), before);
    EXPECT_EQ(About().ContentScale(), ContentFit::Scale());
    EXPECT_TRUE(About().AutoScroll());
    EXPECT_FLOAT_EQ(About().ScrollOffset().Y, 20.0f);
    menu->Update(0.016f);
    EXPECT_FLOAT_EQ(About().ScrollOffset().Y, 20.5f);
}

TEST(AboutViewBlocks, TextsWrapSoThatTheyFillTheColumnOnceScaled) {
    for (const auto& [scale, wrap] : std::map<float, float>{{1.0f, 1300}, {1.15f, 1130}, {0.7f, 1857}}) {
        const auto block = AboutView::CreateCenteredTextBlock("A few words", AboutView::ColumnWidth, scale);
        EXPECT_EQ(block->wrapWidth, wrap) << scale;
        EXPECT_TRUE(block->wrapLongWords);
    }
}

TEST(AboutViewBlocks, GrowingFromTheTopKeepsTheChildrenStacked) {
    VBox column(0, Anchor::HCenter, 1300);
    for (const int height : {100, 50, 30}) {
        auto child = std::make_shared<BaseElement>();
        child->height = height;
        column.AddChild(child);
    }
    AboutView::GrowFromTop(column, 0.5f);
    float top = 0;
    for (int id = 0; id < 3; ++id) {
        const auto child = column.GetChild(id);
        EXPECT_FLOAT_EQ(child->y + static_cast<float>(child->height) * 0.25f, top) << id;
        top += static_cast<float>(child->height) * 0.5f;
    }
    EXPECT_EQ(column.height, 90);
}

TEST(AboutViewBlocks, EveryVersionPlaceholderIsReplaced) {
    const std::string version = AppVersion::Abbreviate(AppVersion::Current());
    EXPECT_EQ(AboutView::ResolveVersionPlaceholder("v%versionNo% and %versionNo%"),
              "v" + version + " and " + version);
    EXPECT_EQ(AboutView::ResolveVersionPlaceholder("no version here"), "no version here");
}

// ---- Voice lines

class VoiceTest : public AboutTest {
protected:
    // Voice lines started so far, by name.
    std::map<std::string, int> Spoken() const {
        std::map<std::string, int> spoken;
        for (const auto& effect : audio->effects) {
            const auto at = effect->path.find("voice_");
            if (at == std::string::npos) continue;
            const std::string name = effect->path.substr(at, effect->path.find('.', at) - at);
            for (const auto& instance : effect->instances) spoken[name] += instance->playCount;
        }
        return spoken;
    }
    int SpokenCount() const {
        int count = 0;
        for (const auto& [name, times] : Spoken()) count += times;
        return count;
    }
};

TEST_F(VoiceTest, InTheClassicLookTheLevelsSayNothingButTheSwitchStillWorks) {
    SharedRandom::Seed(7);
    for (int i = 0; i < 30; ++i) {
        VantrelVoice::LevelStarted();
        VantrelVoice::LevelWon(3);
        VantrelVoice::LevelRestarting();
        SoundMgr::StopVoice();
    }
    EXPECT_EQ(SpokenCount(), 0);
    ASSERT_TRUE(Preferences::GetBooleanForKey(PreferenceKeys::VoiceOn));
    VantrelVoice::Toggle();
    EXPECT_FALSE(Preferences::GetBooleanForKey(PreferenceKeys::VoiceOn));
    VantrelVoice::Toggle();
    EXPECT_TRUE(Preferences::GetBooleanForKey(PreferenceKeys::VoiceOn));
    EXPECT_EQ(Spoken()["voice_start_03"], 1);
}

TEST_F(VoiceTest, TheVantrelOptionsCarryTheSwitchWhichSilencesTheLines) {
    MenuTheme::Value = MenuTheme::Vantrel;
    Open(MenuController::OptionsView);
    const auto toggle = menu->ActiveView()->GetChildWithName("voiceToggle");
    ASSERT_NE(toggle, nullptr);
    menu->OnButtonPressed(MenuButtonId::VoiceToggle);
    EXPECT_FALSE(Preferences::GetBooleanForKey(PreferenceKeys::VoiceOn));
    VantrelVoice::LevelStarted();
    EXPECT_EQ(SpokenCount(), 0);
    menu->OnButtonPressed(MenuButtonId::VoiceToggle);
    EXPECT_EQ(Spoken()["voice_start_03"], 1);
    // Turning the lines on while one still plays says nothing more: one line at a time.
    VantrelVoice::LevelStarted();
    EXPECT_EQ(SpokenCount(), 1);
}

TEST_F(VoiceTest, WinsSpeakHalfTheTimeFromTheirStarGroupAndRestartsFourTimesInEleven) {
    MenuTheme::Value = MenuTheme::Vantrel;
    SharedRandom::Seed(2024);
    constexpr int Trials = 2200;
    const auto group = [](int stars) {
        const auto& lines = VantrelVoice::StarLines(stars);
        return std::set<std::string>(lines.begin(), lines.end());
    };
    for (const int stars : {-1, 5}) {
        VantrelVoice::LevelWon(stars);
        SoundMgr::StopVoice();
    }
    EXPECT_EQ(group(-1), group(0));
    EXPECT_EQ(group(5), group(3));
    for (int i = 0; i < Trials; ++i) {
        VantrelVoice::LevelWon(2);
        SoundMgr::StopVoice();
    }
    const auto wins = Spoken();
    int won = 0;
    for (const auto& [name, times] : wins) {
        EXPECT_TRUE(group(2).count(name) || group(0).count(name) || group(3).count(name)) << name;
        if (group(2).count(name)) won += times;
    }
    EXPECT_NEAR(won, Trials / 2, Trials / 20);
    const int before = SpokenCount();
    for (int i = 0; i < Trials; ++i) {
        VantrelVoice::LevelRestarting();
        SoundMgr::StopVoice();
    }
    const auto after = Spoken();
    EXPECT_NEAR(SpokenCount() - before, Trials * 4 / 11, Trials / 20);
    EXPECT_GT(after.count("voice_fail_01"), 0u);
    EXPECT_GT(after.count("voice_fail_02"), 0u);
}

}  // namespace
