// The nesting check every JSON reader runs before it parses a file from outside: a document nested
// deeper than any real file is refused, so that no later step (a log line's text, a copy) recurses
// through 100,000 levels and overflows the stack.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvx {

// Raised for a document nested deeper than JsonNesting::MaxDepth; the message names the file.
class JsonTooDeepError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonNesting {
public:
    // No file of this game nests deeper than a handful of levels.
    static constexpr size_t MaxDepth = 64;

    // The deepest nesting of arrays and objects in `text`, not counting brackets inside strings; the
    // scan stops at `stopAt`. One pass, no recursion.
    static size_t Depth(std::string_view text, size_t stopAt = MaxDepth + 1);
    // Throws JsonTooDeepError naming `fileName` when `text` nests deeper than MaxDepth.
    static void Check(std::string_view text, std::string_view fileName);
};

}  // namespace corvx
