// The belt's level element.
#include "mechanisms/conveyors/ConveyorBeltLoader.h"

#include <cmath>
#include <string>

#include "core/MathHelper.h"
#include "game/LevelObjectFactory.h"
#include "game/LevelPlacement.h"
#include "game/LevelWork.h"
#include "game/MechanismContext.h"
#include "levels/LevelAttributes.h"
#include "mechanisms/conveyors/ConveyorBelt.h"
#include "mechanisms/conveyors/ConveyorBeltObject.h"

namespace corvx {

namespace {

// Reads figures and returns ones the belt can use, logging each replacement. It holds a reference
// and a view, so it must not outlive the element and the level name; Load keeps it on its own
// stack.
struct Reading {
    const pugi::xml_node& element;
    std::string_view level;

    // Inside this method `Log::` still names the logging class, because lookup before `::` ignores
    // functions. A missing attribute is logged as "(none)".
    void Log(const char* attribute, const LogValue& used) const {
        const pugi::xml_attribute given = element.attribute(attribute);
        Log::Write(*Log::For(ConveyorBeltLoaderLog::Category), ConveyorBeltLoaderLog::FigureClamped,
                   EscapeForLog(level), element.name(), LevelAttributes::Coordinate(element, "x"),
                   LevelAttributes::Coordinate(element, "y"), attribute,
                   given ? EscapeForLog(given.value()) : std::string("(none)"), used);
    }

    // 0 to `limit`: a value that is not finite or is negative is 0, a larger one the limit.
    float Size(const char* attribute, float limit) const {
        const float value = LevelAttributes::Float(element, attribute);
        if (std::isfinite(value) && value >= 0 && value <= limit) return value;
        // With limit 3000, 3500 becomes 3000 and -5 becomes 0. Infinity becomes 0 as well, not the
        // limit.
        const float used = std::isfinite(value) && value > limit ? limit : 0.0f;
        Log(attribute, used);
        return used;
    }

    // Keeps the sign when clamping: with limit 1000, -1500 becomes -1000. NaN and infinities
    // become 0.
    float Signed(const char* attribute, float limit) const {
        const float value = LevelAttributes::Float(element, attribute);
        if (std::isfinite(value) && std::fabs(value) <= limit) return value;
        const float used = std::isfinite(value) ? std::copysign(limit, value) : 0.0f;
        Log(attribute, used);
        return used;
    }

    float Angle() const {
        const float value = LevelAttributes::Float(element, "angle");
        if (std::isfinite(value) && std::fabs(value) <= ConveyorBeltLoader::AngleLimit) return value;
        // The remainder keeps the sign of the value: 450 becomes 90 and -450 becomes -90. Exactly
        // 360 is within the limit and passes unchanged.
        const float used = std::isfinite(value) ? std::fmod(value, 360.0f) : 0.0f;
        Log("angle", used);
        return used;
    }
};

// Returns the first belt set in the context, or makes and adds one, so the belts of later elements
// find the same set.
std::shared_ptr<ConveyorBeltObject> LevelBelts(MechanismContext& context) {
    for (const auto& belts : context.InRole<ConveyorBeltObject>()) return belts;
    MechanismContext* scene = &context;  // the scene owns both the context and its mechanisms
    // The anchors are asked for when a wrap happens, not now, so those loaded after the first belt
    // are included.
    auto belts = std::make_shared<ConveyorBeltObject>(
        [scene](Grab& wrapped) { ConveyorBeltObject::DestroyRopesForCandy(scene->Anchors(), wrapped); },
        [scene](std::string_view sound) { scene->PlaySound(sound); });
    context.AddMechanism(belts);
    return belts;
}

}  // namespace

// Sizes and speed are clamped in level units and scaled afterwards: a length of 4000 at scale 2
// gives 6000, not 3000. The angle is not scaled. The returned belt has no callbacks yet; the belt
// set connects them on Push.
std::shared_ptr<ConveyorBelt> ConveyorBeltLoader::Load(const pugi::xml_node& element,
                                                       const LevelPlacement& placement,
                                                       const std::shared_ptr<Texture2D>& texture,
                                                       std::string_view level) {
    const Reading reading{element, level};
    const Vector start = placement.Place(element);
    const float length = reading.Size("length", MaxLength) * placement.scale;
    const float width = reading.Size("width", MaxWidth) * placement.scale;
    const float angle = reading.Angle();
    float speed = reading.Signed("velocity", MaxVelocity) * placement.scale;
    const std::optional<std::string> direction = LevelAttributes::Text(element, "direction");
    // Positive speed runs toward the start point, so velocity 100 with "forward" becomes -100 and
    // carries items outward. A negative velocity with "forward" runs toward the start.
    if (direction && *direction == "forward") speed = -speed;
    const std::optional<std::string> type = LevelAttributes::Text(element, "type");
    // A missing type or any other text gives an automatic belt.
    const bool manual = type && *type == "manual";
    auto belt = std::make_shared<ConveyorBelt>();
    belt->InitializeBelt(manual, start.X, start.Y, length, width, angle, speed, texture);
    return belt;
}

// Both element names share one loader, which builds the belt and pushes it to the level's set.
void ConveyorBeltLoader::Register(LevelObjectFactory& catalog) {
    const auto load = [](MechanismContext& context, const pugi::xml_node& element,
                         const LevelPlacement& placement) {
        const LevelTextureSource& textures = context.Textures();
        // An empty texture source gives a null texture: the belt still carries items but draws
        // nothing.
        auto belt =
            Load(element, placement, textures ? textures("obj_conveyor") : nullptr, context.LevelFileName());
        LevelBelts(context)->Push(std::move(belt));
    };
    catalog.Register({.name = "conveyors",
                      .elements = {"conveyorBelt", "transporter"},
                      .cap = 16,
                      .work = 13.3,
                      // The tread's turned tiles over the belt: 10 units a window of belt
                      // (bench/levels/belts_16_crossing.xml).
                      .drawing =
                          [](const pugi::xml_node& element) {
                              // Uses the same limits as Load, so the estimate is not driven by a
                              // size the belt would not be given.
                              return LevelWork::Covered(LevelWork::HeldSize(element, "length", MaxLength) *
                                                            LevelWork::HeldSize(element, "width", MaxWidth),
                                                        10.0);
                          },
                      .loader = load});
}

}  // namespace corvx
