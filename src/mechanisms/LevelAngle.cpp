// Reading a mechanism's angle attribute.
#include "mechanisms/LevelAngle.h"

#include <cmath>

#include "levels/LevelAttributes.h"

namespace corvx {

// Reads an angle attribute, returning values up to a full turn unchanged and logging larger ones
// before wrapping them.
float LevelAngle::Read(const pugi::xml_node& element, const char* attribute, std::string_view level) {
    const float degrees = LevelAttributes::Float(element, attribute);
    if (std::fabs(degrees) <= Limit) return degrees;
    // The remainder keeps the sign, so the turning direction survives: 450 becomes 90, -450
    // becomes -90.
    const float used = std::fmod(degrees, 360.0f);
    Log::Write(*Log::For(LevelAngleLog::Category), LevelAngleLog::AngleWrapped, EscapeForLog(level),
               element.name(), LevelAttributes::Coordinate(element, "x"),
               LevelAttributes::Coordinate(element, "y"), attribute, degrees, used);
    return used;
}

}  // namespace corvx
