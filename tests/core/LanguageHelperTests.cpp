// Language codes, display names and the system language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "core/LanguageHelper.h"

using namespace corvx;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnvironment {
public:
    // Pass string literals or other text that outlives the object, because the name is kept as a
    // bare pointer. The old value is read before the variable is changed, so the destructor can
    // undo the change.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // The text is copied into a string because a later setenv or unsetenv may invalidate the
        // pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        // Null and "" differ here: null removes the variable, while "" leaves it set but empty.
        // The system culture test uses both.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        // An empty optional means the variable did not exist before, so it is removed again. An
        // old value of "" is still a value and is set back as such.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

// Each row is checked in both directions, from language to code and back.
TEST(LanguageHelper, CodesAndDisplayNames) {
    const struct {
        Language language;
        const char* code;
        const char* displayName;
    } table[] = {
        {Language::LANGEN, "en", "English"}, {Language::LANGRU, "ru", "Russian"},
        {Language::LANGDE, "de", "German"},  {Language::LANGFR, "fr", "French"},
        {Language::LANGES, "es", "Spanish"}, {Language::LANGIT, "it", "Italian"},
        {Language::LANGNL, "nl", "Dutch"},   {Language::LANGPTBR, "pt_br", "Portuguese"},
        {Language::LANGKO, "ko", "Korean"},  {Language::LANGJA, "ja", "Japanese"},
        {Language::LANGZH, "zh", "Chinese"}, {Language::LANGZHTW, "zh_tw", "Tr. Chinese"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(LanguageHelper::ToCode(row.language), row.code);
        EXPECT_EQ(LanguageHelper::FromCode(row.code), row.language);
        EXPECT_EQ(LanguageHelper::GetLanguageDisplayName(row.code), row.displayName);
        EXPECT_TRUE(LanguageHelper::IsUiLanguageCode(row.code));
        // The enum value serves as the index, so the order of UiLanguageCodes must follow the
        // numeric values of Language. Moving an entry in only one of them fails here.
        EXPECT_EQ(LanguageHelper::UiLanguageCodes[static_cast<int>(row.language)], row.code);
    }
}

// Codes match exactly: "EN" and "pt_BR" are unknown although "en" and "pt_br" exist. An unknown
// code gives English as a language, but its display name is the code itself.
TEST(LanguageHelper, UnknownValuesFallBackToEnglish) {
    EXPECT_EQ(LanguageHelper::ToCode(static_cast<Language>(12)), "en");
    EXPECT_EQ(LanguageHelper::ToCode(static_cast<Language>(-1)), "en");
    for (const char* code : {"EN", "Ru", "pt_BR", "pt", "", "xx"}) {
        EXPECT_EQ(LanguageHelper::FromCode(code), Language::LANGEN) << code;
        EXPECT_FALSE(LanguageHelper::IsUiLanguageCode(code)) << code;
        EXPECT_EQ(LanguageHelper::GetLanguageDisplayName(code), code);
    }
}

// Culture names are looser than codes: case is ignored, "-" and "_" both separate, and an encoding
// or "@" suffix has no effect. Chinese is split by what follows: TW, HK or Hant gives LANGZHTW,
// while CN, SG or nothing gives LANGZH. A language outside the table, such as "sv-SE", ends as
// English.
TEST(LanguageHelper, CultureNamesMapToLanguages) {
    const struct {
        const char* culture;
        Language language;
    } cases[] = {
        {"zh-Hant-TW", Language::LANGZHTW},
        {"zh-TW", Language::LANGZHTW},
        {"zh_TW.UTF-8", Language::LANGZHTW},
        {"zh_HK", Language::LANGZHTW},
        {"zh-hant", Language::LANGZHTW},
        {"zh-CN", Language::LANGZH},
        {"zh_SG.GB2312", Language::LANGZH},
        {"zh", Language::LANGZH},
        {"pt-PT", Language::LANGPTBR},
        {"pt_BR.UTF-8", Language::LANGPTBR},
        {"sv-SE", Language::LANGEN},
        {"de_DE.UTF-8", Language::LANGDE},
        {"de_AT@euro", Language::LANGDE},
        {"FR_fr", Language::LANGFR},
        {"ru_RU.KOI8-R", Language::LANGRU},
        {"ja_JP.eucJP", Language::LANGJA},
        {"ko_KR", Language::LANGKO},
        {"nl_BE", Language::LANGNL},
        {"it_CH", Language::LANGIT},
        {"es_MX", Language::LANGES},
        {"en_GB", Language::LANGEN},
        {"C", Language::LANGEN},
        {"C.UTF-8", Language::LANGEN},
        {"POSIX", Language::LANGEN},
        {"", Language::LANGEN},
        {"fil_PH", Language::LANGEN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageHelper::FromCultureName(c.culture), c.language) << c.culture;
}

// LC_ALL goes before LC_MESSAGES, and that before LANG. The inner blocks end the life of their
// overrides, so one case does not leak into the next.
TEST(LanguageHelper, SystemCultureTakesTheFirstNonEmptySetting) {
    {
        // LC_ALL is set but empty, so the search moves on to LC_MESSAGES and does not reach the
        // German LANG.
        ScopedEnvironment all("LC_ALL", "");
        ScopedEnvironment messages("LC_MESSAGES", "ru_RU.UTF-8");
        ScopedEnvironment lang("LANG", "de_DE.UTF-8");
        EXPECT_EQ(LanguageHelper::SystemCultureName(), "ru_RU.UTF-8");
        EXPECT_EQ(LanguageHelper::FromSystemCulture(), Language::LANGRU);
    }
    {
        ScopedEnvironment all("LC_ALL", "ja_JP.UTF-8");
        ScopedEnvironment lang("LANG", "de_DE.UTF-8");
        EXPECT_EQ(LanguageHelper::FromSystemCulture(), Language::LANGJA);
    }
    {
        ScopedEnvironment all("LC_ALL", nullptr);
        ScopedEnvironment messages("LC_MESSAGES", nullptr);
        ScopedEnvironment lang("LANG", "zh_TW.UTF-8");
        EXPECT_EQ(LanguageHelper::FromSystemCulture(), Language::LANGZHTW);
    }
    {
        // With all three removed the culture name is empty, which maps to English.
        ScopedEnvironment all("LC_ALL", nullptr);
        ScopedEnvironment messages("LC_MESSAGES", nullptr);
        ScopedEnvironment lang("LANG", nullptr);
        EXPECT_EQ(LanguageHelper::SystemCultureName(), "");
        EXPECT_EQ(LanguageHelper::FromSystemCulture(), Language::LANGEN);
    }
}

TEST(LanguageHelper, IsCurrentAny) {
    // CurrentLanguage is shared by the whole process, so it is put back at the end. The checks are
    // EXPECT and not ASSERT, since a failed ASSERT would return before the restore.
    const Language saved = LanguageHelper::CurrentLanguage;
    LanguageHelper::CurrentLanguage = Language::LANGZHTW;
    EXPECT_TRUE(LanguageHelper::IsCurrentAny({Language::LANGZH, Language::LANGZHTW}));
    EXPECT_FALSE(LanguageHelper::IsCurrentAny({Language::LANGZH}));
    EXPECT_FALSE(LanguageHelper::IsCurrentAny({}));
    LanguageHelper::CurrentLanguage = saved;
}
