// The bubbles' part of the scene step: the catch, the lift, the popping tap and the drawing.
#include "mechanisms/bubbles/BubbleMechanism.h"

#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/GameScene.h"
#include "game/MechanismContext.h"
#include "game/SceneMechanismPorts.h"
#include "mechanisms/bubbles/Bubble.h"
#include "mechanisms/bubbles/BubbleAnimationFactory.h"
#include "mechanisms/bubbles/BubbleCapture.h"
#include "physics/ConstrainedPoint.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/Animation.h"

namespace corvx {

BubbleMechanism::BubbleMechanism(std::shared_ptr<Texture2D> bubbleTexture)
    : texture(std::move(bubbleTexture)) {}

void BubbleMechanism::Add(std::shared_ptr<Bubble> bubble) {
    if (bubble) bubbles.push_back(std::move(bubble));
}

void BubbleMechanism::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase == MechanismPhase::Bubbles) CatchCandies(context, delta);
    if (phase == MechanismPhase::Carriers) LiftBubbledCandies(context, delta);
}

void BubbleMechanism::ShowBubbleOn(CandyBody& body, const std::shared_ptr<Texture2D>& bubbleTexture) {
    if (!body.BubblePicture && body.Visual) {
        body.BubblePicture = BubbleAnimationFactory::CreateBubble(bubbleTexture);
        if (body.BubblePicture) body.Visual->AddChild(body.BubblePicture);
    }
    if (body.BubblePicture) body.BubblePicture->visible = true;
    if (body.GhostBubblePicture) body.GhostBubblePicture->visible = false;
}

void BubbleMechanism::CatchCandies(MechanismContext& context, float delta) {
    const float r = BubbleCapture::CaptureRadius();
    for (const auto& bubble : bubbles) {
        bubble->Update(context.TimeFrozen(), delta);
        if (bubble->popped) continue;
        for (const auto& body : context.ActiveCandyBodies(GameScene::PurposeBubblePop)) {
            if (!body->Visual) continue;
            if (!BubbleCapture::Captures(body->Visual->x, body->Visual->y, bubble->x, bubble->y, r)) continue;
            if (body->Bubble && body->Bubble != bubble) {
                // Taken over from another bubble: that one bursts here.
                context.PopBubbleAt({bubble->x, bubble->y});
                SpawnPopBurst(context, {bubble->x, bubble->y});
                context.ReleaseGhostForBubble(body->Bubble.get());
                if (body->Point) context.MechanismPorts().ReleasePendingSecondGhostBubble(*body->Point);
            }
            body->Bubble = bubble;
            body->BubbleIsGhost = context.GhostForBubble(bubble.get()) != nullptr;
            if (!(body->Owner && body->Owner->LightBulb())) ShowBubbleOn(*body, texture);
            context.PlaySound("bubble");
            bubble->MarkCaught();
            context.FireTutorial(TutorialEvent::BubbleCapture, body.get());
            // One catch per step: the later bubbles wait for the next step.
            return;
        }
    }
}

void BubbleMechanism::LiftBubbledCandies(MechanismContext& context, float delta) {
    const bool inverted = context.MechanismPorts().GravityInverted();
    for (const auto& body : context.ActiveCandyBodies(GameScene::PurposeBubblePop)) {
        if (!body->Bubble || !body->Point) continue;
        if (body->Owner && body->Owner->IsFlying()) continue;
        body->Point->ApplyImpulseDelta(BubbleLift::Impulse(body->Point->v, inverted), delta);
    }
}

MechanismTouch BubbleMechanism::TouchDownBeforeGesture(MechanismContext& context, Vector world, int32_t) {
    for (const auto& body : context.ActiveCandyBodies(GameScene::PurposeBubblePop)) {
        if (!body->Bubble || !body->Point || !BubbleTap::Pops(world, body->Point->pos)) continue;
        const Vector at = body->Visual ? Vector{body->Visual->x, body->Visual->y} : body->Point->pos;
        context.PopCandyBubble(body.get());
        SpawnPopBurst(context, at);
        Preferences::SetIntForKey(Preferences::GetIntForKey(PreferenceKeys::BubblesPopped) + 1,
                                  PreferenceKeys::BubblesPopped, true);
        return MechanismTouch::Consumed;
    }
    return MechanismTouch::Declined;
}

void BubbleMechanism::SpawnPopBurst(MechanismContext& context, Vector at) {
    if (AnimationsPool* pool = context.EffectsPool()) BubbleAnimationFactory::SpawnPop(*pool, texture, at);
}

void BubbleMechanism::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (layer != SceneDrawLayer::Bubbles) return;
    for (const auto& bubble : bubbles) bubble->Draw();
}

}  // namespace corvx
