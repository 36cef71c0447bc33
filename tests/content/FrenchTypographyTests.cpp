// The shipped French texts as French typesetting sets them: a no-break space (U+00A0 before ":", the narrow
// U+202F before "!", "?" and ";") joins each of those signs to the word before it. The French fonts draw
// both spaces, and the text layout never breaks a line at them, at any width.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameBootstrap.h"
#include "core/LanguageHelper.h"
#include "graphics/FontGeneric.h"
#include "graphics/FormattedString.h"
#include "graphics/VectorFont.h"
#include "platform/IAssetPlatform.h"
#include "support/FakeAudioBackend.h"
#include "support/FrameState.h"
#include "support/RealFontAssetPlatform.h"
#include "visual/Text.h"

namespace corvx {
namespace {

using testing::FrameTest;
using testing::RealFontAssetPlatform;

// Every text of the generated French table, groups flattened: (key, text).
std::vector<std::pair<std::string, std::string>> FrenchTexts() {
    std::ifstream file(std::string(CORVX_CONTENT_DIR) + "/locales/fr.json");
    const nlohmann::json table = nlohmann::json::parse(file);
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& [key, value] : table.items()) {
        if (value.is_string()) texts.emplace_back(key, value.get<std::string>());
        if (value.is_object())
            for (const auto& [inner, text] : value.items())
                if (text.is_string()) texts.emplace_back(inner, text.get<std::string>());
    }
    return texts;
}

bool IsJoinedSign(char32_t c) {
    return c == U':' || c == U'!' || c == U'?' || c == U';';
}

class FrenchTypography : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        GameBootstrap::Initialize(std::make_shared<RealFontAssetPlatform>(), audio, 2560, 1440,
                                  Language::LANGFR, 1);
    }
    std::shared_ptr<testing::FakeAudioBackend> audio =
        std::make_shared<testing::FakeAudioBackend>(CORVX_CONTENT_DIR);
};

TEST_F(FrenchTypography, ANoBreakSpaceJoinsEachHighSignToTheWordBeforeIt) {
    const auto texts = FrenchTexts();
    ASSERT_GT(texts.size(), 100u);
    int joined = 0;
    for (const auto& [key, text] : texts) {
        const std::u32string s = DecodeUtf8(text);
        for (size_t i = 1; i < s.size(); ++i) {
            if (!IsJoinedSign(s[i])) continue;
            // A sign right after a letter and before more of the word is a time, an address or a placeholder
            // ("0:59", "https://"); before a space or the end it closes a sentence or a label.
            const bool wordGoesOn = i + 1 < s.size() && s[i + 1] != U' ' && s[i + 1] != U'\n';
            if (s[i - 1] != U' ' && s[i - 1] != U'\u00A0' && s[i - 1] != U'\u202F' && wordGoesOn) continue;
            EXPECT_NE(s[i - 1], U' ') << key << ": a breakable space before '" << static_cast<char>(s[i])
                                      << "' in \"" << text << "\"";
            EXPECT_EQ(s[i - 1], s[i] == U':' ? U'\u00A0' : U'\u202F') << key << ": \"" << text << "\"";
            ++joined;
        }
    }
    EXPECT_GE(joined, 27);
}

TEST_F(FrenchTypography, TheFontsDrawTheNoBreakSpacesAndTheLayoutNeverBreaksThere) {
    LanguageHelper::CurrentLanguage = Language::LANGFR;
    for (const char* fontName : {"small_font", "big_font"}) {
        const auto font = AssetPlatform::Current->Font(fontName);
        ASSERT_NE(font, nullptr) << fontName;
        const auto vector = std::dynamic_pointer_cast<VectorFont>(font);
        ASSERT_NE(vector, nullptr) << fontName;
        for (const char32_t space : {U'\u00A0', U'\u202F'}) {
            EXPECT_TRUE(vector->CanDraw(space)) << fontName << " U+" << std::hex << static_cast<int>(space);
            EXPECT_GT(font->GetCharWidth(space), 0) << fontName;
            EXPECT_LT(font->GetCharWidth(space), font->GetCharWidth(U'm')) << fontName;
        }
        for (const auto& [key, text] : FrenchTexts()) {
            if (text.find("\u00A0") == std::string::npos && text.find("\u202F") == std::string::npos)
                continue;
            const auto laid = Text::CreateWithFontandString(font, text);
            // From wide to so narrow that every word stands on a line of its own.
            for (const float width : {1600.0f, 900.0f, 600.0f, 400.0f, 250.0f, 120.0f}) {
                laid->SetStringandWidth(text, width);
                for (const FormattedString& line : laid->formattedStrings) {
                    if (line.line.empty()) continue;
                    EXPECT_FALSE(IsJoinedSign(line.line.front()))
                        << key << " at " << width << ": a line starts with its sign: \"" << text << "\"";
                    EXPECT_NE(line.line.back(), U'\u00A0') << key << " at " << width;
                    EXPECT_NE(line.line.back(), U'\u202F') << key << " at " << width;
                }
            }
        }
    }
}

}  // namespace
}  // namespace corvx
