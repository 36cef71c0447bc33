// libFuzzer target: the nesting scan every JSON reader runs first. On text the JSON parser accepts, the
// parser never goes deeper than the scan counted, so a document the scan lets through is never deeper
// than allowed. (The scan may count deeper: the parser stops at a NUL byte, the scan reads on.)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/JsonNesting.h"

using namespace corvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t depth = JsonNesting::Depth(text);
    if (depth > JsonNesting::MaxDepth + 1) std::abort();  // the scan stops at the limit
    if (depth > JsonNesting::MaxDepth) return 0;
    // The parser's depth of an accepted document, counted by its own events.
    size_t open = 0, deepest = 0;
    const auto count = [&](int, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if (event == nlohmann::json::parse_event_t::object_start ||
            event == nlohmann::json::parse_event_t::array_start)
            deepest = std::max(deepest, ++open);
        if (event == nlohmann::json::parse_event_t::object_end ||
            event == nlohmann::json::parse_event_t::array_end)
            --open;
        return true;
    };
    try {
        [[maybe_unused]] const nlohmann::json parsed = nlohmann::json::parse(text, count);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    if (deepest > depth) std::abort();
    return 0;
}
