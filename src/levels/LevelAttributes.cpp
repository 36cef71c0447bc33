// The reading of a rope anchor element.
#include "levels/LevelAttributes.h"

#include <algorithm>

namespace corvx {

GrabElement GrabElement::Read(const pugi::xml_node& e) {
    using A = LevelAttributes;
    GrabElement g;
    g.x = A::Coordinate(e, "x");
    g.y = A::Coordinate(e, "y");
    g.length = A::Integer(e, "length");
    g.radius = A::Float(e, "radius");
    g.wheel = A::PlainBool(e, "wheel");
    g.kickable = A::PlainBool(e, "kickable");
    g.kicked = A::PlainBool(e, "kicked");
    g.invisible = A::PlainBool(e, "invisible");
    // A rail lies within the largest map (40000 world units, three to a level unit).
    constexpr float railLimit = 40000.0f / 3.0f;
    g.moveLength = A::FloatWithin(e, "moveLength", 0.0f, railLimit);
    g.moveVertical = A::PlainBool(e, "moveVertical");
    g.moveOffset = A::FloatWithin(e, "moveOffset", -railLimit, railLimit);
    g.spider = A::PlainBool(e, "spider");
    g.part = A::Text(e, "part");
    g.hidePath = A::PlainBool(e, "hidePath");
    g.bindBulb = A::PlainBool(e, "bindBulb");
    g.bulbNumber = A::Text(e, "bulbNumber").value_or("");
    g.gun = A::PlainBool(e, "gun");
    g.breakable = A::Flag(e, "breakable", true);
    g.axed = A::Flag(e, "axed", false);
    g.bombed = A::Flag(e, "bombed", false);
    g.candyNumber = A::Text(e, "candyNumber");
    g.axeNumber = A::Text(e, "axeNumber");
    g.bombNumber = A::Text(e, "bombNumber");
    if (!g.axeNumber && g.axed) g.axeNumber = g.candyNumber;
    if (!g.bombNumber && g.bombed) g.bombNumber = g.candyNumber;
    g.bombsHighPriority = A::Flag(e, "bombsHighPriority", false);
    g.path = A::Text(e, "path").value_or("");
    g.bee = A::PlainBool(e, "bee");
    return g;
}

std::string_view GrabElement::AutoRadiusHookTexture() const {
    return IsChain() ? "obj_hook_auto_chain" : "obj_hook";
}

std::vector<std::string_view> GrabElement::Textures() const {
    std::vector<std::string_view> names;
    auto add = [&](std::string_view name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    if (gun) {
        add("obj_gun");
    } else if (kickable) {
        add("obj_sticker");
    } else if (IsAutoRadius()) {
        add(AutoRadiusHookTexture());
    } else {
        // A chain's rope cannot be cut, so its hook is the chain hook; a chain anchor whose rope was
        // not built (its candy starts in a lantern) shows the plain hook.
        if (IsChain()) add("obj_hook_chain");
        add("obj_hook");
    }
    if (wheel || MayHaveRail()) add("obj_hook");
    if (MayHaveMover() || bee) add("obj_bee");
    if (spider) add("obj_spider");
    if (IsChain()) add("obj_vtl_chain");
    return names;
}

}  // namespace corvx
