// The ghost: its body and bobbing, its forms, their fades and retirement, its tap and its element.
#include "mechanisms/ghosts/Ghost.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "content/PackConfig.h"
#include "core/MathHelper.h"
#include "game/CandyBody.h"
#include "game/GrabKinds.h"
#include "game/LevelObjectFactory.h"
#include "game/MechanismContext.h"
#include "game/RopeRegistry.h"
#include "graphics/Texture2D.h"
#include "levels/LevelAttributes.h"
#include "levels/LevelElementLog.h"
#include "mechanisms/forms/FormRoles.h"
#include "mechanisms/ghosts/GhostBouncer.h"
#include "mechanisms/ghosts/GhostBubble.h"
#include "mechanisms/ghosts/GhostGrab.h"
#include "mechanisms/ghosts/GhostLookups.h"
#include "mechanisms/ghosts/GhostMorphingParticles.h"
#include "mechanisms/transport/TransporterItem.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "visual/Image.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Runs a ghost that stays at one home point and trades its own bobbing body for a bubble, a rope
// anchor or a bouncer. The level element becomes a mask of allowed forms, and a tap picks the next
// one. ResetToForm carries out each change: the old apparition starts to fade and moves to
// retiringList, then the new one is shown. Both may exist at once, so questions about the ghost's
// bubble look at the current apparition alone. Update later takes the faded ones out of the lists
// they had joined.
constexpr RGBAColor kClear{0, 0, 0, 0};
constexpr RGBAColor kWhite{1, 1, 1, 1};
// The first bob of each body picture (and the second a little later) takes a random part of a second.
constexpr float kSecondBobDelay = 0.005f;
// The cut part of a dismissed anchor's rope fades this long.
constexpr float kDismissedRopeFade = 0.36f;

// A form's numeric value is used directly as its bit in the possibleForms mask.
constexpr int32_t Bit(GhostForm form) {
    return static_cast<int32_t>(form);
}

// Cuts towards zero, so 10.7 gives 10 and -10.7 gives -10, unlike rounding down.
float Whole(float value) {
    return std::trunc(value);
}

// Moves once from the given point to `rise` less in Y, taking `after` seconds. EndlessBob starts
// where this ends.
std::shared_ptr<Timeline> FirstBob(Vector at, float rise, float after) {
    auto bob = std::make_shared<Timeline>(2);
    bob->AddKeyFrame(KeyFrame::MakePos(Transition::Immediate, Whole(at.X), Whole(at.Y), 0));
    bob->AddKeyFrame(KeyFrame::MakePos(Transition::EaseOut, Whole(at.X), Whole(at.Y - rise), after));
    return bob;
}

// The loop begins and ends at -swing, so a replay has no jump. One round takes four BobStep
// intervals, as the first key has no duration.
std::shared_ptr<Timeline> EndlessBob(Vector at, float swing) {
    auto bob = std::make_shared<Timeline>(5);
    const float heights[] = {-swing, 0, swing, 0, -swing};
    const int transitions[] = {Transition::Immediate, Transition::EaseIn, Transition::EaseOut,
                               Transition::EaseIn, Transition::EaseOut};
    for (int k = 0; k < 5; ++k)
        bob->AddKeyFrame(KeyFrame::MakePos(transitions[k], Whole(at.X), Whole(at.Y + heights[k]),
                                           k == 0 ? 0 : Ghost::BobStep));
    bob->timelineLoopType = Timeline::REPLAY;
    return bob;
}

void LogClamp(const LogEvent& event, const MechanismContext& context, const pugi::xml_node& element,
              const char* attribute, float used) {
    LevelElementLog::Write(GhostLog::Category, event, context.LevelFileName(), element,
                           LevelElementLog::Given(element, attribute), used);
}

// The anchor form's radius in level units: TiedAtOnce as given; anything else not below 0 and not above
// MaxRadius, an unreadable or infinite value 0.
float ReadRadius(MechanismContext& context, const pugi::xml_node& element) {
    // The TiedAtOnce marker is returned before the clamp could alter it. Other values are clamped,
    // and an unreadable NaN becomes 0; since NaN differs from every number, the comparison below
    // logs that case too.
    const float given = LevelAttributes::Float(element, "radius");
    if (given == Ghost::TiedAtOnce) return given;
    const float used = std::isfinite(given) ? std::clamp(given, 0.0f, Ghost::MaxRadius) : 0.0f;
    if (used != given) LogClamp(GhostLog::RadiusClamped, context, element, "radius", used);
    return used;
}

// The bouncer form's angle: whole turns beyond AngleLimit dropped, an unreadable value 0.
float ReadAngle(MechanismContext& context, const pugi::xml_node& element) {
    const float given = LevelAttributes::Float(element, "angle");
    if (std::isfinite(given) && std::fabs(given) <= Ghost::AngleLimit) return given;
    // The remainder is taken from the nearest whole turn, so the result lies between -180 and 180:
    // 1000 would give 1000 - 3 * 360 = -80.
    const float used = std::isfinite(given) ? std::remainder(given, 360.0f) : 0.0f;
    LogClamp(GhostLog::AngleReduced, context, element, "angle", used);
    return used;
}

}  // namespace

std::string ToString(GhostForm form) {
    switch (form) {
        case GhostForm::None:
            return "None";
        case GhostForm::Idle:
            return "Idle";
        case GhostForm::Bubble:
            return "Bubble";
        case GhostForm::Grab:
            return "Grab";
        case GhostForm::Bouncer:
            return "Bouncer";
    }
    // Reached for a value outside the enumerators, such as several form bits combined; the number
    // is printed instead.
    return std::to_string(static_cast<int32_t>(form));
}

std::string RetiringGhostApparition::ToString() const {
    std::string apparitionText = "null";
    if (Apparition) apparitionText = typeid(*Apparition).name();
    // The namespace is spelled out because this member's own name hides the free ToString for
    // forms.
    return "RetiringGhostApparition { Outgoing = " + corvx::ToString(Outgoing) +
           ", Incoming = " + corvx::ToString(Incoming) + ", Apparition = " + apparitionText + " }";
}

void Ghost::Register(LevelObjectFactory& catalog) {
    catalog.Register({.name = "ghosts",
                      .elements = {"ghost"},
                      .cap = 32,
                      .work = 3.1,
                      .loader = [](MechanismContext& context, const pugi::xml_node& element,
                                   const LevelPlacement& placement) {
                          const float radius = ReadRadius(context, element);
                          const float angle = ReadAngle(context, element);
                          // Collects the allowed forms as bits; Idle is added later, during
                          // initialisation, so an element that allows nothing still gives an idle
                          // ghost.
                          int32_t forms = 0;
                          if (LevelAttributes::PlainBool(element, "bouncer"))
                              forms |= Bit(GhostForm::Bouncer);
                          if (LevelAttributes::PlainBool(element, "grab")) forms |= Bit(GhostForm::Grab);
                          if (LevelAttributes::PlainBool(element, "bubble")) forms |= Bit(GhostForm::Bubble);
                          // The lists the forms join exist from the start, so that they step and draw in load
                          // order.
                          if (forms & Bit(GhostForm::Bubble)) context.Keeper<IBubbleFormMaker>();
                          if (forms & Bit(GhostForm::Bouncer)) context.Keeper<IBouncerFormMaker>();
                          // The ghost must be held by a shared pointer before it is initialised,
                          // because BuildBody passes SharedAs<Ghost>() to its timelines.
                          auto ghost = std::make_shared<Ghost>();
                          // TiedAtOnce goes through unscaled, since Show recognises it by exact
                          // equality. Other radii become world units: 40 at a scale of 3 gives
                          // 120.
                          ghost->InitWithPositionPossibleFormsGrabRadiusBouncerAngle(
                              context, placement.Place(element), forms,
                              radius == TiedAtOnce ? radius : radius * placement.scale, angle);
                          context.AddMechanism(ghost);
                      }});
}

void Ghost::InitWithPositionPossibleFormsGrabRadiusBouncerAngle(MechanismContext& scene, Vector position,
                                                                int32_t forms, float radius, float angle) {
    // Set before BuildBody runs, because Pictures finds the textures through it.
    context = &scene;
    // Idle is allowed whatever the level says, so ReleaseBubble and a cut rope can bring the ghost
    // back to it.
    possibleForms = forms | Bit(GhostForm::Idle);
    currentForm = GhostForm::Idle;
    apparition.reset();
    retiringList.clear();
    bouncerAngle = angle;
    grabRadius = radius;
    x = position.X;
    y = position.Y;
    // The fixed centre for taps, for the body's bobbing and for every form the ghost shows.
    home = position;
    // The pack's tint of ghost anchors; a scene played without the pack list keeps the usual blue.
    try {
        circleColor =
            PackConfig::GetGhostGrabColor(scene.PackIndex()).value_or(GhostGrab::DefaultCircleColor);
    } catch (const std::exception&) {
        circleColor = GhostGrab::DefaultCircleColor;
    }
    BuildBody();
}

// Returns null without a context or a texture source as well, so callers must cope with having no
// pictures.
std::shared_ptr<Texture2D> Ghost::Pictures(std::string_view name) const {
    if (!context) return nullptr;
    const LevelTextureSource& textures = context->Textures();
    return textures ? textures(name) : nullptr;
}

void Ghost::BuildBody() {
    const std::shared_ptr<Texture2D> pictures = Pictures("obj_ghost");
    // The body element is made even without pictures, so ResetToForm can play its fades without a
    // null check.
    bodyElement = std::make_shared<BaseElement>();
    AddChild(bodyElement);
    if (pictures) {
        auto puffPictures = std::make_shared<Image>();
        puffPictures->InitWithTexture(pictures);
        puffPictures->restoreCutTransparency = true;
        // Made only with pictures; otherwise morphParticles stays null and ResetToForm skips the
        // puff.
        morphParticles = std::make_shared<GhostMorphingParticles>();
        morphParticles->InitWithTotalParticles(PuffParticles, puffPictures);
        morphParticles->x = home.X;
        morphParticles->y = home.Y;
        AddChild(morphParticles);
    }
    // The fades belong to the parent element and the bobs to its two images. An element has one
    // current timeline, so this split lets a fade and a bob run together.
    bodyElement->AddTimelinewithID(CreateMorphTimeline(true), FadeInTimeline);
    bodyElement->AddTimelinewithID(CreateMorphTimeline(false), FadeOutTimeline);
    bodyElement->PlayTimeline(FadeInTimeline);

    // One phase per ghost, so that neighbouring ghosts bob apart.
    const float phase = static_cast<float>(static_cast<uint32_t>(MathHelper::Arc4random())) /
                        static_cast<float>(MathHelper::ARC4RANDOM_SPAN);
    // These must match the swings in TimelineFinished, picture by picture, or the body would jump
    // when the endless bob takes over.
    const float rises[] = {3, 2};
    // Used as the length of the first bob: a phase of 0.4 gives 0.4 and 0.405 seconds, which
    // leaves the two pictures slightly out of step from then on.
    const float delays[] = {phase, phase + kSecondBobDelay};
    for (int k = 0; k < 2; ++k) {
        auto image = std::make_shared<Image>();
        if (pictures && pictures->HasQuad(k)) {
            image->InitWithTexture(pictures);
            image->SetDrawQuad(k);
            image->DoRestoreCutTransparency();
        }
        image->anchor = Anchor::Center;
        image->x = home.X;
        image->y = home.Y;
        bodyElement->AddChild(image);
        auto bob = FirstBob(home, rises[k], delays[k]);
        // The ghost hears through TimelineFinished that the first bob is over and starts the
        // endless one there.
        bob->delegate = SharedAs<Ghost>();
        image->AddTimelinewithID(bob, BobStartTimeline);
        image->PlayTimeline(BobStartTimeline);
        (k == 0 ? bodyImage0 : bodyImage1) = image;
    }
}

// Returns a new timeline on every call, because each fade is given to a different element and may
// carry its own delegate.
std::shared_ptr<Timeline> Ghost::CreateMorphTimeline(bool appear) {
    auto fade = std::make_shared<Timeline>(2);
    fade->AddKeyFrame(KeyFrame::MakeColor(Transition::Immediate, appear ? kClear : kWhite, 0));
    fade->AddKeyFrame(
        KeyFrame::MakeColor(Transition::Linear, appear ? kWhite : kClear, appear ? FadeInTime : FadeOutTime));
    return fade;
}

bool Ghost::IsSingleForm(int32_t form) {
    // A power of two shares no bit with the number below it: 4 & 3 is 0, so 4 passes, while 6 & 5
    // is 4, so 6 fails. Zero and negative values are refused first.
    return form > 0 && (form & (form - 1)) == 0;
}

void Ghost::Update(float delta) {
    // Runs before the base update and before the rope check, so an apparition that starts to leave
    // in this call is looked at from the next call on.
    RetireFinishedApparitions();
    BaseElement::Update(delta);
    if (const auto grab = std::dynamic_pointer_cast<GhostGrab>(apparition)) {
        const int state = grab->ropeAttachment.State();
        const bool cut = state == RopeAttachment::Fading || state == RopeAttachment::Faded;
        // Once the rope is cut the anchor form has served its turn and the ghost goes back to
        // Idle. The fade-in id also stays current after that fade has ended, so this works at any
        // time while the form is shown.
        if (cut && grab->currentTimelineId == FadeInTimeline) ResetToForm(GhostForm::Idle);
    }
}

bool Ghost::OnTouchDownXY(float tapX, float tapY) {
    // While a candy sits in the bubble, or the bubble is parked for one, a tap must not change the
    // form, which would burst it. The tap is declined and left to others.
    if (IsBubbleCaptured()) return false;
    // Measured from home, not from where the shown form may be; a tap exactly TapReach away
    // misses.
    if (MathHelper::VectDistance({tapX, tapY}, home) >= TapReach) return false;
    ResetToNextState();
    // The tap counts as used even when ResetToNextState finds no other form to take.
    return true;
}

void Ghost::ResetToNextState() {
    // With nothing but Idle allowed the search below would find no match and would not end.
    if ((possibleForms & ~Bit(GhostForm::Idle)) == 0) return;
    int32_t candidate = Bit(currentForm);
    do {
        candidate *= 2;
        // The search wraps to Bubble, not to Idle, so taps cycle through the level's forms alone.
        // With bubble and bouncer allowed, an idle ghost becomes a bubble, then a bouncer, then a
        // bubble again.
        if (candidate >= 16) candidate = Bit(GhostForm::Bubble);
    } while ((possibleForms & candidate) == 0);
    // With a single form allowed, the search comes back to the current one and nothing changes.
    if (candidate != Bit(currentForm)) ResetToForm(static_cast<GhostForm>(candidate));
}

void Ghost::ResetToForm(GhostForm form) {
    const int32_t bit = Bit(form);
    // Refuses None, combined bits, forms the level did not allow, and any call after Dispose has
    // cleared the context.
    if (!IsSingleForm(bit) || (possibleForms & bit) == 0 || !context) return;
    const GhostForm oldForm = currentForm;
    // Taken out of the member before anything else happens, so the leaving bubble stops counting
    // as this ghost's in OwnsBubble and IsBubbleCaptured.
    const std::shared_ptr<IGhostApparition> old = std::move(apparition);
    apparition.reset();
    if (old) {
        BeginRetiringApparition(*old);
        // The list keeps the old apparition alive until its fade has stopped and RetireApparition
        // has run.
        retiringList.push_back({oldForm, form, old});
    } else if (bodyElement->currentTimelineId == FadeInTimeline) {
        // With no apparition to retire, it is the body that has to fade. If an earlier change has
        // already faded it, because Show found no form maker, the fade is not played again.
        bodyElement->PlayTimeline(FadeOutTimeline);
    }
    // Set before Show, so the form counts as taken even if Show returns without an apparition, and
    // the next tap moves on from it.
    currentForm = form;
    const std::shared_ptr<Timeline> fadeIn = CreateMorphTimeline(true);
    if (form == GhostForm::Idle)
        bodyElement->PlayTimeline(FadeInTimeline);
    else
        Show(form, fadeIn);
    if (morphParticles) morphParticles->Puff();
    context->PlaySound("ghost_puff");
}

void Ghost::Show(GhostForm form, const std::shared_ptr<Timeline>& fadeIn) {
    const std::shared_ptr<Texture2D> pictures = Pictures("obj_ghost");
    switch (form) {
        case GhostForm::Bubble: {
            const auto maker = context->Keeper<IBubbleFormMaker>();
            if (!maker) return;
            auto look = std::make_shared<GhostBubbleLook>(pictures);
            // The same look goes to the maker, for the real bubble, and to the GhostBubble that
            // wraps it.
            auto bubble = std::make_shared<GhostBubble>(maker->MakeFormBubble(*context, home, look), look);
            apparition = bubble;
            // The fade-in must sit under FadeInTimeline and the later fade-out under
            // FadeOutTimeline, since Update and the retirement check recognise the stage by these
            // ids.
            bubble->Element().AddTimelinewithID(fadeIn, FadeInTimeline);
            bubble->Element().PlayTimeline(FadeInTimeline);
            return;
        }
        case GhostForm::Grab: {
            auto grab = std::make_shared<GhostGrab>();
            grab->InitWithPosition(home.X, home.Y, pictures, circleColor);
            GrabSetup setup;
            setup.radius = grabRadius;
            setup.x = home.X;
            setup.y = home.Y;
            grab->Install(GrabAxisResolver::Resolve(setup, false));
            grab->discBindingPosition = home;
            grab->CreateAxisVisuals(context->Textures());
            // This marker asks for a rope as soon as the anchor appears. If GhostRopeAnchor finds
            // no end to tie to, the anchor appears without one.
            if (grabRadius == TiedAtOnce) {
                if (const std::shared_ptr<ConstrainedPoint> end = GhostRopeAnchor(*context, home)) {
                    // The rope is made as long as the present distance, so it starts neither slack
                    // nor stretched; at distance 0 one segment's length stands in, so the length
                    // stays positive.
                    const float distance = MathHelper::VectDistance(home, end->pos);
                    auto rope = std::make_shared<Bungee>();
                    rope->InitWithHeadAtXYTailAtTXTYandLength(
                        nullptr, home.X, home.Y, end, end->pos.X, end->pos.Y,
                        distance > 0 ? distance : Bungee::SegmentLength());
                    // Pins the rope's head where it starts, at the ghost's home.
                    rope->bungeeAnchor->pin = rope->bungeeAnchor->pos;
                    grab->SetRope(rope);
                    // Registered here and unregistered in RetireApparition; the two must stay
                    // paired.
                    context->Ropes().Register(rope, grab);
                }
            }
            // The anchor joins the level after its rope is in place.
            context->AddAnchor(grab);
            apparition = grab;
            grab->AddTimelinewithID(fadeIn, FadeInTimeline);
            grab->PlayTimeline(FadeInTimeline);
            return;
        }
        case GhostForm::Bouncer: {
            const auto maker = context->Keeper<IBouncerFormMaker>();
            if (!maker) return;
            auto look = std::make_shared<GhostBouncerLook>(pictures, bouncerAngle);
            // As with the bubble, the maker and the wrapper share one look.
            auto bouncer = std::make_shared<GhostBouncer>(
                maker->MakeFormBouncer(*context, home, bouncerAngle, look), look);
            apparition = bouncer;
            bouncer->Element().AddTimelinewithID(fadeIn, FadeInTimeline);
            bouncer->Element().PlayTimeline(FadeInTimeline);
            return;
        }
        default:
            // ResetToForm handles Idle itself and refuses None, so this guards against a new form
            // without a case here. Such a form also needs a branch in RetireApparition.
            throw std::logic_error("Unsupported ghost form " + std::to_string(Bit(form)) + ".");
    }
}

void Ghost::BeginRetiringApparition(IGhostApparition& leaving) {
    // Burst at once, so the bubble catches nothing while it fades.
    if (auto* bubble = dynamic_cast<GhostBubble*>(&leaving)) bubble->Bubble()->Burst();
    if (auto* grab = dynamic_cast<GhostGrab*>(&leaving)) {
        const std::shared_ptr<Bungee> rope = grab->Rope();
        // A cutIndex of -1 marks a rope still whole. One that is already cut, as when Update sends
        // the ghost back to Idle, keeps its own cut and fade time.
        if (rope && rope->cutIndex == -1) {
            rope->cutIndex = 0;
            rope->removePending = true;
            rope->cutTime = kDismissedRopeFade;
        }
    }
    auto fadeOut = CreateMorphTimeline(false);
    fadeOut->delegate = SharedAs<Ghost>();
    BaseElement& element = leaving.Element();
    // The apparition stays in its family's list while this plays; RetireFinishedApparitions
    // watches for its end.
    element.AddTimelinewithID(fadeOut, FadeOutTimeline);
    element.PlayTimeline(FadeOutTimeline);
}

void Ghost::RetireFinishedApparitions() {
    // Runs from the back, so erasing an entry does not shift those still to be visited; an empty
    // list skips the loop.
    for (size_t k = retiringList.size(); k-- > 0;) {
        // A copy of the pointer, which keeps the apparition alive through the erase below.
        const std::shared_ptr<IGhostApparition> leaving = retiringList[k].Apparition;
        BaseElement& element = leaving->Element();
        // All three must hold: the fade-out is the current timeline, it exists, and it has
        // stopped. Otherwise the entry waits for a later update.
        if (element.currentTimelineId != FadeOutTimeline || !element.currentTimeline ||
            element.currentTimeline->state != Timeline::STOPPED)
            continue;
        RetireApparition(leaving);
        retiringList.erase(retiringList.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

// Undoes what Show did for each kind: bubbles and bouncers leave through the maker that built
// them, an anchor through the context.
void Ghost::RetireApparition(const std::shared_ptr<IGhostApparition>& leaving) {
    if (const auto bubble = std::dynamic_pointer_cast<GhostBubble>(leaving)) {
        if (const auto maker = context->Keeper<IBubbleFormMaker>()) maker->DropFormBubble(*bubble->Bubble());
    } else if (const auto grab = std::dynamic_pointer_cast<GhostGrab>(leaving)) {
        // The rope is reached through the grab, so it leaves the registry before the attachment is
        // released.
        if (const std::shared_ptr<Bungee> rope = grab->Rope()) context->Ropes().Unregister(rope.get());
        grab->ropeAttachment.Release();
        context->RemoveAnchor(grab.get());
    } else if (const auto bouncer = std::dynamic_pointer_cast<GhostBouncer>(leaving)) {
        if (const auto maker = context->Keeper<IBouncerFormMaker>())
            maker->DropFormBouncer(*bouncer->Bouncer());
    } else {
        throw std::logic_error(std::string("Unsupported ghost apparition ") + typeid(*leaving).name() + ".");
    }
}

const ICandyBubble* Ghost::BubbleForm() const {
    // Looks at the current apparition only; a bubble that is fading out in retiringList is no
    // longer found.
    const auto bubble = std::dynamic_pointer_cast<GhostBubble>(apparition);
    return bubble ? &bubble->Bubble()->CandyBubble() : nullptr;
}

bool Ghost::OwnsBubble(const ICandyBubble* bubble) const {
    // The null check matters: BubbleForm returns null when the ghost is no bubble, and null would
    // otherwise equal null.
    return bubble && BubbleForm() == bubble;
}

bool Ghost::IsBubbleCaptured() const {
    const ICandyBubble* bubble = BubbleForm();
    if (!bubble || !context) return false;
    // Compared by address, so the bubble counts as captured only when a candy holds this very
    // object.
    for (const auto& body : context->ActiveCandyBodies())
        if (body->Bubble.get() == bubble) return true;
    // Parked for a candy that joined from two halves in two ghosts' bubbles.
    for (const auto& bubbles : context->InRole<IBubbleFormMaker>())
        if (bubbles->IsParked(bubble)) return true;
    return false;
}

void Ghost::ReleaseBubble(ICandyBubble& bubble) {
    // A bubble of another ghost, or one already retiring, is ignored.
    if (OwnsBubble(&bubble)) ResetToForm(GhostForm::Idle);
}

void Ghost::Step(MechanismContext& stepContext, MechanismPhase phase, float delta) {
    // The ghost does its work in this one phase; acting in others too would advance its timelines
    // more than once per step.
    if (phase != MechanismPhase::AfterStars2) return;
    Update(delta);
    HideBubbleBaseOnBelts(stepContext);
}

void Ghost::HideBubbleBaseOnBelts(MechanismContext& stepContext) {
    auto* form = dynamic_cast<GhostBubble*>(apparition.get());
    // The base stays hidden once hidden, so the belts need no further asking.
    if (!form || form->Bubble()->BaseHidden()) return;
    for (const auto& belts : stepContext.InRole<IBeltCover>())
        if (belts->BeltUnder(form->Bubble()->Position(), BeltCover)) {
            // The belt runs under the bubble: only the floating bubble is drawn, for good.
            form->Bubble()->HideBase();
            return;
        }
}

MechanismTouch Ghost::TouchDownAfterGesture(MechanismContext&, Vector world, int32_t) {
    // The distance test is made in world units, the same as home.
    return OnTouchDownXY(world.X, world.Y) ? MechanismTouch::Consumed : MechanismTouch::Declined;
}

void Ghost::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    // Draws the ghost's own children, the body and the puffs. The forms are not among them.
    if (layer == SceneDrawLayer::Objects18) Draw();
}

void Ghost::TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) {}

void Ghost::TimelineFinished(Timeline* timeline) {
    // The same values as the rises in BuildBody, in the same order.
    const float swings[] = {3, 2};
    const std::shared_ptr<Image> images[] = {bodyImage0, bodyImage1};
    for (int k = 0; k < 2; ++k) {
        const std::shared_ptr<Image>& image = images[k];
        if (!image) continue;
        const auto first = image->timelines.find(BobStartTimeline);
        // Matched by identity, because the fade-outs of retiring forms report here as well; they
        // match neither picture and change nothing.
        if (first == image->timelines.end() || first->second.get() != timeline) continue;
        // With home at Y 200 the first picture ended its first bob at 197, and this loop starts at
        // 197.
        image->AddTimelinewithID(EndlessBob(home, swings[k]), BobLoopTimeline);
        image->PlayTimeline(BobLoopTimeline);
    }
}

void Ghost::Dispose(bool disposing) {
    if (disposing) {
        apparition.reset();
        retiringList.clear();
        bodyImage0.reset();
        bodyImage1.reset();
        morphParticles.reset();
        bodyElement.reset();
        // From here on ResetToForm, Pictures and IsBubbleCaptured return early.
        context = nullptr;
    }
    BaseElement::Dispose(disposing);
}

}  // namespace corvx
