// Reading the menu theme word.
#include <gtest/gtest.h>

#include "presentation/MenuTheme.h"

using namespace corvx;

namespace {

// The whole text must match: case is ignored, but a leading space or an extra letter is refused,
// as are empty and absent texts.
TEST(MenuTheme, TryParseAcceptsTheTwoWordsInAnyCaseAndNothingElse) {
    const std::tuple<std::optional<std::string_view>, bool, int32_t> cases[] = {
        {"vantrel", true, MenuTheme::Vantrel},     {"VANTREL", true, MenuTheme::Vantrel},
        {"Vantrel", true, MenuTheme::Vantrel},     {"classic", true, MenuTheme::Classic},
        {" vantrel", false, MenuTheme::Classic},   {"", false, MenuTheme::Classic},
        {std::nullopt, false, MenuTheme::Classic}, {"vantrels", false, MenuTheme::Classic}};
    for (const auto& [text, accepted, expected] : cases) {
        // 99 is no expected result, so the check below proves that a refused text still sets the
        // theme, to Classic.
        int32_t theme = 99;
        EXPECT_EQ(MenuTheme::TryParse(text, theme), accepted) << text.value_or("<none>");
        EXPECT_EQ(theme, expected) << text.value_or("<none>");
    }
}

}  // namespace
