// The scene's side of the level controls: the spike rotation groups, and the ghosts that wrap a candy
// in a bubble or hang a rope on it.
#include <limits>

#include "core/MathHelper.h"
#include "game/GameScene.h"
#include "game/SceneMechanismPortsAccess.h"
#include "game/SplitCandyState.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

void GameScene::RotateAllSpikesWithID(int id) {
    for (const auto& group : mechanisms.InRole<ISpikesBody>())
        if (group->ToggleGroupId() == id) group->RotateSpikes();
}

std::shared_ptr<IGhostBody> GameScene::GhostForBubble(const ICandyBubble* bubble) const {
    if (!bubble) return nullptr;
    for (const auto& ghost : mechanisms.InRole<IGhostBody>())
        if (ghost->BubbleForm() == bubble) return ghost;
    return nullptr;
}

void GameScene::ReleaseGhostForBubble(ICandyBubble* bubble) {
    if (const auto ghost = GhostForBubble(bubble)) ghost->ReleaseBubble(*bubble);
}

std::shared_ptr<ConstrainedPoint> GameScene::GetGhostRopeAnchor(float x, float y) const {
    std::shared_ptr<ConstrainedPoint> nearest;
    float best = std::numeric_limits<float>::max();
    ForEachActiveCandyBody(std::nullopt, [&](const std::shared_ptr<CandyBody>& body) {
        if (body->Role == CandyBody::WholeRole || !body->Point) return true;
        const float d = MathHelper::VectDistance(body->Point->pos, {x, y});
        if (d < best) {
            best = d;
            nearest = body->Point;
        }
        return true;
    });
    if (nearest) return nearest;
    // A level without candies has nothing to hang the rope on.
    if (sceneBodies.candies.empty() || !sceneBodies.candies.front()->WholeBody) return nullptr;
    return sceneBodies.candies.front()->WholeBody->Point;
}

}  // namespace corvx
