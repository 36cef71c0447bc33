// The light bulb's level element and the candy context that stands for the bulb.
#include "mechanisms/night/LightBulbLoader.h"

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "game/CandyBody.h"
#include "game/CandyCapabilities.h"
#include "game/CandyContext.h"
#include "game/LevelObjectFactory.h"
#include "game/LevelPlacement.h"
#include "game/LevelWork.h"
#include "game/MechanismContext.h"
#include "levels/LevelAttributes.h"
#include "mechanisms/night/LightBulb.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

namespace {

// Text that reads as 0 without being a written zero ("abc", "inf", a number too large for a float).
bool Malformed(const pugi::xml_attribute& attribute, float value) {
    // A missing attribute is no mistake, and a value other than 0 was read as a number or, as NaN,
    // is caught by the caller's comparison.
    if (!attribute || value != 0.0f) return false;
    const std::string_view text = attribute.value();
    // A written zero such as "0.0" or "-0" uses only these characters; "abc" does not and counts
    // as malformed. So does an attribute with empty text.
    return text.empty() || text.find_first_not_of("0.+-eE \t\r\n") != std::string_view::npos;
}

// The lit radius in level units: malformed counts as 0, and it stays within [0, MaxLitRadius].
float ReadLitRadius(MechanismContext& context, const pugi::xml_node& element) {
    const float given = LevelAttributes::Float(element, "litRadius");
    // NaN and infinity are replaced before the range tests, because NaN would slip through both
    // comparisons. So -5 gives 0, 2500 gives 2000 and NaN gives 0.
    float used = std::isfinite(given) ? given : 0.0f;
    if (used < 0.0f) used = 0.0f;
    if (used > LightBulbLoader::MaxLitRadius) used = LightBulbLoader::MaxLitRadius;
    // Two tests are needed. The comparison finds clamped values, and NaN too, as it differs from
    // everything. Text like "abc" reads as 0 and is used as 0, so only the look at the text
    // reveals it.
    if (used != given || Malformed(element.attribute("litRadius"), given))
        Log::Write(*Log::For(LightBulbLoaderLog::Category), LightBulbLoaderLog::LitRadiusClamped,
                   EscapeForLog(context.LevelFileName()), element.name(),
                   LevelAttributes::Coordinate(element, "x"), LevelAttributes::Coordinate(element, "y"),
                   EscapeForLog(element.attribute("litRadius").value()), used);
    return used;
}

}  // namespace

// Builds from the inside out: the physics point, the picture that follows it, the body that joins
// both, then the candy context around the body. The same point goes to picture and body, so
// whatever moves the body moves the bulb.
std::shared_ptr<CandyContext> LightBulbLoader::Load(MechanismContext& context, const pugi::xml_node& element,
                                                    const LevelPlacement& placement) {
    const Vector at = placement.Place(element);
    // The clamp works in level units and the scale comes after it, so at scale 3 the largest
    // radius is 6000.
    const float litRadius = ReadLitRadius(context, element) * placement.scale;
    std::string number = element.attribute("bulbNumber").value();

    auto point = std::make_shared<ConstrainedPoint>();
    point->SetWeight(1.0f);
    point->disableGravity = false;
    point->pos = at;
    // Both positions are the same, so the point starts with no movement between them.
    point->prevPos = at;

    auto bulb = std::make_shared<LightBulb>();
    bulb->Build(litRadius, point, number, context.Textures());
    auto body = std::make_shared<CandyBody>(point, bulb);
    body->Main = bulb;
    auto candy = std::make_shared<CandyContext>(body);
    // The context holds the bulb through its body, so the way back is a plain pointer; a shared
    // one would form a cycle and neither would be freed. The bulb asks this owner whether it may
    // be drawn.
    bulb->SetCandyOwner(candy.get());
    candy->Numbered = bulb;
    candy->Capabilities = Capabilities();
    candy->selfDrawn = true;
    candy->pairDistance = LightCollisionRadius;
    // The candy joins the level only once its capabilities, number and pair distance are set, so
    // nobody who gets it from the level finds it half built.
    context.AddCandy(candy);
    return candy;
}

const std::shared_ptr<const CandyCapabilities>& LightBulbLoader::Capabilities() {
    // Bits of CandyCapabilities' flags: mouse, hand, transport, rocket, ants, candy bodies, water, snail.
    static const auto preset = CandyCapabilities::FromBits(1u << 5 | 1u << 6 | 1u << 8 | 1u << 9 | 1u << 10 |
                                                           1u << 11 | 1u << 13 | 1u << 14);
    // Made at the first call and then shared by the bulbs; it is const, so no bulb can change what
    // the others may do.
    return preset;
}

void LightBulbLoader::Register(LevelObjectFactory& catalog) {
    // The wrapper drops the context that Load answers, which the level already has by then.
    const auto load = [](MechanismContext& context, const pugi::xml_node& element,
                         const LevelPlacement& placement) { Load(context, element, placement); };
    catalog.Register({.name = "night",
                      .elements = {"lightBulb", "lightbulb"},
                      .cap = 16,
                      .work = 2.3,
                      // The glow over the lit circle, added: 1.6 units a window of it
                      // (bench/levels/night_16_bulbs_radius1000.xml).
                      .drawing =
                          [](const pugi::xml_node& element) {
                              // The cost follows the area, so doubling the radius makes it four
                              // times as large: 100 covers about 31,400 square units, 200 about
                              // 125,700.
                              const double radius = LevelWork::HeldSize(element, "litRadius", MaxLitRadius);
                              return LevelWork::Covered(std::numbers::pi * radius * radius, 1.6);
                          },
                      .firstPass = true,
                      .loader = load,
                      .numberAttributes = {{"lightBulb", "bulbNumber"}, {"lightbulb", "bulbNumber"}}});
}

}  // namespace corvx
