// The time-freeze switches' element, taps, toggle, the frozen candies and the overlay's drawing.
#include "mechanisms/timefreeze/TimeFreezeMechanism.h"

#include <cmath>

#include "game/CandyBody.h"
#include "game/LevelObjectFactory.h"
#include "game/LevelPlacement.h"
#include "game/MechanismContext.h"
#include "game/MechanismRoles.h"
#include "mechanisms/timefreeze/PauseSwitcher.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

namespace {

// Lets a tap on a switch freeze or thaw the level, with the switches gathered in one mechanism
// that is found in the context or added to it on first use. TouchDownBeforeGesture remembers the
// press, and TouchUp toggles when the release matches it. The toggle flips the context's flag and
// sets holdPending, which tells the next frozen Step to save the candies' places; later frozen
// steps put them back. Switches and overlay are updated during a freeze too, so their animations
// keep running.
std::shared_ptr<TimeFreezeMechanism> LevelSwitchers(MechanismContext& context) {
    for (const auto& mechanism : context.InRole<TimeFreezeMechanism>()) return mechanism;
    auto mechanism = std::make_shared<TimeFreezeMechanism>();
    context.AddMechanism(mechanism);
    return mechanism;
}

}  // namespace

std::shared_ptr<PauseSwitcher> TimeFreezeMechanism::Load(MechanismContext& context,
                                                         const pugi::xml_node& element,
                                                         const LevelPlacement& placement) {
    const auto mechanism = LevelSwitchers(context);
    auto switcher = std::make_shared<PauseSwitcher>();
    switcher->Build(context.Textures());
    const Vector at = placement.Place(element);
    switcher->x = at.X;
    switcher->y = at.Y;
    switcher->Update(0.0f);
    mechanism->switchers.push_back(switcher);
    // The first switch loaded creates the overlay, and the others share it.
    if (!mechanism->waves) {
        mechanism->waves = std::make_shared<PauseSwitcherWaves>();
        mechanism->waves->Build(CoverWidth, CoverHeight, context.Textures());
    }
    return switcher;
}

void TimeFreezeMechanism::Register(LevelObjectFactory& catalog) {
    catalog.Register({.name = "timefreeze",
                      .elements = {"pauseSwitcher"},
                      .cap = 16,
                      .work = 1.6,
                      .loader = [](MechanismContext& context, const pugi::xml_node& element,
                                   const LevelPlacement& placement) { Load(context, element, placement); }});
}

std::shared_ptr<PauseSwitcher> TimeFreezeMechanism::PauseSwitcherAt(Vector world) const {
    // Where switches overlap, the one loaded first takes the tap.
    for (const auto& switcher : switchers)
        if (switcher->PointInObject(world.X, world.Y)) return switcher;
    return nullptr;
}

void TimeFreezeMechanism::ToggleTimeFreeze(MechanismContext& context) {
    const bool frozen = !context.TimeFrozen();
    context.SetTimeFrozen(frozen);
    // A thaw clears the flag as well, so freezing and thawing between two steps leaves no hold
    // waiting.
    holdPending = frozen;
    for (const auto& switcher : switchers) switcher->ShowFrozen(frozen);
    if (waves) {
        if (frozen)
            waves->FadeIn();
        else
            waves->FadeOut();
    }
    // The context already carries the new state when the sound owners are called.
    for (const auto& owner : context.InRole<ILoopingSoundOwner>()) {
        if (frozen)
            owner->StopLoopingSounds(context);
        else
            owner->RestartLoopingSounds(context);
    }
    context.PlaySound(frozen ? "pause_down" : "pause_up");
    context.FireTutorial(frozen ? TutorialEvent::TimeFreeze : TutorialEvent::TimeUnfreeze);
}

// Uses prevPos as the store for the frozen place, so it must keep its value between frozen steps.
// A candy at (100, 200) in the first one saves that; if a rope then pulls it to (103, 205), the
// next call returns it to (100, 200).
void TimeFreezeMechanism::HoldFrozenPoints(MechanismContext& context, bool firstFrozenStep) {
    for (const auto& body : context.ActiveCandyBodies()) {
        if (!body->Point) continue;
        ConstrainedPoint& point = *body->Point;
        point.v = {0, 0};
        point.a = {0, 0};
        point.posDelta = {0, 0};
        // The step in which time froze leaves the candy where it is; every later frozen step puts it back
        // there, whatever its ropes pulled it to meanwhile.
        if (firstFrozenStep)
            point.prevPos = point.pos;
        else
            point.pos = point.prevPos;
    }
}

void TimeFreezeMechanism::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    // This phase does not look at the frozen flag, so the switch animations and the overlay's fade
    // go on while time stands still.
    if (phase == MechanismPhase::AfterElements1) {
        for (const auto& switcher : switchers) switcher->Update(delta);
        if (waves) waves->Update(delta);
    } else if (phase == MechanismPhase::AfterStars10 && context.TimeFrozen()) {
        HoldFrozenPoints(context, holdPending);
        // Cleared after the first hold, so that later steps restore the saved places instead of
        // saving pulled ones.
        holdPending = false;
    }
}

MechanismTouch TimeFreezeMechanism::TouchDownBeforeGesture(MechanismContext&, Vector world, int32_t index) {
    if (const auto switcher = PauseSwitcherAt(world)) {
        // A later press on a switch by another pointer replaces this one, and the earlier
        // pointer's release then does nothing.
        pressed = switcher;
        pressingPointer = index;
    }
    // The press goes on to the other handlers.
    return MechanismTouch::Declined;
}

void TimeFreezeMechanism::TouchUp(MechanismContext& context, Vector world, int32_t index) {
    if (!pressed || index != pressingPointer) return;
    // Compared before the press is cleared. A release off the switches gives null, which cannot
    // equal the remembered switch, so dragging away cancels the tap.
    const bool same = PauseSwitcherAt(world) == pressed;
    pressed.reset();
    pressingPointer = -1;
    if (same) ToggleTimeFreeze(context);
}

void TimeFreezeMechanism::CancelTouches(MechanismContext&) {
    // With no remembered switch, the release that may still follow is ignored.
    pressed.reset();
    pressingPointer = -1;
}

void TimeFreezeMechanism::VisibleAreaChanged(const VisibleArea& area) {
    // The negated tests also turn away NaN sizes, along with views smaller than one unit.
    if (!waves || !(area.ViewWidth >= 1) || !(area.ViewHeight >= 1)) return;
    // Sizes are compared after rounding, as Resize stores them: a change from 2560 to 2559.6
    // rescales nothing.
    if (std::lround(area.ViewWidth) == std::lround(waves->width) &&
        std::lround(area.ViewHeight) == std::lround(waves->height))
        return;
    waves->Resize(area.ViewWidth, area.ViewHeight);
}

void TimeFreezeMechanism::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (layer == SceneDrawLayer::Objects10) {
        for (const auto& switcher : switchers) switcher->Draw();
    } else if (layer == SceneDrawLayer::Screen && waves && waves->visible) {
        waves->Draw();
    }
}

}  // namespace corvx
