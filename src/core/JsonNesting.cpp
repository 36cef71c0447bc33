// The one-pass nesting scan of JSON text.
#include "core/JsonNesting.h"

namespace corvx {

// Tracks the current and the greatest bracket depth in one pass over the text, and Check turns a
// depth past the limit into an exception. The two bracket kinds share one counter and are not
// matched with each other, so {"a":[1]} counts 1, 2 and back to 0, giving 2.
size_t JsonNesting::Depth(std::string_view text, size_t stopAt) {
    size_t depth = 0;
    size_t deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // With the default of 65 a text past the limit is left at its 65th open level, so the
            // result is then a lower bound.
            if (deepest >= stopAt) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

void JsonNesting::Check(std::string_view text, std::string_view fileName) {
    if (Depth(text) > MaxDepth)
        throw JsonTooDeepError(std::string(fileName) + " nests arrays or objects deeper than " +
                               std::to_string(MaxDepth) + " levels");
}

}  // namespace corvx
