// The point a ghost's grab form ties its rope to.
#include "mechanisms/ghosts/GhostLookups.h"

#include <limits>

#include "core/MathHelper.h"
#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/MechanismContext.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

std::shared_ptr<ConstrainedPoint> GhostRopeAnchor(const MechanismContext& context, Vector world) {
    std::shared_ptr<ConstrainedPoint> nearest;
    float best = std::numeric_limits<float>::max();
    for (const auto& body : context.ActiveCandyBodies()) {
        if (body->Role == CandyBody::WholeRole || !body->Point) continue;
        const float d = MathHelper::VectDistance(body->Point->pos, world);
        if (d < best) {
            best = d;
            nearest = body->Point;
        }
    }
    if (nearest) return nearest;
    // A level without candies has nothing to hang the rope on.
    const auto& candies = context.Candies();
    if (candies.empty() || !candies.front()->WholeBody) return nullptr;
    return candies.front()->WholeBody->Point;
}

}  // namespace corvx
