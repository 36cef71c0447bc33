// The bouncer's level element: size check, angle, mover.
#include "mechanisms/bouncers/BouncerLoader.h"

#include <array>
#include <cmath>
#include <string>

#include "game/LevelObjectFactory.h"
#include "game/MechanismContext.h"
#include "game/MechanismRoles.h"
#include "game/SceneEffects.h"
#include "levels/LevelAttributes.h"
#include "mechanisms/bouncers/Bouncer.h"
#include "mechanisms/bouncers/BouncerMechanism.h"
#include "physics/Mover.h"

namespace corvx {

namespace {

void LogFor(const LogEvent& event, std::string_view level, const pugi::xml_node& element,
            const LogValue& value, const LogValue& used = LogValue("")) {
    Log::Write(*Log::For(BouncerLoaderLog::Category), event, EscapeForLog(level), element.name(),
               LevelAttributes::Coordinate(element, "x"), LevelAttributes::Coordinate(element, "y"), value,
               used);
}

// A huge angle keeps its meaning modulo a full turn; unreduced it would turn the picture one way and
// leave the edges (whose fast sine reads entry 0 far out) another.
float Wrapped(float degrees, std::string_view level, const pugi::xml_node& element) {
    if (std::fabs(degrees) <= BouncerLoader::AngleLimit) return degrees;
    const float used = std::fmod(degrees, 360.0f);
    LogFor(BouncerLoaderLog::AngleWrapped, level, element, degrees, used);
    return used;
}

}  // namespace

std::shared_ptr<Bouncer> BouncerLoader::Load(const pugi::xml_node& element, Vector position,
                                             const std::shared_ptr<Texture2D>& bouncerTexture,
                                             std::string_view level) {
    const int32_t size = LevelAttributes::Integer(element, "size");
    auto bouncer = std::make_shared<Bouncer>();
    const float angle = static_cast<float>(LevelAttributes::Integer(element, "angle"));
    if (!bouncer->InitWithPosXYWidthAndAngle(size, position.X, position.Y, angle, bouncerTexture)) {
        const pugi::xml_attribute given = element.attribute("size");
        LogFor(BouncerLoaderLog::SizeRefused, level, element,
               given ? EscapeForLog(given.value()) : std::string("(none)"));
        return nullptr;
    }
    bouncer->ride.scale = 1;
    bouncer->ParseMover(element);
    // The mover reads "angle" again, as a decimal number, and the bar is drawn at that rotation: its edges
    // and its path's turning start from the same angle, reduced to a turn.
    const float drawn = Wrapped(bouncer->rotation, level, element);
    bouncer->rotation = drawn;
    if (bouncer->mover) {
        bouncer->mover->angle = drawn;
        bouncer->mover->initialAngle = drawn;
    }
    bouncer->UpdateRotation();
    return bouncer;
}

void BouncerLoader::Register(LevelObjectFactory& catalog) {
    const auto load = [](MechanismContext& context, const pugi::xml_node& element,
                         const LevelPlacement& placement) {
        const LevelTextureSource& textures = context.Textures();
        auto bouncer = Load(element, placement.Place(element), textures ? textures("obj_bouncer") : nullptr,
                            context.LevelFileName());
        if (!bouncer) return;
        BouncerMechanism::ForLevel(context)->Join(std::move(bouncer));
    };
    catalog.Register(
        {.name = "bouncers", .elements = {"bouncer1", "bouncer2"}, .cap = 64, .work = 4.4, .loader = load});
    // A ghost's bouncer form joins the level's bouncers, made with the ghost if the level has none.
    catalog.RegisterKeeper<IBouncerFormMaker>(
        [](MechanismContext& context) { BouncerMechanism::ForLevel(context); });
}

}  // namespace corvx
