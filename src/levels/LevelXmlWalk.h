// Walking the elements of a level document without recursion, with a bound on how deeply they may
// nest: a hostile file of thousands of nested elements gives a logged refusal instead of a stack
// overflow. Shipped levels nest three deep (document, layer, element).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include <pugixml.hpp>

#include "core/Log.h"

namespace corvx {

class LevelXmlWalkLog {
public:
    static constexpr std::string_view Category = "Content.Levels";
    static constexpr LogEvent TooDeep{
        1227, "LevelTooDeep", LogLevel::Error,
        "Level {File} nests elements deeper than {Limit} levels; the elements below are ignored"};
};

class LevelXmlWalk {
public:
    // Deepest element a level may hold, counting the start element as depth 1.
    static constexpr std::size_t MaxDepth = 64;

    // Visits `start` and every element below it in document order (depth first). Elements deeper than
    // `maxDepth` are not visited: the first time, the refusal is logged naming `file`, and the answer is
    // false; true when every element was visited.
    static bool VisitElements(const pugi::xml_node& start, std::string_view file,
                              const std::function<void(const pugi::xml_node&)>& visit,
                              std::size_t maxDepth = MaxDepth);
};

}  // namespace corvx
