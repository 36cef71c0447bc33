// The discs' part of the scene: loading, touches, riders, lifting and drawing.
#include "mechanisms/discs/DiscMechanism.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/MathHelper.h"
#include "game/Grab.h"
#include "game/GrabKinds.h"
#include "game/LevelObjectFactory.h"
#include "game/LevelWork.h"
#include "game/MechanismContext.h"
#include "game/SceneEffects.h"
#include "game/Star.h"
#include "levels/LevelAttributes.h"
#include "levels/LevelElementLog.h"
#include "mechanisms/discs/RotatedCircle.h"
#include "mechanisms/transport/TransporterItem.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

std::shared_ptr<DiscMechanism> LevelDiscs(MechanismContext& context) {
    // Returns the first one found, so all disc elements share one list; overlaps and lifting are
    // judged only within that list.
    for (const auto& discs : context.InRole<DiscMechanism>()) return discs;
    auto discs = std::make_shared<DiscMechanism>();
    context.AddMechanism(discs);
    return discs;
}

// A fixed anchor, or one held to its wall by a mounted sucker; never an anchor that moves by itself,
// nor a ghost's anchor (it stays with its ghost).
bool AnchorRides(const Grab& anchor) {
    if (dynamic_cast<const IStaysWithOwner*>(&anchor)) return false;
    // With a mount, only its state counts and the motion is not asked: an unmounted sucker does
    // not ride even if its motion would follow a platform.
    if (anchor.mount) return anchor.mount->mounted;
    return anchor.motion && anchor.motion->FollowsPlatform();
}

// A rider already on the disc keeps riding at the very edge of the reach: turning it there must not
// drop it on the rounding of its new position.
constexpr float kRidingTolerance = 0.5f;

// With a reach of 100, an object at 100.3 is not taken on, but one already riding there stays
// until it is beyond 100.5.
bool Within(const RotatedCircle& disc, Vector point, bool bubble, bool riding) {
    return MathHelper::VectDistance(point, disc.Centre()) <=
           disc.Reach(bubble) + (riding ? kRidingTolerance : 0);
}

std::shared_ptr<Timeline> FadeTimeline(RGBAColor from, RGBAColor to) {
    auto timeline = std::make_shared<Timeline>(2);
    timeline->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, from, 0));
    timeline->AddKeyFrame(KeyFrame::MakeColor(Transition::Linear, to, RotatedCircle::LiftFade));
    return timeline;
}

}  // namespace

// The handle angle ends up between -180 and 180 degrees: 450 becomes 90, and 270 becomes -90.
std::shared_ptr<RotatedCircle> DiscMechanism::Load(const pugi::xml_node& element, Vector centre,
                                                   const std::shared_ptr<Texture2D>& texture,
                                                   const std::string& level) {
    // No size, or 0, is a disc all the same: its pictures keep their smallest scales and nothing lies
    // beyond its handles' margins. Below 0 reads as 0.
    const int32_t given = LevelAttributes::Integer(element, "size");
    const int32_t size = std::clamp(given, 0, MaxSize);
    // Only a changed size is logged, such as 2500 held to 2000 or -5 raised to 0; a missing size
    // reads as 0 and passes silently.
    if (size != given)
        LevelElementLog::Write(DiscLog::Category, DiscLog::SizeClamped, level, element, given, size);
    // Whole turns of the handles change nothing; a huge angle is brought into one turn.
    const float angle =
        std::remainder(static_cast<float>(LevelAttributes::Integer(element, "handleAngle")), 360.0f);
    auto disc = std::make_shared<RotatedCircle>();
    disc->Init(texture, centre, static_cast<float>(size), angle,
               LevelAttributes::PlainBool(element, "oneHandle"));
    return disc;
}

void DiscMechanism::Register(LevelObjectFactory& catalog) {
    catalog.Register(
        {.name = "discs",
         .elements = {"rotatedCircle"},
         .cap = 32,
         .work = 12.7,
         // The label, the glares and the halves cover the disc three times over, turned:
         // 14 units a window of disc (bench/levels/disc_size400.xml, discs_16_size100.xml).
         .drawing =
             [](const pugi::xml_node& element) {
                 // The same clamp as in Load, so the cost is reckoned for the disc that will
                 // really be built.
                 const double size = std::clamp(LevelAttributes::Integer(element, "size"), 0, MaxSize);
                 return LevelWork::Covered(std::numbers::pi * size * size, 14.0);
             },
         .loader =
             [](MechanismContext& context, const pugi::xml_node& element, const LevelPlacement& placement) {
                 const LevelTextureSource& textures = context.Textures();
                 LevelDiscs(context)->Add(Load(element, placement.Place(element),
                                               textures ? textures("obj_vinil") : nullptr,
                                               context.LevelFileName()));
             }});
}

// Null is dropped here, which lets the loops over the list use each disc without a check. A new
// disc goes on top.
void DiscMechanism::Add(std::shared_ptr<RotatedCircle> disc) {
    if (disc) discs.push_back(std::move(disc));
}

// Where handles of two discs coincide, the lower disc wins. Copies left behind by Lift are passed
// over, so a press reaches the real disc.
std::shared_ptr<RotatedCircle> DiscMechanism::DiscUnder(Vector world) const {
    for (const auto& disc : discs)
        if (!disc->isCopy && (disc->FirstHandleWithin(world) || disc->SecondHandleWithin(world))) return disc;
    return nullptr;
}

// ---- step

void DiscMechanism::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase != MechanismPhase::AfterStars5) return;
    // The loop runs over its own list of shared pointers, so it stays valid and its discs stay
    // alive whatever an update sets off.
    const auto list = discs;
    for (const auto& disc : list) {
        if (!disc->isCopy) UpdateRiders(context, *disc);
        disc->Update(delta);
    }
    // At most one lifted disc's copy leaves per step.
    const auto done =
        std::find_if(discs.begin(), discs.end(),
                     [](const std::shared_ptr<RotatedCircle>& disc) { return disc->removalFlag; });
    // Erased only after the loop; other flagged discs keep their flag and leave in later steps.
    if (done != discs.end()) discs.erase(done);
}

// Membership is worked out anew from the current positions, so an object that drifts into reach is
// bound and one that leaves is let go, with no event needed.
void DiscMechanism::UpdateRiders(MechanismContext& context, RotatedCircle& disc) {
    for (const auto& anchor : context.Anchors()) {
        if (!anchor) continue;
        if (AnchorRides(*anchor) && Within(disc, anchor->Position(), false, disc.FindRider(anchor.get()))) {
            // An anchor already riding keeps its binding; it is not bound again each step.
            if (!disc.FindRider(anchor.get()))
                disc.AddRider(DiscRider::Kind::Anchor, anchor.get(), anchor->Position());
        } else {
            disc.RemoveRider(anchor.get());
        }
    }
    // Riders are known by the item's address, so a keeper has to offer the same object each time
    // for its ride to last from step to step and into Carry.
    for (const auto& item : SpunItems(context)) {
        const Vector at = item->SpinPoint();
        const SpunItem* key = item.get();
        if (item->MaySpin() && Within(disc, at, item->WideDiscReach(), disc.FindRider(key))) {
            // Asked last, and asked again each step even of a rider: an item within reach that no
            // longer lies on the disc loses its ride.
            if (!item->LiesOnDisc(context)) {
                disc.RemoveRider(key);
            } else if (!disc.FindRider(key)) {
                disc.AddRider(DiscRider::Kind::Spun, key, at);
            }
        } else {
            disc.RemoveRider(key);
        }
    }
}

// The result is the shared member list, emptied and refilled by each call. Calling this again
// while looping over an earlier result would break that loop.
const std::vector<std::shared_ptr<SpunItem>>& DiscMechanism::SpunItems(MechanismContext& context) {
    spun.clear();
    for (const auto& keeper : context.InRole<IRiderKeeper>()) keeper->OfferSpun(spun);
    return spun;
}

// ---- touches

MechanismTouch DiscMechanism::TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t index) {
    const std::shared_ptr<RotatedCircle> disc = DiscUnder(world);
    if (!disc) return MechanismTouch::Declined;
    disc->BeginOperating(index, world);
    if (!spinTold) {
        // Set once and not cleared here, so the tutorial hears only of the first disc taken.
        spinTold = true;
        context.FireTutorial(TutorialEvent::DiscSpin);
    }
    Lift(disc);
    return MechanismTouch::Consumed;
}

void DiscMechanism::Lift(const std::shared_ptr<RotatedCircle>& disc) {
    const auto at = std::find(discs.begin(), discs.end(), disc);
    // A disc already on top has nothing to rise above.
    if (at == discs.end() || at + 1 == discs.end()) return;
    bool overlaps = false;
    for (auto later = at + 1; later != discs.end(); ++later) {
        const RotatedCircle& other = **later;
        // Take radii 100 and 30. At 50 apart, 50 + 30 is within 100, so the small disc lies inside
        // and the lift is called off, whatever else overlaps. At 120 apart it sticks out but 120
        // is within 130, so the discs overlap and the lift goes on.
        const float apart = MathHelper::VectDistance(disc->Centre(), other.Centre());
        // A disc lying wholly inside this one stays on top of it.
        if (apart + other.DrawnRadius() <= disc->DrawnRadius()) return;
        if (apart <= disc->DrawnRadius() + other.DrawnRadius()) overlaps = true;
    }
    // Without an overlap the drawing order cannot be seen, so the list is left alone.
    if (!overlaps) return;
    const std::shared_ptr<RotatedCircle> copy = disc->Copy();
    // Both ends are opaque, so this timeline only measures time: the copy stays fully visible
    // below while the real disc fades in on top, and the disc never seems to vanish. The copy is
    // the delegate, so it is the one told about the timeline.
    const std::shared_ptr<Timeline> hold = FadeTimeline({1, 1, 1, 1}, {1, 1, 1, 1});
    hold->delegate = copy;
    copy->AddTimelinewithID(hold, RotatedCircle::LiftTimeline);
    copy->PlayTimeline(RotatedCircle::LiftTimeline);
    disc->AddTimelinewithID(FadeTimeline({0, 0, 0, 0}, {1, 1, 1, 1}), RotatedCircle::LiftTimeline);
    disc->PlayTimeline(RotatedCircle::LiftTimeline);
    *at = copy;
    // The old slot has to be filled before this append, which may move the list's storage and
    // leave the iterator dangling. The caller must pass its own pointer, not a reference into the
    // list, or filling the slot would turn the argument into the copy.
    discs.push_back(disc);
}

MechanismTouch DiscMechanism::TouchMove(MechanismContext& context, Vector world, int32_t index) {
    for (const auto& disc : discs) {
        if (disc->operatingPointer != index) continue;
        const float turn = disc->TurnTo(world);
        const int direction = RotatedCircle::DirectionOf(turn);
        // The sound plays when the direction changes, not on each move; a move with no direction
        // leaves the last one standing, so pausing and going on the same way is silent.
        if (direction != RotatedCircle::NoDirection && direction != disc->lastDirection) {
            // Either way round, the record scratches the same.
            context.Effects().PlaySoundTracked("scratch_in");
            disc->lastDirection = direction;
        }
        // Has to follow TurnTo: rider positions are asked of the disc without an angle, so it must
        // have turned already.
        Carry(context, *disc, turn);
        return MechanismTouch::Consumed;
    }
    return MechanismTouch::Declined;
}

// Anchors and spun items are placed from their binding to the disc, while stars have no binding
// and are turned by this move's angle from wherever they are.
void DiscMechanism::Carry(MechanismContext& context, RotatedCircle& disc, float turn) {
    for (const auto& anchor : context.Anchors()) {
        const DiscRider* rider = anchor ? disc.FindRider(anchor.get()) : nullptr;
        if (!rider) continue;
        const Vector at = disc.RiderPosition(*rider);
        anchor->x = at.X;
        anchor->y = at.Y;
        // Moving the anchor's coordinates is not enough: its rope and its automatic radius are
        // told of the new place too.
        anchor->SyncRopeAnchor();
        if (AutoRadiusSource* reach = anchor->AutoRadius()) reach->OnAnchorMoved(at.X, at.Y);
        Rebind(disc, anchor.get(), at);
    }
    for (const auto& item : SpunItems(context)) {
        const SpunItem* key = item.get();
        const DiscRider* rider = disc.FindRider(key);
        // Checked again because the item may have stopped being free to spin since the step that
        // bound it.
        if (!rider || !item->MaySpin()) continue;
        const Vector at = disc.RiderPosition(*rider);
        item->SpinTo(at, turn);
        Rebind(disc, key, at);
    }
    // A square test around the hub, not a circle: with size 100, a star 90 across and 90 down
    // counts, though it is about 127 away.
    const float half = disc.Size();
    for (const auto& star : context.Stars()) {
        if (!star || std::fabs(star->x - disc.x) > half || std::fabs(star->y - disc.y) > half) continue;
        // A riding star stops bobbing: its bob would put it back where it was.
        if (star->currentTimeline && star->currentTimelineId == Star::IdleBobTimeline) {
            star->currentTimeline->DeactivateTracks();
            star->currentTimeline.reset();
            star->currentTimelineId = -1;
        }
        const Vector at = MathHelper::VectRotateAround(star->Position(), turn, disc.x, disc.y);
        star->x = at.X;
        star->y = at.Y;
        // Collected where it is drawn, in this step.
        star->CalculateTopLeft();
    }
}

// Discs that do not hold the object are left alone; gaining riders is UpdateRiders' task. Without
// the new binding, another disc turned before the next step would place the object from its
// outdated position.
void DiscMechanism::Rebind(const RotatedCircle& mover, const void* object, Vector at) {
    for (const auto& disc : discs)
        if (disc.get() != &mover && disc->FindRider(object))
            disc->AddRider(DiscRider::Kind::Anchor, object, at);
}

void DiscMechanism::TouchUp(MechanismContext&, Vector, int32_t index) {
    for (const auto& disc : discs)
        if (disc->operatingPointer == index) disc->EndOperating();
}

// Ends operation on every disc, held or not, with no touch index to match.
void DiscMechanism::CancelTouches(MechanismContext&) {
    for (const auto& disc : discs) disc->EndOperating();
}

// The same test as the press, so the highlight gives way exactly where a press would take a disc.
bool DiscMechanism::SuppressesRopeHighlight(const MechanismContext&, Vector world) const {
    return DiscUnder(world) != nullptr;
}

void DiscMechanism::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (layer != SceneDrawLayer::Objects5) return;
    // List order puts a lifted disc, which is last, over the copy in its old slot.
    for (const auto& disc : discs) disc->DrawDisc(discs);
}

}  // namespace corvx
