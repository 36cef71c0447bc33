// Gun anchors fired by a tap, their aim and cup; rail anchors dragged and wheels turned by a finger.
#include "game/GunAnchors.h"

#include <cmath>

#include "audio/SoundMgr.h"
#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/Grab.h"
#include "game/GrabKinds.h"
#include "game/RopeRegistry.h"
#include "game/SplitCandyState.h"
#include "graphics/Texture2D.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "visual/Image.h"

namespace corvx {

namespace {

// Turns a press, a drag and a release into actions on the anchors. A press is offered to the guns
// first and to wheels and rails only if none fired. AimedBody picks the target for both the shot
// and the tracking in each step, so the two agree on which body they follow. A wheel or rail
// records the slot that holds it, with -1 for free; DragTo and EndDrag find their anchor by that
// slot and so do nothing unless TryBeginDrag took it first.
bool InGunSquare(Vector world, const Grab& grab) {
    const float half = Grab::GunTouchSize / 2;
    // The left and top edges count as inside, the right and bottom ones do not, so two squares
    // that share an edge never both claim a point on it.
    return world.X >= grab.x - half && world.X < grab.x + half && world.Y >= grab.y - half &&
           world.Y < grab.y + half;
}

float CandyRotation(const CandyBody& candy) {
    // Main's rotation wins when both exist; a candy with neither counts as unrotated.
    const std::shared_ptr<BaseElement>& visual = candy.Main ? candy.Main : candy.Visual;
    return visual ? visual->rotation : 0.0f;
}

}  // namespace

// The result is borrowed from the candy or its half and is null when there is nothing to aim at,
// so callers test it each time instead of keeping it.
const CandyBody* GunAnchors::AimedBody(const Grab& grab, const CandyContext* main) {
    if (!main) return nullptr;
    const CandyPresence presence = main->Lifecycle.Presence();
    if (presence == CandyPresence::Split) {
        const std::shared_ptr<SplitCandyState>& split = main->Lifecycle.Split();
        if (!split) return nullptr;
        // The anchor stays tied to its own half: once that half is gone the result is null, even
        // if the other is still present.
        const std::shared_ptr<CandyHalf>& half = grab.holdsLeftHalf ? split->leftHalf : split->rightHalf;
        return half && half->IsPresent() ? half->body.get() : nullptr;
    }
    return presence == CandyPresence::Present ? main->WholeBody.get() : nullptr;
}

bool GunAnchors::TouchDown(Vector world, int slot, const std::vector<std::shared_ptr<CandyContext>>& candies,
                           const std::vector<std::shared_ptr<Grab>>& grabs, RopeRegistry* ropes) {
    const CandyContext* main = candies.empty() ? nullptr : candies[0].get();
    // Without a candy or a rope registry the guns are passed over, but wheels and rails can still
    // take the press.
    if (main && ropes && TryFire(world, grabs, *main, *ropes)) return true;
    return RailAnchors::TryBeginDrag(world, slot, grabs);
}

bool GunAnchors::TryFire(Vector world, const std::vector<std::shared_ptr<Grab>>& grabs,
                         const CandyContext& main, RopeRegistry& ropes) {
    if (main.Lifecycle.Attachments.InLantern) return false;
    for (const auto& grab : grabs) {
        GunSource* gun = grab ? grab->Gun() : nullptr;
        // Moves on instead of giving up, so a fired gun does not block an unfired one whose square
        // overlaps it.
        if (!gun || gun->fired || !InGunSquare(world, *grab)) continue;
        const CandyBody* candy = AimedBody(*grab, &main);
        if (!candy || !candy->Point) continue;
        const Vector at = grab->Position();
        const Vector target = candy->Point->pos;
        gun->TrackAim(at, target);
        gun->Fire(at, target, CandyRotation(*candy));
        // The base keeps its picture; the indicator shows the fired gun (below).
        if (gun->barrelImage && gun->barrelImage->timelines.contains(0)) gun->barrelImage->PlayTimeline(0);
        // Puts the cup on the candy as part of the shot, without waiting for the next Track call.
        if (gun->cup) {
            gun->cup->x = target.X;
            gun->cup->y = target.Y;
            if (gun->cup->timelines.contains(0)) gun->cup->PlayTimeline(0);
        }
        gun->SetDisabled(false);

        auto rope = std::make_shared<Bungee>();
        // A candy 180 across and 240 down is 300 away; by the rule in the header that gives a rope
        // of 195, while a distance of 150 gives the minimum of 105.
        const float distance = std::hypot(target.X - at.X, target.Y - at.Y);
        rope->InitWithHeadAtXYTailAtTXTYandLength(nullptr, at.X, at.Y, candy->Point, target.X, target.Y,
                                                  GunSource::RopeLength(distance));
        // Must follow the init call, because the pin copies the head position set up there.
        rope->bungeeAnchor->pin = rope->bungeeAnchor->pos;
        grab->SetRope(rope);
        ropes.Register(rope, grab);
        SoundMgr::PlaySound("gun");
        Preferences::CountOne(PreferenceKeys::RopesShoot, true);
        return true;
    }
    return false;
}

void GunAnchors::Track(Grab& grab, const CandyContext* main) {
    GunSource* gun = grab.Gun();
    if (!gun) return;
    // With no body to follow, this step changes neither the barrel nor the cup.
    const CandyBody* candy = AimedBody(grab, main);
    if (!candy || !candy->Point) return;
    gun->TrackAim(grab.Position(), candy->Point->pos);
    gun->TrackFiredCup(candy->Point->pos, CandyRotation(*candy));
}

bool RailAnchors::TryBeginDrag(Vector world, int slot, const std::vector<std::shared_ptr<Grab>>& grabs) {
    for (const auto& grab : grabs) {
        if (!grab) continue;
        // An anchor's wheel takes the press before its rail.
        WheelControl* wheel = grab->wheel.get();
        // Only a free wheel is tried, so a second finger cannot take over one being turned; that
        // press can still grip the same anchor's rail.
        if (wheel && wheel->operatingTouch == -1 &&
            wheel->TryBeginOperating(grab->Position(), slot, world.X, world.Y))
            return true;
        RailMotion* rail = grab->Rail();
        if (rail && rail->DraggingTouch() == -1 &&
            rail->TryBeginDrag(grab->Position(), slot, world.X, world.Y))
            return true;
    }
    return false;
}

bool RailAnchors::DragTo(Vector world, int slot, const std::vector<std::shared_ptr<Grab>>& grabs) {
    for (const auto& grab : grabs) {
        if (grab && grab->wheel && grab->wheel->operatingTouch == slot) {
            grab->wheel->HandleRotate(grab->Position(), grab->Rope().get(), world.X, world.Y);
            return true;
        }
        RailMotion* rail = grab ? grab->Rail() : nullptr;
        if (!rail || rail->DraggingTouch() != slot) continue;
        const Vector to = rail->DragTo(grab->Position(), world.X, world.Y);
        // The rail decides where the anchor may go; the anchor takes that position before its rope
        // head and circle are updated from it.
        grab->x = to.X;
        grab->y = to.Y;
        grab->SyncRopeAnchor();
        grab->ReCalcCircle();
        return true;
    }
    return false;
}

void RailAnchors::EndDrag(int slot, const std::vector<std::shared_ptr<Grab>>& grabs) {
    for (const auto& grab : grabs) {
        // Unlike DragTo this does not stop at the first match, so everything the slot holds is
        // released.
        if (grab && grab->wheel && grab->wheel->operatingTouch == slot) grab->wheel->EndOperating();
        RailMotion* rail = grab ? grab->Rail() : nullptr;
        if (rail && rail->DraggingTouch() == slot) rail->EndDrag();
    }
}

}  // namespace corvx
