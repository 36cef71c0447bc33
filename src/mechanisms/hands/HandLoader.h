// Builds a mechanical hand from a "hand" element: its position, "segmentsCount" and for each segment N
// (1 .. count) "segmentNAngle" (absolute degrees, a negative one gets 360 added), "segmentNLength" (times
// the level scale) and "segmentNRotatable" (the segment gets a joint button). A hand without segments is
// refused (there would be no claw); more than MechanicalHand::MaxSegments are cut to that many; angles
// and lengths that are not finite, negative or absurd are clamped. Each is logged with the level file and
// the element.
#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string_view>

#include "core/Log.h"
#include "core/ValueTypes.h"

namespace corvx {

class LevelObjectFactory;
class MechanicalHand;
class Texture2D;

class HandLoaderLog {
public:
    static constexpr std::string_view Category = "Game.Mechanisms";

    static constexpr LogEvent HandRefused{
        1528340917, "HandRefused", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has segmentsCount '{Value}'; the hand is not built"};
    static constexpr LogEvent ValueClamped{
        1936402851, "HandValueClamped", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has {Attribute} '{Value}'; {Used} is used"};
};

class HandLoader {
public:
    // Level units: a segment longer than this is cut to it (a whole map is about 850 wide).
    static constexpr float MaxSegmentLength = 1000.0f;

    // The hand, or none when it is refused (logged). `scale` multiplies the lengths.
    static std::shared_ptr<MechanicalHand> Load(const pugi::xml_node& element, Vector position, float scale,
                                                const std::shared_ptr<Texture2D>& texture,
                                                std::string_view level);
    static void Register(LevelObjectFactory& catalog);
};

}  // namespace corvx
