// The spikes' level elements, their hazard step, their rotation buttons and their drawing.
#include "mechanisms/spikes/SpikesMechanism.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ParsingHelpers.h"
#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/CandyDecisions.h"
#include "game/LevelObjectFactory.h"
#include "game/LevelPlacement.h"
#include "game/MechanismContext.h"
#include "game/SceneEffects.h"
#include "levels/LevelAttributes.h"
#include "mechanisms/spikes/Spikes.h"
#include "physics/ConstrainedPoint.h"
#include "physics/Mover.h"

namespace corvx {

namespace {

// Turns level elements into spikes and runs them together. Load checks size, angle, group and
// times, builds the strip and appends it to the mechanism that LevelSpikes finds or creates. In
// the AfterStars6 phase Step advances the strips in list order and lets the armed ones set off
// bombs and break candies, ending as soon as a candy breaks. A touch down marks a button as held
// by that pointer, and the matching touch up on the button turns the whole group. Odd input is
// reported through LogFor, which adds the level name, element name and coordinates.
void LogFor(const LogEvent& event, MechanismContext& context, const pugi::xml_node& element,
            const LogValue& first, const LogValue& second = LogValue(""),
            const LogValue& third = LogValue("")) {
    Log::Write(*Log::For(SpikesMechanismLog::Category), event, EscapeForLog(context.LevelFileName()),
               element.name(), LevelAttributes::Coordinate(element, "x"),
               LevelAttributes::Coordinate(element, "y"), first, second, third);
}

// An electrode's time in seconds: not a number, infinite or negative reads as 0, and no time runs longer
// than MaxElectrodeSeconds.
float ReadSeconds(MechanismContext& context, const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    // A missing time is ordinary and gives 0 without a log entry.
    if (!attribute) return 0;
    const float given = LevelAttributes::Float(element, name);
    // Non-finite values are replaced before the clamp, because std::clamp would let NaN through:
    // its comparisons are false. A given 5000 ends as 3600 and -2 as 0, both logged.
    float used = std::isfinite(given) ? given : 0.0f;
    used = std::clamp(used, 0.0f, SpikesMechanism::MaxElectrodeSeconds);
    // Text that reads as 0 without being a written zero ("NaN", a number too large for a float).
    const std::string_view text = attribute.value();
    // When the value is 0, the text "0.00" holds just the permitted characters and passes quietly,
    // while "abc" or an empty text is reported.
    const bool malformed =
        given == 0.0f && (text.empty() || text.find_first_not_of("0.+-eE \t\r\n") != std::string_view::npos);
    if (used != given || malformed)
        LogFor(SpikesMechanismLog::ValueClamped, context, element, name, EscapeForLog(attribute.value()),
               used);
    return used;
}

std::shared_ptr<SpikesMechanism> LevelSpikes(MechanismContext& context) {
    for (const auto& spikes : context.InRole<SpikesMechanism>()) return spikes;
    auto spikes = std::make_shared<SpikesMechanism>();
    context.AddMechanism(spikes);
    return spikes;
}

}  // namespace

int SpikesMechanism::ToggleGroup(const pugi::xml_node& element) {
    const pugi::xml_attribute attribute = element.attribute("toggled");
    if (!attribute) return Spikes::NoGroup;
    const std::string_view text = attribute.value();
    // These texts give -1 rather than 0, because group 0 counts as grouped and would pick the
    // grouped art.
    if (text.empty() || text == "false") return Spikes::NoGroup;
    return LevelAttributes::Integer(element, "toggled");
}

std::shared_ptr<Spikes> SpikesMechanism::Load(MechanismContext& context, const pugi::xml_node& element,
                                              const LevelPlacement& placement) {
    const int size = LevelAttributes::Integer(element, "size");
    // Grouping affects which quad is chosen, not whether a size has art, so false serves for this
    // check.
    if (!Spikes::GetSpikeTextureAndQuad(size, false)) {
        const pugi::xml_attribute given = element.attribute("size");
        LogFor(SpikesMechanismLog::SizeRefused, context, element,
               given ? EscapeForLog(given.value()) : std::string("(none)"));
        return nullptr;
    }
    int angle = LevelAttributes::Integer(element, "angle");
    if (angle > AngleLimit || angle < -AngleLimit) {
        // The remainder keeps the sign: 450 becomes 90 and -450 becomes -90, while exactly 360 is
        // within the limit and stays.
        const int used = angle % 360;
        LogFor(SpikesMechanismLog::ValueClamped, context, element, "angle", angle, used);
        angle = used;
    }
    const int group = ToggleGroup(element);
    // Logged but not refused: the strip is still loaded with its group id and the grouped art.
    if (group > Spikes::MaxButtonGroup)
        LogFor(SpikesMechanismLog::GroupWithoutButton, context, element, group);
    const Vector at = placement.Place(element);
    auto spike = std::make_shared<Spikes>();
    if (!spike->InitWithPosXYWidthAndAngleToggled(size, group, at.X, at.Y, static_cast<float>(angle),
                                                  context.Textures()))
        return nullptr;
    spike->ParseMover(element);
    // The element name decides this, not the size: a "spike1" of size 5 has the electrode's
    // picture but no electric cycle, and is constantly armed.
    spike->electrode = std::string_view(element.name()) == "electro";
    if (spike->electrode) {
        const float delay = ReadSeconds(context, element, "initialDelay");
        const float on = ReadSeconds(context, element, "onTime");
        const float off = ReadSeconds(context, element, "offTime");
        spike->MakeElectrode(delay, on, off, context.Effects());
    }
    // The edges were first computed before the mover was parsed and the electrode flag was set, so
    // they are rebuilt before the spike joins the list.
    spike->UpdateRotation();
    LevelSpikes(context)->spikes.push_back(spike);
    return spike;
}

void SpikesMechanism::Register(LevelObjectFactory& catalog) {
    const auto load = [](MechanismContext& context, const pugi::xml_node& element,
                         const LevelPlacement& placement) { Load(context, element, placement); };
    catalog.Register({.name = "spikes",
                      .elements = {"spike1", "spike2", "spike3", "spike4", "electro"},
                      .cap = 64,
                      .work = 2.2,
                      .loader = load});
}

void SpikesMechanism::RotateAllSpikesWithID(MechanismContext&, int group) {
    // The spike whose button was pressed shares the group id, so it turns here along with the
    // others.
    for (const auto& spike : spikes)
        if (spike->groupId == group) spike->RotateSpikes();
}

void SpikesMechanism::PressRotationButton(MechanismContext& context, Spikes& spike) {
    // Group 0 and the negative groups have no button; the scene never turns them.
    if (spike.groupId == 0) return;
    RotateAllSpikesWithID(context, spike.groupId);
    // Read after the turn was started, so the flag already holds the new state: the first press
    // plays "spike_rotate_in", the second "spike_rotate_out".
    context.PlaySound(spike.rotated ? "spike_rotate_in" : "spike_rotate_out");
}

bool SpikesMechanism::StepSpike(MechanismContext& context, Spikes& spike, float delta) {
    // Runs before the armed check, so an electrode that switches on in this step can already hurt
    // and one that switches off no longer does.
    spike.Step(context.TimeFrozen(), delta, context.Effects());
    if (!spike.Armed()) return true;
    // Bombs go before candies, so the candy bodies below are fetched after the bombs had their
    // turn.
    for (const auto& bombs : context.InRole<IBombKeeper>())
        bombs->DetonateBombsOnEdges(context, {spike.segment1, spike.segment2}, delta);
    for (const auto& body : context.ActiveCandyBodies(CandyPurpose::HazardTouch)) {
        const CandyContext* owner = body->Owner;
        // The null checks stand first because the later conditions read through those pointers; a
        // candy in a lantern is out of the spikes' reach.
        if (!body->Point || !owner || !owner->Capabilities || !owner->Capabilities->CanBeBrokenByHazards ||
            owner->Lifecycle.Attachments.InLantern)
            continue;
        // Both positions are passed, so the test can take the candy's movement into account and
        // not just where it ended up.
        if (!BarrierCollision::Hits(true, spike.segment1, spike.segment2, body->Point->pos,
                                    body->Point->prevPos, Spikes::CandyHitRadius))
            continue;
        // The event gets a raw pointer to the body, so it is fired before the break.
        context.FireTutorial(spike.electrode ? TutorialEvent::ElectroHit : TutorialEvent::SpikeHit,
                             body.get());
        context.BreakCandyBody(body);
        // Ends the whole step: the remaining bodies are not tested, and the spikes later in the
        // list neither move nor hurt until the next one.
        return false;
    }
    return true;
}

void SpikesMechanism::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase != MechanismPhase::AfterStars6) return;
    // A copy: a broken candy may end the level and empty the mechanisms.
    const std::vector<std::shared_ptr<Spikes>> list = spikes;
    for (const auto& spike : list)
        if (!StepSpike(context, *spike, delta)) return;
}

MechanismTouch SpikesMechanism::TouchDownAfterGesture(MechanismContext&, Vector world, int32_t index) {
    for (const auto& spike : spikes) {
        // A button held by one pointer is passed over for a second one, so two fingers cannot
        // press it at once.
        if (!spike->HasButton() || spike->pressingPointer != -1 || !spike->ButtonContains(world, false))
            continue;
        spike->PressButton(index);
        return MechanismTouch::Consumed;
    }
    return MechanismTouch::Declined;
}

void SpikesMechanism::TouchUp(MechanismContext& context, Vector world, int32_t index) {
    const std::vector<std::shared_ptr<Spikes>> list = spikes;
    // ReleaseButton frees the button for the matching pointer even when the release point is away
    // from it; the group then does not turn.
    for (const auto& spike : list)
        if (spike->pressingPointer == index && spike->ReleaseButton(index, world))
            PressRotationButton(context, *spike);
}

void SpikesMechanism::CancelTouches(MechanismContext&) {
    // A touch up that follows finds no matching pointer, so a cancelled press turns nothing.
    for (const auto& spike : spikes) spike->CancelPress();
}

bool SpikesMechanism::SuppressesRopeHighlight(const MechanismContext&, Vector world) const {
    for (const auto& spike : spikes)
        if (spike->ButtonContains(world, false)) return true;
    return false;
}

void SpikesMechanism::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    if (layer != SceneDrawLayer::Objects9) return;
    for (const auto& spike : spikes) spike->Draw();
}

void SpikesMechanism::StopLoopingSounds(MechanismContext& context) {
    // The electric cycle itself is not stopped, so RestartLoopingSounds brings back the hum of the
    // electrodes that are on at that moment.
    for (const auto& spike : spikes) spike->SilenceElectricLoop(context.Effects());
}

void SpikesMechanism::RestartLoopingSounds(MechanismContext& context) {
    for (const auto& spike : spikes) spike->ResumeElectricLoop(context.Effects());
}

}  // namespace corvx
