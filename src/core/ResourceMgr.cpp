// Resource manager: name resolution and the language-dependent quads.
#include "core/ResourceMgr.h"

#include "core/LanguageHelper.h"
#include "core/Resources.h"

namespace corvx {

namespace {

// Turns a requested resource name into the one for the current language and picks quad numbers by
// language. TryResolveResource sends the name through HandleLocalizedResource and then checks the
// outcome, so a caller gets a usable name or false. The switches read
// LanguageHelper::CurrentLanguage at the moment of the call, so a result kept across a language
// change goes stale.
constexpr std::string_view kStringsResource = "menu_strings";
constexpr std::string_view kExtraButtons = "menu_extra_buttons_en";

}  // namespace

bool ResourceMgr::TryResolveResource(std::string_view name, std::string& resolved) {
    // Cleared first, so a failure leaves it empty; `name` must therefore not be a view into
    // `resolved`.
    resolved.clear();
    if (name.empty()) return false;
    std::string candidate = HandleLocalizedResource(name);
    // The registry is asked about the localized name: in Russian, "menu_extra_buttons_en" passes
    // only if "menu_extra_buttons_ru" is registered.
    if (candidate.empty() || (candidate != kStringsResource && !Resources::IsValidResourceName(candidate)))
        return false;
    resolved = std::move(candidate);
    return true;
}

std::string ResourceMgr::HandleLocalizedResource(std::string_view name) {
    // Only the English name is translated; "menu_extra_buttons_ru" comes back unchanged in
    // whatever language.
    if (name != kExtraButtons) return std::string(name);
    switch (LanguageHelper::CurrentLanguage) {
        case Language::LANGRU:
            return "menu_extra_buttons_ru";
        case Language::LANGDE:
            return "menu_extra_buttons_gr";
        case Language::LANGFR:
            return "menu_extra_buttons_fr";
        // Languages without their own version, such as Spanish, get the English name.
        default:
            return std::string(kExtraButtons);
    }
}

int ResourceMgr::GetResultStampQuad() {
    switch (LanguageHelper::CurrentLanguage) {
        case Language::LANGEN:
            return 17;
        case Language::LANGRU:
            return 20;
        case Language::LANGDE:
            return 19;
        case Language::LANGFR:
            return 18;
        case Language::LANGES:
            return 22;
        case Language::LANGIT:
            return 23;
        case Language::LANGNL:
            return 26;
        case Language::LANGPTBR:
            return 21;
        case Language::LANGKO:
            return 25;
        case Language::LANGJA:
            return 24;
        case Language::LANGZH:
        case Language::LANGZHTW:
            return 27;
    }
    return 17;
}

int ResourceMgr::GetHudButtonQuadOffset() {
    switch (LanguageHelper::CurrentLanguage) {
        case Language::LANGRU:
            return 14;
        case Language::LANGDE:
            return 13;
        case Language::LANGES:
            return 18;
        case Language::LANGKO:
            return 16;
        case Language::LANGJA:
            return 15;
        case Language::LANGZH:
        case Language::LANGZHTW:
            return 17;
        default:
            return 12;
    }
}

}  // namespace corvx
