// libFuzzer target: mover paths from a level's "path", "moveSpeed" and "rotateSpeed" attributes and the
// number parsers they go through. The first byte picks the speeds; the rest is the path text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "core/ParsingHelpers.h"
#include "physics/Mover.h"

using namespace corvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)ParsingHelpers::ParseCoordinateIntOrZero(text);
    if (!std::isfinite(ParsingHelpers::ParseFloatOrZero(text))) std::abort();
    if (size == 0) return 0;

    const std::string path(text.substr(1));
    const int capacity = Mover::PathPointCapacity(path);
    if (capacity < 1 || capacity > Mover::MaxCirclePoints + 1) std::abort();
    (void)Mover::CirclePathRadius(path);

    pugi::xml_document document;
    pugi::xml_node element = document.append_child("star");
    element.append_attribute("path") = path.c_str();
    element.append_attribute("moveSpeed") = std::to_string(data[0] * 37 - 900).c_str();
    element.append_attribute("rotateSpeed") = std::to_string(static_cast<int>(data[0]) - 128).c_str();
    if (const auto mover = Mover::FromXml(element, 100, 200, 45)) {
        if (mover->pathLen > mover->pathCapacity) std::abort();
        for (int step = 0; step < 8; ++step) mover->Update(step == 7 ? 1000.0f : 0.05f);
        if (mover->targetPoint < 0 || (mover->pathLen > 0 && mover->targetPoint >= mover->pathLen))
            std::abort();
    }
    return 0;
}
