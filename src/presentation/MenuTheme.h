// The process-wide look of the screens outside the levels: 0 classic, 1 vantrel. Set once at program
// start from the command line and only read afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvx {

class MenuTheme {
public:
    static constexpr int32_t Classic = 0;
    static constexpr int32_t Vantrel = 1;

    static inline int32_t Value = Classic;

    static bool IsVantrel() { return Value == Vantrel; }
    // "classic" or "vantrel", ASCII letters in any case, nothing trimmed. `theme` is Classic unless
    // the text is "vantrel"; false for any other text and for none.
    static bool TryParse(std::optional<std::string_view> text, int32_t& theme);
};

}  // namespace corvx
