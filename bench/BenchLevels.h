// The shipped level the benchmarks measure: the level file with the most elements.
#pragma once

#include <filesystem>
#include <pugixml.hpp>
#include <string>

namespace corvx {

inline std::filesystem::path BusiestLevel() {
    std::filesystem::path best;
    size_t most = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CORVX_CONTENT_DIR) + "/maps")) {
        if (entry.path().extension() != ".xml") continue;
        pugi::xml_document doc;
        if (!doc.load_file(entry.path().c_str())) continue;
        size_t count = 0;
        for (const pugi::xpath_node& node : doc.select_nodes("//*")) (void)node, ++count;
        if (count > most) most = count, best = entry.path();
    }
    return best;
}

}  // namespace corvx
