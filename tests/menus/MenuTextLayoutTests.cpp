// The menus' texts laid out with the shipped fonts in every language, through the menu controller as the
// window builds them: the skin tabs share one label size, the popups' texts keep to the lines their panels
// have room for, and the About links break only between the parts of an address.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "menus/ResetView.h"
#include "menus/SkinSelectionView.h"
#include "support/MenuFixture.h"
#include "support/MenuViews.h"
#include "support/RealFontAssetPlatform.h"
#include "visual/Button.h"
#include "visual/FittedGroup.h"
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
    int links = 0;
    for (int id = 0; id < column->ChildsCount(); ++id) {
        const auto link = std::dynamic_pointer_cast<Button>(column->GetChild(id));
        if (!link) continue;
        ++links;
        const auto text = std::dynamic_pointer_cast<Text>(link->GetChild(0));
        ASSERT_NE(text, nullptr);
        ASSERT_FALSE(text->formattedStrings.empty());
        for (size_t k = 0; k + 1 < text->formattedStrings.size(); ++k) {
            const std::u32string& line = text->formattedStrings[k].line;
            ASSERT_FALSE(line.empty());
            EXPECT_TRUE(line.back() == U'/' || line.back() == U'.') << text->text << " line " << k;
        }
    }
    EXPECT_GE(links, 1);
}

TEST_P(MenuTextLayout, TheResetQuestionStandsOnItsPanelInEvenLinesAboveTheButtons) {
    Open();
    menu->OnButtonPressed(MenuButtonId::Options);
    menu->OnButtonPressed(MenuButtonId::Reset);
    ASSERT_EQ(menu->activeViewID, MenuController::ResetView);
    menu->Relayout(ScreenPresentation::Current());
    const auto view = ResetViewOf(*menu);
    ASSERT_NE(view, nullptr);
    const auto& panel = view->resetPanel;
    const auto& question = view->resetText;
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text, Localized("RESET_TEXT"));
    // The panel is the popups' one and lies behind the question.
    EXPECT_EQ(panel->texture, ResourceLookup::GetTexture(PopupBuilder::Texture));
    EXPECT_EQ(panel->quadToDraw, 0);
    EXPECT_LT(view->resetGroup->GetChildId(panel.get()), view->resetGroup->GetChildId(question.get()));

    // Every line fits the room on the panel at the question's scale; the block stays on the panel and
    // above YES.
    const float scale = question->scaleX;
    float widest = 0;
    for (const FormattedString& line : question->formattedStrings) widest = std::max(widest, line.width);
    EXPECT_LE(widest * scale, ResetView::TextRoomWidth + 0.5f) << question->text;
    EXPECT_LE(widest * scale, static_cast<float>(panel->width)) << question->text;
    const float top = question->y - static_cast<float>(question->height) * scale / 2;
    const float bottom = question->y + static_cast<float>(question->height) * scale / 2;
    EXPECT_GE(top, panel->y - static_cast<float>(panel->height) / 2) << question->text;
    std::shared_ptr<Button> yes;
    for (int id = 0; id < view->resetGroup->ChildsCount(); ++id)
        if (const auto button = std::dynamic_pointer_cast<Button>(view->resetGroup->GetChild(id));
            button && button->buttonId == MenuButtonId::ResetYes)
            yes = button;
    ASSERT_NE(yes, nullptr);
    EXPECT_LE(bottom, Top(*yes)) << question->text;

    // No sentence that breaks leaves a single word (without spaces: a scrap of characters) on its last
    // line. A sentence takes lines until they hold as many characters as it has (spaces aside).
    const auto glyphs = [](const auto& text) {
        size_t count = 0;
        for (const auto c : text)
            if (c != ' ' && (sizeof(c) > 1 || (static_cast<unsigned char>(c) & 0xC0) != 0x80)) ++count;
        return count;
    };
    const std::string& string = question->text;
    size_t lineIndex = 0;
    for (size_t from = 0; from <= string.size();) {
        const size_t to = std::min(string.find('\n', from), string.size());
        const std::string sentence = string.substr(from, to - from);
        size_t left = glyphs(sentence);
        size_t taken = 0;
        std::u32string last;
        while (left > 0 && lineIndex < question->formattedStrings.size()) {
            last = question->formattedStrings[lineIndex++].line;
            ++taken;
            left -= std::min(left, glyphs(last));
        }
        if (taken > 1) {
            if (sentence.find(' ') != std::string::npos) {
                EXPECT_NE(last.find(U' '), std::u32string::npos) << sentence;
            }
            EXPECT_GE(glyphs(last), 3u) << sentence;
        }
        from = to + 1;
    }
    ExpectNoScrapOnTheLastLine(*question);
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, MenuTextLayout, ::testing::Range(0, 12),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(LanguageHelper::ToCode(static_cast<Language>(info.param)));
                         });

}  // namespace
