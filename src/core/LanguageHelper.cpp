// Language codes, display names and the system language.
#include "core/LanguageHelper.h"

#include <algorithm>
#include <cstdlib>

#include "core/ParsingHelpers.h"
#include "core/ProcessSlots.h"
#include "core/SystemEnvironment.h"

namespace corvx {

namespace {

// Converts between a language's enum value, its code and its display name, which are joined only
// by position: this table, UiLanguageCodes and Language must keep the same order and length. The
// system's setting passes from SystemCultureName to FromCultureName, which normalizes it and
// leaves the final lookup to FromCode, where an unknown code becomes English.
constexpr std::array<std::string_view, 12> kDisplayNames{"English", "Russian",  "German",  "French",
                                                         "Spanish", "Italian",  "Dutch",   "Portuguese",
                                                         "Korean",  "Japanese", "Chinese", "Tr. Chinese"};

}  // namespace

std::string LanguageHelper::ToCode(Language language) {
    const auto index = static_cast<int32_t>(language);
    if (index < 0 || index >= static_cast<int32_t>(UiLanguageCodes.size())) return "en";
    return std::string(UiLanguageCodes[index]);
}

Language LanguageHelper::FromCode(std::string_view code) {
    const auto found = std::find(UiLanguageCodes.begin(), UiLanguageCodes.end(), code);
    if (found == UiLanguageCodes.end()) return Language::LANGEN;
    // The position found is the enum value: "de" is at index 2, which is LANGDE.
    return static_cast<Language>(found - UiLanguageCodes.begin());
}

std::string LanguageHelper::SystemCultureName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = SystemEnvironment::Current().GetVariable(variable);
        if (!value.empty()) return value;
    }
    return {};
}

Language LanguageHelper::FromSystemCulture() {
    return FromCultureName(SystemCultureName());
}

Language LanguageHelper::FromCultureName(std::string_view cultureName) {
    // POSIX names carry an encoding (".UTF-8") and a modifier ("@euro") after the culture itself.
    std::string culture(cultureName.substr(0, cultureName.find_first_of(".@")));
    // With one separator, "zh_TW" and "zh-TW" take the same path through the tests below.
    std::replace(culture.begin(), culture.end(), '_', '-');
    std::string language = culture.substr(0, culture.find('-'));
    std::transform(language.begin(), language.end(), language.begin(), ParsingHelpers::ToLowerAscii);
    if (language == "zh") {
        // Prefixes are compared, so "zh-Hant-TW" matches "zh-Hant", while "zh-CN" and plain "zh"
        // fall through to LANGZH.
        for (std::string_view traditional : {"zh-TW", "zh-HK", "zh-Hant"})
            if (ParsingHelpers::StartsWithIgnoreAsciiCase(culture, traditional)) return Language::LANGZHTW;
        return Language::LANGZH;
    }
    // The table holds "pt_br" and no plain "pt", so without this line FromCode would turn every
    // Portuguese culture into English.
    if (language == "pt") return Language::LANGPTBR;
    return FromCode(language);
}

bool LanguageHelper::IsUiLanguageCode(std::string_view code) {
    // FromCode cannot answer this question, since it gives LANGEN both for "en" and for an unknown
    // code.
    return std::find(UiLanguageCodes.begin(), UiLanguageCodes.end(), code) != UiLanguageCodes.end();
}

bool LanguageHelper::IsCurrentAny(std::initializer_list<Language> languages) {
    // An empty list gives false.
    return std::find(languages.begin(), languages.end(), CurrentLanguage) != languages.end();
}

std::string LanguageHelper::GetLanguageDisplayName(std::string_view code) {
    const auto found = std::find(UiLanguageCodes.begin(), UiLanguageCodes.end(), code);
    if (found == UiLanguageCodes.end()) return std::string(code);
    return std::string(kDisplayNames[found - UiLanguageCodes.begin()]);
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered = ProcessSlots::Register(
    "LanguageHelper", ProcessSlots::Phase::State, [] { LanguageHelper::CurrentLanguage = Language::LANGEN; });
}  // namespace

}  // namespace corvx
