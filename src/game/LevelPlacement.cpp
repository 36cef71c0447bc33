// Level coordinates and attribute readers.
#include "game/LevelPlacement.h"

#include <cstring>

#include "core/ParsingHelpers.h"

namespace corvx {

Vector LevelPlacement::Place(const pugi::xml_node& element) const {
    return Place(LevelAttributes::Coordinate(element, "x"), LevelAttributes::Coordinate(element, "y"));
}

float LevelAttributes::Coordinate(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? static_cast<float>(ParsingHelpers::ParseCoordinateIntOrZero(attribute.value())) : 0.0f;
}

float LevelAttributes::Float(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? ParsingHelpers::ParseFloatOrZero(attribute.value()) : 0.0f;
}

bool LevelAttributes::PlainBool(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute &&
           ParsingHelpers::EqualsIgnoreAsciiCase(ParsingHelpers::Trim(attribute.value()), "true");
}

bool LevelAttributes::Flag(const pugi::xml_node& element, const char* name, bool fallback) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) return fallback;
    const char* value = attribute.value();
    return ParsingHelpers::EqualsIgnoreAsciiCase(value, "true") || std::strcmp(value, "1") == 0;
}

}  // namespace corvx
