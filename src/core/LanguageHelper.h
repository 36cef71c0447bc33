// The game's languages, their codes and display names, the current language and the mapping from the
// system's language settings.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace corvx {

enum class Language : int32_t {
    LANGEN = 0,
    LANGRU = 1,
    LANGDE = 2,
    LANGFR = 3,
    LANGES = 4,
    LANGIT = 5,
    LANGNL = 6,
    LANGPTBR = 7,
    LANGKO = 8,
    LANGJA = 9,
    LANGZH = 10,
    LANGZHTW = 11,
};

class LanguageHelper {
public:
    // Set at launch and by the menu's language choice; read on the main thread.
    static inline Language CurrentLanguage = Language::LANGEN;
    // The codes in enum order; a code is also its localization table's file name.
    static constexpr std::array<std::string_view, 12> UiLanguageCodes{
        "en", "ru", "de", "fr", "es", "it", "nl", "pt_br", "ko", "ja", "zh", "zh_tw"};

    // The code of a language; any value outside the enum gives "en".
    static std::string ToCode(Language language);
    // The language with exactly this code (case-sensitive); anything else gives LANGEN.
    static Language FromCode(std::string_view code);
    // The language of the user's system settings (LC_ALL, LC_MESSAGES, LANG: the first non-empty).
    static Language FromSystemCulture();
    // The language for a culture name such as "zh-Hant-TW", "pt_BR.UTF-8" or "sv-SE".
    static Language FromCultureName(std::string_view cultureName);
    // The culture name of the system settings, "" when none is set.
    static std::string SystemCultureName();
    static bool IsUiLanguageCode(std::string_view code);
    static bool IsCurrentAny(std::initializer_list<Language> languages);
    // The English name for an exact code; any other text comes back unchanged.
    static std::string GetLanguageDisplayName(std::string_view code);
};

}  // namespace corvx
