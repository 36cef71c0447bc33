// The scene's side of the level controls: the gravity button that flips gravity, the spike rotation
// groups, and the ghosts that wrap a candy in a bubble or hang a rope on it.
#include <limits>

#include "core/MathHelper.h"
#include "game/GameScene.h"
#include "game/SceneMechanismPortsAccess.h"
#include "game/SplitCandyState.h"
#include "graphics/Texture2D.h"
#include "physics/ConstrainedPoint.h"
#include "visual/Image.h"
#include "visual/ToggleButton.h"

namespace corvx {

namespace {

constexpr int GravityOffQuad = 21;
constexpr int GravityOnQuad = 22;

// One look of the gravity button; without the texture (or its quad) an empty look, so the button still
// exists and reports, only without a picture.
std::shared_ptr<BaseElement> GravityButtonLook(const std::shared_ptr<Texture2D>& texture, int quad) {
    if (!texture || quad >= texture->quadsCount) return std::make_shared<BaseElement>();
    auto image = std::make_shared<Image>();
    image->InitWithTexture(texture);
    image->SetDrawQuad(quad);
    return image;
}

}  // namespace

void GameScene::OnButtonPressed(int) {
    // Only the gravity buttons report to the scene: the spikes' buttons report to their spikes.
    ISceneMechanisms& mechanisms = ScenePorts::Mechanisms(ports);
    const bool inverted = mechanisms.ToggleGravity();
    mechanisms.GravityFlipped();
    FireTutorial(TutorialEvent::GravityFlip);
    ScenePorts::Effects(ports).PlaySoundTracked(inverted ? "gravity_on" : "gravity_off");
}

std::shared_ptr<ToggleButton> GameScene::CreateGravityButtonWithDelegate(
    std::weak_ptr<IButtonDelegation> delegate) {
    const std::shared_ptr<Texture2D> texture = textures ? textures("obj_star_idle") : nullptr;
    auto button = std::make_shared<ToggleButton>();
    button->InitWithUpElement1DownElement1UpElement2DownElement2andID(
        GravityButtonLook(texture, GravityOffQuad), GravityButtonLook(texture, GravityOffQuad),
        GravityButtonLook(texture, GravityOnQuad), GravityButtonLook(texture, GravityOnQuad), 0);
    button->delegate = std::move(delegate);
    return button;
}

void GameScene::RotateAllSpikesWithID(int id) {
    for (const auto& group : mechanisms.InRole<ISpikesBody>())
        if (group->ToggleGroupId() == id) group->RotateSpikes();
}

std::shared_ptr<IGhostBody> GameScene::GhostForBubble(const Bubble* bubble) const {
    if (!bubble) return nullptr;
    for (const auto& ghost : ghosts)
        if (ghost && ghost->BubbleForm() == bubble) return ghost;
    return nullptr;
}

void GameScene::ReleaseGhostForBubble(Bubble* bubble) {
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
    if (candies.empty() || !candies.front()->WholeBody) return nullptr;
    return candies.front()->WholeBody->Point;
}

}  // namespace corvx
