// The "mouse" and "gap" elements, the mice's step, tap and drawing.
#include "mechanisms/mice/MiceMechanism.h"

#include <cmath>
#include <string>

#include "game/CandyBody.h"
#include "game/CandyCapabilities.h"
#include "game/CandyContext.h"
#include "game/LevelObjectFactory.h"
#include "game/MechanismContext.h"
#include "levels/LevelAttributes.h"
#include "levels/LevelElementLog.h"
#include "mechanisms/mice/Mice.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

namespace {

// Ties the level's mouse holes to the game around them. Loading an element finds the level's one
// mice mechanism, or creates and adds it at first need, and registers one mouse with the object it
// shares. From then on the step moves the mice and may hand a candy to the active one, while taps
// and requests from other mechanisms make it drop that candy. Paths that drop a candy read the
// carried point first and recompute its gravity afterwards. Sounds queue up in the shared object
// and are drained after each such call.
std::shared_ptr<MiceMechanism> LevelMice(MechanismContext& context) {
    for (const auto& mice : context.InRole<MiceMechanism>()) return mice;
    const LevelTextureSource& textures = context.Textures();
    auto mice = std::make_shared<MiceMechanism>(
        std::make_shared<MiceObject>(textures ? textures("obj_mouse") : nullptr));
    context.AddMechanism(mice);
    return mice;
}

// A value that must be finite and above 0: 0 or absent gives the default silently, anything hostile the
// default (or the limit) with a log line.
float Positive(const pugi::xml_node& element, const char* name, float fallback, float limit,
               const LevelElementLog& log) {
    const float value = LevelAttributes::Float(element, name);
    if (value == 0) return fallback;
    // NaN passes the zero test above because it equals nothing, so it is caught here. Infinity
    // also ends here and gives the default, not the limit: only a finite value such as 1500
    // against a limit of 1000 is cut to the limit.
    if (!std::isfinite(value) || value < 0) {
        log.Clamped(MiceLog::ValueClamped, name, fallback);
        return fallback;
    }
    if (value > limit) {
        log.Clamped(MiceLog::ValueClamped, name, limit);
        return limit;
    }
    return value;
}

void LoadMouse(MechanismContext& context, const pugi::xml_node& element, const LevelPlacement& placement) {
    const LevelElementLog log{MiceLog::Category, context.LevelFileName(), element};
    const auto mechanism = LevelMice(context);
    MiceObject& mice = mechanism->Mice();
    // The count is tested before a mouse is built: with 64 registered, the next element is logged
    // and skipped, and the level keeps loading.
    if (mice.Mice().size() >= MiceMechanism::MaxMice) {
        log.Write(MiceLog::TooManyMice, static_cast<int64_t>(MiceMechanism::MaxMice));
        return;
    }
    float angle = LevelAttributes::Float(element, "angle");
    // Angles up to a full turn either way are kept as written. Beyond that only the remainder
    // counts, with its sign: 450 becomes 90 and -450 becomes -90. A non-finite angle becomes 0,
    // since fmod of infinity would give NaN.
    if (!std::isfinite(angle) || std::fabs(angle) > 360.0f) {
        const float used = std::isfinite(angle) ? std::fmod(angle, 360.0f) : 0.0f;
        log.Clamped(MiceLog::ValueClamped, "angle", used);
        angle = used;
    }
    // The limit applies in level units, before scaling: the default 80 at scale 2 gives a grab
    // radius of 160.
    const float radius =
        Positive(element, "radius", MiceMechanism::DefaultRadius, MiceMechanism::MaxRadius, log) *
        placement.scale;
    const float activeTime =
        Positive(element, "activeTime", MiceMechanism::DefaultActiveTime, MiceMechanism::MaxActiveTime, log);
    int index = LevelAttributes::Integer(element, "index");
    // Index 0 means no place was chosen, so the mouse takes the next number in loading order: the
    // third one loaded gets 3.
    if (index == 0) index = static_cast<int>(mice.Mice().size()) + 1;
    const Vector at = placement.Place(element);
    // The mouse keeps a plain reference to the object that will own it, so that object has to
    // outlive it.
    auto mouse = std::make_shared<Mouse>(mice);
    mouse->Initialize(at.X, at.Y, angle, radius, activeTime);
    mice.RegisterMouse(mouse, index);
}

}  // namespace

void MiceMechanism::Register(LevelObjectFactory& catalog) {
    catalog.Register(
        {.name = "mice", .elements = {"mouse", "gap"}, .cap = MaxMice, .work = 3.3, .loader = &LoadMouse});
}

void MiceMechanism::PlaySounds(MechanismContext& context) {
    for (const char* name : mice->TakeSounds()) context.PlaySound(name);
}

void MiceMechanism::Regravitate(MechanismContext& context, ConstrainedPoint* point) {
    // A drop turns gravity back on, yet something else may still suppress it for this candy, so
    // the flag is taken afresh from the context. A null point, or one that belongs to no candy, is
    // left as it is.
    if (!point) return;
    if (const auto candy = context.CandyForPoint(point))
        point->disableGravity = context.IsCandyGravitySuppressed(*candy);
}

void MiceMechanism::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase != MechanismPhase::AfterStars5) return;
    // This comes before the frozen-time test, so play that ends during a freeze still makes the
    // mouse drop its candy. The carried point is read first because nothing is carried after the
    // shutdown.
    if (!context.Playing() && !mice->IsShutDown()) {
        ConstrainedPoint* carried = const_cast<ConstrainedPoint*>(mice->CarriedPoint());
        mice->ShutDown();
        Regravitate(context, carried);
    }
    if (context.TimeFrozen()) {
        PlaySounds(context);
        return;
    }
    // The mice move before the search, so the range test sees the mouse that is active after this
    // update. After a shutdown the update still runs, but no candy is looked for.
    mice->Update(delta);
    if (!mice->IsShutDown()) {
        for (const auto& body : context.ActiveCandyBodies(PurposeMouse)) {
            if (!body->Point || !body->Owner) continue;
            const CandyContext& candy = *body->Owner;
            if (candy.Lifecycle.Attachments.InLantern) continue;
            if (!candy.Capabilities || !candy.Capabilities->CanBeGrabbedByMouse) continue;
            if (!MouseGrab::ShouldGrab(mice->ActiveMouseHasCandy(), true,
                                       mice->IsActiveMouseInRange(body->Point->pos)))
                continue;
            // The mouth alone holds it: the ropes, the hands and the ants let go.
            if (const auto owner = context.CandyForPoint(body->Point.get()))
                context.DetachCandyFromConveyor(*owner);
            context.ReleaseRopesForPoint(body->Point.get());
            context.HandKeepersLetGo(body->Point.get());
            mice->GrabWithActiveMouse(body->Point, body->Visual);
            // The outcome is checked, not assumed: wings break and the tutorial fires only when
            // the mouse really holds this point.
            if (mice->CarriesCandy(body->Point.get())) {
                if (const auto owner = context.CandyForPoint(body->Point.get()))
                    context.WingKeepersBreak(*owner);
                context.FireTutorial(TutorialEvent::MouseGrab, body.get());
            }
            // At most one body is handed to the mouse in a step, even if several are in range.
            break;
        }
    }
    PlaySounds(context);
}

MechanismTouch MiceMechanism::TouchDownBeforeGesture(MechanismContext& context, Vector world, int32_t) {
    ConstrainedPoint* released = nullptr;
    const bool taken = mice->HandleClick(released, world.X, world.Y);
    // Sounds are drained before the result is looked at, so a declined tap leaves none waiting for
    // a later call.
    PlaySounds(context);
    if (!taken) return MechanismTouch::Declined;
    Regravitate(context, released);
    return MechanismTouch::Consumed;
}

void MiceMechanism::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (layer == SceneDrawLayer::BelowStand3) mice->DrawHoles();
    if (layer == SceneDrawLayer::Objects14) mice->DrawMice();
}

const ConstrainedPoint* MiceMechanism::CarriedPoint() const {
    return mice->CarriedPoint();
}

bool MiceMechanism::DropCandy(MechanismContext& context, const ConstrainedPoint& point) {
    // A mouse holding another candy, or none, is left alone and the caller gets false.
    if (!mice->CarriesCandy(&point)) return false;
    ConstrainedPoint* carried = const_cast<ConstrainedPoint*>(mice->CarriedPoint());
    mice->ForceDropCandy();
    PlaySounds(context);
    Regravitate(context, carried);
    return true;
}

void MiceMechanism::LetGoOfCandy(MechanismContext& context, ConstrainedPoint& point,
                                 const CandyAttachmentSnapshot&, CandyLetGo) {
    // The snapshot and the reason make no difference here: each request ends in the same drop,
    // which does nothing unless this very point is carried.
    DropCandy(context, point);
}

}  // namespace corvx
