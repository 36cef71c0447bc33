// Button ids, the skin view's actions and the link check.
#include "menus/MenuButtonId.h"

#include <cctype>

#include "save/PreferenceKeys.h"

namespace corvx {

// Interprets button ids for the skin view and checks links before they are opened. An id is first
// compared with the four tab ids, then split into a kind and an index to find a slot and the
// preference that stores it; an id matching neither gives an action of kind NoAction. The link
// check is a separate pure function that compares text and opens nothing.
std::string MenuButtonId::ToString() const {
    return "MenuButtonId { Value = " + std::to_string(Value) + " }";
}

MenuSkinSelectionAction MenuSkinSelectionActionResolver::Resolve(int32_t id) {
    MenuSkinSelectionAction action;
    const auto tab = [&](SkinSelectionMode mode) {
        action.Kind = MenuSkinSelectionAction::OpenTab;
        action.Mode = mode;
        return action;
    };
    switch (id) {
        case MenuButtonId::CandyTab:
            return tab(SkinSelectionMode::Candy);
        case MenuButtonId::RopeTab:
            return tab(SkinSelectionMode::Rope);
        case MenuButtonId::MimboTab:
            return tab(SkinSelectionMode::Mimbo);
        case MenuButtonId::TraceTab:
            return tab(SkinSelectionMode::Trace);
        default:
            break;
    }
    // The index in the low 24 bits becomes the slot: 0x3000005 has kind 3 and index 5, so it means
    // candy slot 5. The index is not checked against the number of skins.
    const auto slot = [&](const char* key, SkinSelectionMode mode) {
        action.PreferenceKey = key;
        action.Kind = MenuSkinSelectionAction::ChooseSlot;
        action.Mode = mode;
        action.HasSlot = true;
        action.Slot = MenuButtonId::IndexOf(id);
        return action;
    };
    // The remaining plain ids have kind 0 and None has kind -1, so they fall to the default and
    // return the untouched action.
    switch (MenuButtonId::KindOf(id)) {
        case MenuButtonId::CandySlotKind:
            return slot(PreferenceKeys::SelectedCandy, SkinSelectionMode::Candy);
        case MenuButtonId::RopeSlotKind:
            return slot(PreferenceKeys::SelectedRope, SkinSelectionMode::Rope);
        case MenuButtonId::MimboSlotKind:
            return slot(PreferenceKeys::SelectedMimbo, SkinSelectionMode::Mimbo);
        case MenuButtonId::TraceSlotKind:
            return slot(PreferenceKeys::SelectedTrace, SkinSelectionMode::Trace);
        default:
            return action;
    }
}

bool MenuLinks::IsAllowed(std::string_view url, std::string_view expectedHost) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size() || expectedHost.empty()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    // The cast keeps bytes above 0x7f from counting as negative and being taken for control
    // characters.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\\' || c == 0x7f) return false;
    const std::string_view rest = url.substr(scheme.size());
    // With no slash, question mark or hash the search returns npos, and the whole rest is the
    // host.
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    // A user part ("host@elsewhere") or a port is not the expected host.
    if (host.size() != expectedHost.size()) return false;
    for (size_t i = 0; i < host.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(host[i])) !=
            std::tolower(static_cast<unsigned char>(expectedHost[i])))
            return false;
    return true;
}

}  // namespace corvx
