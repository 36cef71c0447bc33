// Every tutorial text of every shipped level, in the language of its element, laid out at its level's box
// with the shipped fonts, through the prompt loader and the visual factory the scene uses: each line fits
// the box, and the last line of a text that wraps is never one word alone (a word: what lies between two
// places the layout may break, a space or a silent break '*').
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/Application.h"
#include "app/GameBootstrap.h"
#include "core/LanguageHelper.h"
#include "game/LevelPlacement.h"
#include "game/tutorials/TutorialDirector.h"
#include "game/tutorials/TutorialPromptLoader.h"
#include "game/tutorials/TutorialVisuals.h"
#include "graphics/FontGeneric.h"
#include "graphics/FormattedString.h"
#include "platform/IAssetPlatform.h"
#include "support/FakeAudioBackend.h"
#include "support/FrameState.h"
#include "support/RealFontAssetPlatform.h"

namespace corvx {
namespace {

using testing::FrameTest;
using testing::RealFontAssetPlatform;

class NoWorld : public ITutorialWorld {
public:
    TutorialBodies ActiveBodies() const override { return {}; }
    std::vector<TutorialRocketState> Rockets() const override { return {}; }
    bool Holds(TutorialEvent, const CandyBody&) const override { return false; }
};

// One laid-out line without the breaks at its ends: what a player reads on it.
std::u32string Trimmed(std::u32string line) {
    const auto isBreak = [](char32_t c) { return c == U' ' || c == U'*'; };
    while (!line.empty() && isBreak(line.back())) line.pop_back();
    size_t from = 0;
    while (from < line.size() && isBreak(line[from])) ++from;
    return line.substr(from);
}

std::string Utf8(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) {
        if (c != U'*') AppendUtf8(out, c);
    }
    return out;
}

class ShippedTutorialTexts : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        GameBootstrap::Initialize(std::make_shared<RealFontAssetPlatform>(), audio, 2560, 1440,
                                  Language::LANGEN, 1);
    }

    std::shared_ptr<testing::FakeAudioBackend> audio =
        std::make_shared<testing::FakeAudioBackend>(CORVX_CONTENT_DIR);
};

TEST_F(ShippedTutorialTexts, EveryTextFitsItsBoxAndEndsOnMoreThanOneWord) {
    NoWorld world;
    int laidOut = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(CORVX_CONTENT_DIR) / "maps")) {
        if (entry.path().extension() != ".xml") continue;
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(entry.path().c_str())) << entry.path();
        const std::string level = entry.path().filename().string();
        for (const pugi::xpath_node& found : document.select_nodes("//tutorialText")) {
            const pugi::xml_node element = found.node();
            const std::string code = element.attribute("locale").as_string();
            const std::string key = element.attribute("text").as_string();
            const std::string where = level + " " + key + " (" + code + ")";
            LanguageHelper::CurrentLanguage = LanguageHelper::FromCode(code);
            const std::shared_ptr<FontGeneric> font = AssetPlatform::Current->Font("small_font");
            ASSERT_NE(font, nullptr) << where;

            TutorialDirector director(world);
            TutorialSignTints tints;
            TutorialVisualFactory factory(
                tints, nullptr, [font] { return font; }, code);
            TutorialPromptLoader loader(director, factory, level, code, false, LevelPlacement{});
            const auto prompt = loader.Instantiate(loader.Parse(element));
            const auto text = std::dynamic_pointer_cast<TutorialText>(prompt->Visual());
            ASSERT_NE(text, nullptr) << where;
            ASSERT_FALSE(text->formattedStrings.empty()) << where;
            ++laidOut;

            std::string lines;
            for (const FormattedString& line : text->formattedStrings)
                lines += " | " + Utf8(Trimmed(line.line));
            for (const FormattedString& line : text->formattedStrings)
                EXPECT_LE(line.width * text->scale, text->wrapWidth + 0.5f) << where << lines;
            if (text->formattedStrings.size() < 2) continue;
            const std::u32string last = Trimmed(text->formattedStrings.back().line);
            EXPECT_TRUE(last.find_first_of(U" *") != std::u32string::npos)
                << where << ": one word alone on the last line" << lines;
        }
    }
    // Every shipped level that teaches with a text has one per language.
    EXPECT_GE(laidOut, 12 * 20);
}

}  // namespace
}  // namespace corvx
