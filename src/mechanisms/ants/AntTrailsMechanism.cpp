// The "ants" element, the trails' drawing and the tap on a carried candy.
#include "mechanisms/ants/AntTrailsMechanism.h"

#include <cmath>
#include <string>

#include "game/CandyBody.h"
#include "game/LevelObjectFactory.h"
#include "game/MechanismContext.h"
#include "levels/LevelAttributes.h"
#include "mechanisms/ants/AntsPath.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

namespace {

struct ElementLog {
    const pugi::xml_node& element;
    std::string level;

    void Clamped(const char* name, float used) const {
        const pugi::xml_attribute given = element.attribute(name);
        Log::Write(*Log::For(AntTrailsLog::Category), AntTrailsLog::ValueClamped, EscapeForLog(level),
                   element.name(), LevelAttributes::Coordinate(element, "x"),
                   LevelAttributes::Coordinate(element, "y"), name, EscapeForLog(given ? given.value() : ""),
                   used);
    }
    void Truncated(size_t limit) const {
        Log::Write(*Log::For(AntTrailsLog::Category), AntTrailsLog::PathTruncated, EscapeForLog(level),
                   element.name(), LevelAttributes::Coordinate(element, "x"),
                   LevelAttributes::Coordinate(element, "y"), static_cast<int64_t>(limit));
    }
};

std::shared_ptr<AntTrailsMechanism> LevelTrails(MechanismContext& context) {
    for (const auto& trails : context.InRole<AntTrailsMechanism>()) return trails;
    auto trails = std::make_shared<AntTrailsMechanism>();
    context.AddMechanism(trails);
    return trails;
}

float ReadSpeed(const pugi::xml_node& element, const ElementLog& log) {
    const float speed = LevelAttributes::Float(element, "moveSpeed");
    if (!std::isfinite(speed)) {
        log.Clamped("moveSpeed", 0);
        return 0;
    }
    if (std::fabs(speed) > AntTrailsMechanism::MaxSpeed) {
        const float used = std::copysign(AntTrailsMechanism::MaxSpeed, speed);
        log.Clamped("moveSpeed", used);
        return used;
    }
    return speed;
}

}  // namespace

void AntTrailsMechanism::Register(LevelObjectFactory& catalog) {
    catalog.Register("ants", [](MechanismContext& context, const pugi::xml_node& element,
                                const LevelPlacement& placement) {
        const ElementLog log{element, context.LevelFileName()};
        const float speed = ReadSpeed(element, log) * placement.scale;
        bool truncated = false;
        std::vector<Vector> points =
            AntsPath::ParsePath(LevelAttributes::Text(element, "path").value_or(""), &truncated);
        bool far = false;
        for (Vector& point : points) {
            if (std::fabs(point.X) <= MaxCoordinate && std::fabs(point.Y) <= MaxCoordinate) continue;
            far = true;
            point.X = std::clamp(point.X, -MaxCoordinate, MaxCoordinate);
            point.Y = std::clamp(point.Y, -MaxCoordinate, MaxCoordinate);
        }
        if (far) log.Clamped("path", MaxCoordinate);
        const LevelTextureSource& textures = context.Textures();
        auto trail = std::make_shared<AntsPath>(LevelAttributes::Coordinate(element, "x"),
                                                LevelAttributes::Coordinate(element, "y"), speed,
                                                placement.offsetX, placement.offsetY, placement.scale,
                                                std::move(points), textures ? textures("obj_ant") : nullptr);
        if (truncated) log.Truncated(AntsPath::MaxPoints);
        if (trail->AntsCapped()) log.Truncated(AntsPath::MaxAnts);
        std::vector<std::shared_ptr<IAntTrailSegment>> segments(trail->Segments().begin(),
                                                                trail->Segments().end());
        context.AddAntTrail(trail, std::move(segments));
        LevelTrails(context)->Add(std::move(trail));
    });
}

MechanismTouch AntTrailsMechanism::TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t) {
    for (const auto& body : context.ActiveCandyBodies()) {
        if (!body->Point) continue;
        const Vector at = body->Point->pos;
        if (!AntConveyorLogic::IsPointInCarrierTouchZone(world.X, world.Y, at.X, at.Y, TapHalfSide)) continue;
        if (context.KnockCandyOffAnts(body->Point.get())) return MechanismTouch::Consumed;
    }
    return MechanismTouch::Declined;
}

void AntTrailsMechanism::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (layer != SceneDrawLayer::AntPaths) return;
    for (const auto& trail : trails) trail->Draw();
}

}  // namespace corvx
