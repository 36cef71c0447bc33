// Reading the theme word of the command line.
#include "presentation/MenuTheme.h"

#include <algorithm>

#include "core/ProcessSlots.h"

namespace corvx {

namespace {
// The size check must come first: std::equal is given no end for b and would read past a shorter
// one. Bytes outside A to Z compare unchanged, whatever the locale.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}
}  // namespace

bool MenuTheme::TryParse(std::optional<std::string_view> text, int32_t& theme) {
    // Written before any return, so the caller has a usable theme even when the answer is false;
    // the "classic" case below relies on it too.
    theme = Classic;
    if (!text) return false;
    if (EqualsIgnoringAsciiCase(*text, "vantrel")) {
        theme = Vantrel;
        return true;
    }
    return EqualsIgnoringAsciiCase(*text, "classic");
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered = ProcessSlots::Register(
    "MenuTheme", ProcessSlots::Phase::State, [] { MenuTheme::Value = MenuTheme::Classic; });
}  // namespace

}  // namespace corvx
