// The scene's bookkeeping of its candy-like bodies: which are active for an interaction, lookups by
// point, the off-screen test and the removal protocol that retires a body and lets go of what held it.
#include <cmath>

#include "core/Log.h"
#include "core/ParsingHelpers.h"
#include "game/CandyCapabilities.h"
#include "game/CandyCollision.h"
#include "game/CandyDecisions.h"
#include "game/CandyFlight.h"
#include "game/GameScene.h"
#include "game/GameSceneLog.h"
#include "game/Grab.h"
#include "game/SceneMechanismPortsAccess.h"
#include "game/SplitCandyState.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "visual/Animation.h"

namespace corvx {

bool GameScene::FlyingCandyIgnores(const CandyBody& body, int purpose) {
    if (purpose != PurposePump && purpose != PurposeSteam) return false;
    return body.Role == CandyBody::WholeRole && body.Owner && body.Owner->IsFlying();
}

void GameScene::ForEachActiveCandyBody(
    std::optional<int> purpose, const std::function<bool(const std::shared_ptr<CandyBody>&)>& visit) const {
    // Read once: the list is not changed during a walk.
    const size_t count = candies.size();
    for (size_t i = 0; i < count; ++i) {
        for (const auto& body : candies[i]->Lifecycle.ActiveBodies()) {
            if (purpose &&
                (!CandyBodyEligibility::Allows(body->Role, *purpose) || FlyingCandyIgnores(*body, *purpose)))
                continue;
            if (!visit(body)) return;
        }
    }
}

std::vector<std::shared_ptr<CandyBody>> GameScene::ActiveCandyBodies() const {
    std::vector<std::shared_ptr<CandyBody>> bodies;
    ForEachActiveCandyBody(std::nullopt, [&](const std::shared_ptr<CandyBody>& body) {
        bodies.push_back(body);
        return true;
    });
    return bodies;
}

std::vector<std::shared_ptr<CandyBody>> GameScene::ActiveCandyBodies(int purpose) const {
    std::vector<std::shared_ptr<CandyBody>> bodies;
    ForEachActiveCandyBody(purpose, [&](const std::shared_ptr<CandyBody>& body) {
        bodies.push_back(body);
        return true;
    });
    return bodies;
}

std::shared_ptr<CandyContext> GameScene::CandyForPointOrNull(const ConstrainedPoint* point) const {
    if (!point) return nullptr;
    for (const auto& candy : candies) {
        if (candy->WholeBody && candy->WholeBody->Point.get() == point) return candy;
        if (const auto& split = candy->Lifecycle.Split()) {
            for (const auto& half : {split->leftHalf, split->rightHalf})
                if (half && half->body && half->body->Point.get() == point) return candy;
        }
    }
    return nullptr;
}

std::shared_ptr<CandyBody> GameScene::CandyBodyForPointOrNull(const ConstrainedPoint* point) const {
    std::shared_ptr<CandyBody> found;
    if (!point) return found;
    ForEachActiveCandyBody(std::nullopt, [&](const std::shared_ptr<CandyBody>& body) {
        if (body->Point.get() != point) return true;
        found = body;
        return false;
    });
    return found;
}

bool GameScene::PointOutOfScreen(Vector point) const {
    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    const float top = mobile ? 150.0f : 400.0f;
    const float bottom = mobile ? 300.0f : 400.0f;
    const bool onScreen = point.Y >= -top && point.Y <= mapHeight + bottom && point.X >= -2560.0f &&
                          point.X <= mapWidth + 2560.0f;
    return !onScreen;
}

bool GameScene::TryRetireCandyBody(const std::shared_ptr<CandyBody>& body, CandyRemovalReason reason) {
    if (!body || !body->Owner) return false;
    std::optional<CandyAttachmentSnapshot> snapshot;
    if (!TryCommitCandyRemoval(*body, reason, snapshot)) return false;
    ReleaseRemovalOwnership(*body, reason, snapshot);
    // Losing an edible candy breaks every formation; off screen without feathers or sound.
    if (body->Owner && body->Owner->Capabilities && body->Owner->Capabilities->CanBeEaten)
        BreakAllFlyingCandyWings(reason != CandyRemovalReason::OffScreen);
    return true;
}

bool GameScene::TryCommitCandyRemoval(const CandyBody& body, CandyRemovalReason reason,
                                      std::optional<CandyAttachmentSnapshot>& snapshot) {
    snapshot.reset();
    if (!body.Owner) return false;
    CandyLifecycle& lifecycle = body.Owner->Lifecycle;
    if (body.Role == CandyBody::WholeRole) return lifecycle.TryRemove(reason, snapshot);
    const auto& split = lifecycle.Split();
    if (!split) return false;
    const auto& half = body.Role == CandyBody::LeftHalfRole ? split->leftHalf : split->rightHalf;
    return half && half->body.get() == &body && half->TryRemove(reason);
}

void GameScene::ReleaseRemovalOwnership(const CandyBody& body, CandyRemovalReason reason,
                                        const std::optional<CandyAttachmentSnapshot>& snapshot) {
    ReleaseRopesForBody(body);
    DetachRopeConstraintsForPoint(body.Point.get());
    const bool whole = body.Role == CandyBody::WholeRole;
    if (!whole && body.Owner && body.Owner->WholeBody)
        DetachRopeConstraintsForPoint(body.Owner->WholeBody->Point.get());
    ReleaseBubbleForRemoval(const_cast<CandyBody&>(body), reason);
    if (whole && body.Point)
        LetHoldersGo(*body.Point, snapshot.value_or(CandyAttachmentSnapshot{}), CandyLetGo::LeftPlay);
    if (body.Point) body.Point->disableGravity = false;
}

void GameScene::ReleaseBubbleForRemoval(CandyBody& body, CandyRemovalReason reason) {
    if (!body.Bubble) return;
    // An eaten candy's bubble bursts where the candy is drawn, a broken one's where its point is; any
    // other removal lets go of the bubble silently.
    if (reason == CandyRemovalReason::Eaten) {
        PopCandyBubble(&body);
        return;
    }
    if (reason == CandyRemovalReason::Hazard && body.Point) {
        PopCandyBubbleAt(&body, body.Point->pos.X, body.Point->pos.Y);
        return;
    }
    ReleaseGhostForBubble(body.Bubble.get());
    ISceneMechanisms& mechanisms = ScenePorts::Mechanisms(ports);
    if (body.Point) mechanisms.ReleasePendingSecondGhostBubble(*body.Point);
    mechanisms.MarkBubbleFree(*body.Bubble);
    body.Bubble.reset();
    body.BubbleIsGhost = false;
    if (body.BubblePicture) body.BubblePicture->visible = false;
    if (body.GhostBubblePicture) body.GhostBubblePicture->visible = false;
}

void GameScene::ReleaseRopesForPoint(const ConstrainedPoint* point) {
    if (!point || !ropes) return;
    for (const RopeEntry& entry : ropes->Entries()) {
        const std::optional<int> link = entry.CutPartForCandy(point);
        if (!link || !entry.rope) continue;
        Bungee& rope = *entry.rope;
        if (rope.cutIndex == -1) {
            rope.cutIndex = *link;
            rope.cutTime = Bungee::CutFadeTime;
            rope.removePending = true;
        } else {
            rope.lowerPartHidden = true;
        }
        // The anchor busts its spider, and a gun's cup falls off with the candy.
        if (entry.anchor) entry.anchor->OnRopeCut(true);
    }
}

void GameScene::ReleaseRopesForBody(const CandyBody& body) {
    ReleaseRopesForPoint(body.Point.get());
    if (body.Role != CandyBody::WholeRole && body.Owner && body.Owner->WholeBody)
        ReleaseRopesForPoint(body.Owner->WholeBody->Point.get());
}

void GameScene::DetachRopeConstraintsForPoint(const ConstrainedPoint* point) {
    if (!point || !ropes) return;
    // RemovePart changes the rope, not the registry, so the entries stay valid.
    for (const RopeEntry& entry : ropes->Entries()) {
        const std::optional<int> link = entry.CutPartForCandy(point);
        if (!link || !entry.rope) continue;
        const auto& parts = entry.rope->parts;
        const size_t i = static_cast<size_t>(*link);
        if (*link < 0 || i + 1 >= parts.size()) continue;
        if (parts[i + 1]->HasConstraintTo(parts[i].get())) entry.rope->RemovePart(*link);
    }
}

std::shared_ptr<CandyBody> GameScene::CandyBodyForBubbleOrNull(const Bubble* bubble) const {
    std::shared_ptr<CandyBody> found;
    if (!bubble) return found;
    ForEachActiveCandyBody(std::nullopt, [&](const std::shared_ptr<CandyBody>& body) {
        if (body->Bubble.get() != bubble) return true;
        found = body;
        return false;
    });
    return found;
}

std::shared_ptr<CandyBody> GameScene::BodyCarryingRocket(const Rocket* rocket) const {
    std::shared_ptr<CandyBody> found;
    if (!rocket) return found;
    ForEachActiveCandyBody(std::nullopt, [&](const std::shared_ptr<CandyBody>& body) {
        if (!body->Owner || body->Owner->Lifecycle.Attachments.Rocket.get() != rocket) return true;
        found = body;
        return false;
    });
    return found;
}

std::shared_ptr<ConstrainedPoint> GameScene::CameraFocusPoint() const {
    if (candies.empty()) return nullptr;
    const auto bodies = candies[0]->Lifecycle.ActiveBodies();
    if (!bodies.empty()) return bodies[0]->Point;
    return candies[0]->WholeBody ? candies[0]->WholeBody->Point : nullptr;
}

std::shared_ptr<CandyContext> GameScene::FindLightEmitterByNumber(
    const std::optional<std::string>& number) const {
    std::shared_ptr<CandyContext> last;
    for (const auto& candy : candies) {
        if (!candy->isLightEmitter || !candy->LightBulb()) continue;
        if (number && !number->empty() && candy->lightEmitterNumber &&
            ParsingHelpers::EqualsIgnoreAsciiCase(*candy->lightEmitterNumber, *number))
            return candy;
        last = candy;
    }
    if (number && !number->empty())
        Log::Write(*Log::For(GameSceneLog::Category), GameSceneLog::LightBulbNumberUnmatched, *number);
    return last;
}

void GameScene::ResolveCandyCollisions(float delta) {
    constexpr float nudgeDistance = 0.9f * 112.0f;
    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    const int n = static_cast<int>(candies.size());
    for (int i = 0; i < n; ++i) {
        const CandyContext& first = *candies[static_cast<size_t>(i)];
        if (!CandyCollision::ShouldParticipate(&first)) continue;
        for (int j = i + 1; j < n; ++j) {
            const CandyContext& second = *candies[static_cast<size_t>(j)];
            if (!CandyCollision::ShouldParticipate(&second)) continue;
            if (first.Lifecycle.Attachments.Hand && second.Lifecycle.Attachments.Hand) continue;
            ConstrainedPoint& a = *first.WholeBody->Point;
            ConstrainedPoint& b = *second.WholeBody->Point;
            const auto& candyPreset = *CandyCapabilities::Candy();
            const bool bothCandies = first.Capabilities && second.Capabilities &&
                                     *first.Capabilities == candyPreset &&
                                     *second.Capabilities == candyPreset;
            if (!mobile && bothCandies) {
                const float dx = a.pos.X - b.pos.X, dy = a.pos.Y - b.pos.Y;
                const float d = std::sqrt(dx * dx + dy * dy);
                const auto found = candyPairDistances.find({i, j});
                const float previous = found == candyPairDistances.end() ? 0.0f : found->second;
                if (d <= nudgeDistance && d < previous) {
                    const Vector impulse = CandyCollision::HtmlNudgeImpulse(a, b);
                    a.ApplyImpulseDelta(impulse, delta);
                    b.ApplyImpulseDelta({-impulse.X, -impulse.Y}, delta);
                }
                candyPairDistances[{i, j}] = d;
                continue;
            }
            const float r = CandyCollision::PairDistance(first, second);
            const float dx = a.pos.X - b.pos.X, dy = a.pos.Y - b.pos.Y;
            if (dx * dx + dy * dy < r * r) CandyCollision::HandleCandyIntersection(a, b, r);
        }
    }
}

void GameScene::LetHoldersGo(ConstrainedPoint& point, const CandyAttachmentSnapshot& detached,
                             CandyLetGo why) {
    for (const auto& holder : mechanisms.InRole<ICandyHolder>())
        holder->LetGoOfCandy(context, point, detached, why);
}

void GameScene::ReleaseTransportAttachments(const CandyAttachmentSnapshot& snapshot,
                                            ConstrainedPoint& point) {
    LetHoldersGo(point, snapshot, CandyLetGo::EnteredTransport);
    if (const auto candy = CandyForPointOrNull(&point))
        point.disableGravity = candy->Lifecycle.IsGravitySuppressed();
}

void GameScene::ReleaseLanternCaptureAttachments(const CandyAttachmentSnapshot& snapshot,
                                                 ConstrainedPoint& point) {
    LetHoldersGo(point, snapshot, CandyLetGo::EnteredLantern);
    if (const auto candy = CandyForPointOrNull(&point))
        point.disableGravity = candy->Lifecycle.IsGravitySuppressed();
}

void GameScene::RestoreCandyProperties(CandyContext& candy) {
    if (!candy.WholeBody || !candy.WholeBody->Visual) return;
    BaseElement& visual = *candy.WholeBody->Visual;
    visual.passTransformationsToChildren = false;
    const float scale = candy.HandCatchScale();
    for (const auto& picture : candy.HandCatchVisuals()) picture->scaleX = picture->scaleY = scale;
    visual.color = RGBAColor{1, 1, 1, 1};
}

}  // namespace corvx
