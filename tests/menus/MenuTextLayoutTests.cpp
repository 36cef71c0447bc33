// The menus' texts laid out with the shipped fonts in every language, through the menu controller as the
// window builds them: the skin tabs share one label size, the popups' texts keep to the lines their panels
// have room for, and the About links break only between the parts of an address.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/GameBootstrap.h"
#include "content/PackConfig.h"
#include "content/ResourceLookup.h"
#include "graphics/Texture2D.h"
#include "menus/AboutView.h"
#include "menus/MenuButtonId.h"
#include "menus/MenuController.h"
#include "menus/PopUpMenu.h"
#include "menus/Popup.h"
#include "menus/SkinSelectionView.h"
#include "support/MenuFixture.h"
#include "support/MenuViews.h"
#include "support/RealFontAssetPlatform.h"
#include "visual/Button.h"
#include "visual/Image.h"
#include "visual/ScrollableContainer.h"
#include "visual/Text.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

class MenuTextLayout : public MenuFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // A playable pack and a second one that wants more stars than a fresh save has.
        PackConfig::ReplacePacks({{0, 6, 0, true, {"bgr_01_p1", ""}, {"bgr_01_cover", ""}},
                                  {10, 6, 0, true, {"bgr_02_p1", ""}, {"bgr_02_cover", ""}}});
        GameBootstrap::Initialize(std::make_shared<RealFontAssetPlatform>(), audio, 2560, 1440,
                                  static_cast<Language>(GetParam()), 1);
        root = Application::CurrentRootController();
    }
    static std::string Localized(const char* key) { return ResourceLookup::GetString(key, false); }
    static std::shared_ptr<Text> TextShowing(BaseElement& parent, const std::string& text) {
        for (int id = 0; id < parent.ChildsCount(); ++id)
            if (const auto t = std::dynamic_pointer_cast<Text>(parent.GetChild(id)); t && t->text == text)
                return t;
        return nullptr;
    }
    // Top and bottom of a centre-anchored element.
    static float Top(const BaseElement& e) { return e.y - static_cast<float>(e.height) / 2; }
    static float Bottom(const BaseElement& e) { return e.y + static_cast<float>(e.height) / 2; }
    // A wrapped text's last line is no lone scrap (a word narrower than a quarter of the box).
    static void ExpectNoScrapOnTheLastLine(const Text& text) {
        if (text.formattedStrings.size() < 2) return;
        const FormattedString& last = text.formattedStrings.back();
        EXPECT_FALSE(last.line.find(U' ') == std::u32string::npos && last.width < text.wrapWidth / 4)
            << text.text;
    }
};

TEST_P(MenuTextLayout, TheSkinTabsLabelsShareOneSizeThatFitsEveryPill) {
    Open();
    menu->OnButtonPressed(MenuButtonId::CandyTab);
    ASSERT_EQ(menu->activeViewID, MenuController::CandySelectionView);
    const CandySelectionView& skins = *menu->Skins();
    std::vector<float> scales;
    for (const auto& tab : skins.tabs) {
        ASSERT_NE(tab, nullptr);
        for (int look : {0, 1}) {
            const auto face = tab->GetChild(look);
            ASSERT_NE(face, nullptr);
            const auto label = std::dynamic_pointer_cast<Text>(face->GetChild(0));
            ASSERT_NE(label, nullptr);
            scales.push_back(label->scaleX);
            EXPECT_LE(static_cast<float>(label->width) * label->scaleX,
                      static_cast<float>(face->width) - 2 * CandySelectionView::TabLabelMargin + 0.5f)
                << label->text;
        }
    }
    for (const float scale : scales) EXPECT_FLOAT_EQ(scale, scales.front());
}

TEST_P(MenuTextLayout, TheCannotUnlockTextKeepsToTwoLinesAboveTheStarCount) {
    Open(MenuController::PackSelectionView);
    const auto popup = menu->popUpMenu->ShowCantUnlockPopupFor(1);
    ASSERT_NE(popup, nullptr);
    BaseElement& content = *popup->Content;
    const auto body = TextShowing(content, Localized("CANT_UNLOCK_TEXT3"));
    ASSERT_NE(body, nullptr);
    EXPECT_LE(body->formattedStrings.size(), 2u) << body->text;
    ExpectNoScrapOnTheLastLine(*body);
    // The star count is the one element that is neither the panel, a text nor a button.
    std::shared_ptr<BaseElement> stars;
    for (int id = 1; id < content.ChildsCount(); ++id) {
        const auto child = content.GetChild(id);
        if (child && !std::dynamic_pointer_cast<Text>(child) && !std::dynamic_pointer_cast<Button>(child))
            stars = child;
    }
    ASSERT_NE(stars, nullptr);
    EXPECT_LE(Bottom(*body), Top(*stars)) << body->text;
}

TEST_P(MenuTextLayout, TheGameFinishedTitleTakesTwoLinesAtMostAndStaysClearOfThePanelsTop) {
    Open();
    const auto popup = menu->popUpMenu->ShowGameFinishedPopup();
    ASSERT_NE(popup, nullptr);
    BaseElement& content = *popup->Content;
    const auto title = TextShowing(content, Localized("GAME_FINISHED_TEXT"));
    const auto thanks = TextShowing(content, Localized("GAME_FINISHED_THANKS"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(thanks, nullptr);
    EXPECT_LE(title->formattedStrings.size(), 2u) << title->text;
    ExpectNoScrapOnTheLastLine(*title);
    ExpectNoScrapOnTheLastLine(*thanks);
    // The panel (quad 0 of its atlas, centred in the content) is drawn at 1.2 about its middle.
    const auto atlas = ResourceLookup::GetTexture(PopupBuilder::Texture);
    ASSERT_NE(atlas, nullptr);
    const float panelTop = static_cast<float>(content.height) / 2 - atlas->QuadRectAt(0).h * 1.2f / 2;
    EXPECT_GE(Top(*title), panelTop + 60) << title->text;
    EXPECT_LE(Bottom(*title), Top(*thanks)) << title->text;
}

TEST_P(MenuTextLayout, TheAboutLinksBreakOnlyAfterASlashOrADot) {
    Open(MenuController::AboutView);
    ASSERT_NE(menu->About(), nullptr);
    const auto column = menu->About()->Container()->container;
    ASSERT_NE(column, nullptr);
    for (const int id : {3, 5}) {
        const auto link = std::dynamic_pointer_cast<Button>(column->GetChild(id));
        ASSERT_NE(link, nullptr);
        const auto text = std::dynamic_pointer_cast<Text>(link->GetChild(0));
        ASSERT_NE(text, nullptr);
        ASSERT_FALSE(text->formattedStrings.empty());
        for (size_t k = 0; k + 1 < text->formattedStrings.size(); ++k) {
            const std::u32string& line = text->formattedStrings[k].line;
            ASSERT_FALSE(line.empty());
            EXPECT_TRUE(line.back() == U'/' || line.back() == U'.') << text->text << " line " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, MenuTextLayout, ::testing::Range(0, 12),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(LanguageHelper::ToCode(static_cast<Language>(info.param)));
                         });

}  // namespace
