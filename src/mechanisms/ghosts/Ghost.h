// A ghost: a small spirit floating in the level that a tap within its reach turns into its next allowed
// form, in the order bubble, anchor, bouncer. Each form is a real bubble, rope anchor or bouncer of the
// level (it joins their lists and works like them) with ghostly clouds; the old form fades out in
// 0.16 s, the new one fades in over 0.36 s with a puff. While its bubble holds a candy it ignores taps;
// when that bubble pops, or the anchor's rope is cut, it is idle again. Registers the "ghost" element.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/Log.h"
#include "core/ValueTypes.h"
#include "game/LevelMechanism.h"
#include "game/MechanismRoles.h"
#include "mechanisms/ghosts/GhostForm.h"
#include "visual/BaseElement.h"
#include "visual/ITimelineDelegate.h"

namespace pugi {
class xml_node;
}

namespace corvx {

class GhostMorphingParticles;
class Image;
class LevelObjectFactory;
class Texture2D;
class Timeline;

class GhostLog {
public:
    static constexpr std::string_view Category = "Game.Mechanisms";

    static constexpr LogEvent RadiusClamped{
        1681104274, "GhostRadiusClamped", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has radius '{Radius}'; {Used} is used"};
    static constexpr LogEvent AngleReduced{
        1601988580, "GhostAngleReduced", LogLevel::Warning,
        "Level {Level}: element {Element} at ({X}, {Y}) has angle '{Angle}'; {Used} degrees is used"};
};

class Ghost : public BaseElement, public ITimelineDelegate, public ILevelMechanism, public IGhostBody {
public:
    using FrameworkTypes::Dispose;

    // A tap nearer than this (world units) changes the form.
    static constexpr float TapReach = 80.0f;
    // The anchor form's radius that ties the rope at once.
    static constexpr float TiedAtOnce = -1.0f;
    // The largest anchor radius a level may ask for (level units) and the angle beyond which it is
    // reduced to one turn.
    static constexpr float MaxRadius = 2000.0f;
    static constexpr float AngleLimit = 360.0f;
    // Timelines: the fades of the body and of the forms, the bobbing of the body's two pictures.
    static constexpr int FadeInTimeline = 10;
    static constexpr int FadeOutTimeline = 11;
    static constexpr int BobLoopTimeline = 12;
    static constexpr int BobStartTimeline = 13;
    static constexpr float FadeInTime = 0.36f;
    static constexpr float FadeOutTime = 0.16f;
    static constexpr float BobStep = 0.38f;
    static constexpr int PuffParticles = 7;
    // A ghost bubble whose circle of this radius (world units) touches a conveyor belt hides its base.
    static constexpr float BeltCover = 51.0f;

    // Registers the loader of "ghost".
    static void Register(LevelObjectFactory& catalog);

    // `forms`: the allowed forms' bits. `grabRadius` in world units (TiedAtOnce kept as is), `bouncerAngle`
    // in degrees. The context outlives the ghost (the scene owns both).
    void InitWithPositionPossibleFormsGrabRadiusBouncerAngle(MechanismContext& context, Vector position,
                                                             int32_t forms, float grabRadius,
                                                             float bouncerAngle);

    // Retires the faded forms, advances the body, bobbing and puff, and goes idle when the anchor's rope
    // was cut.
    void Update(float delta) override;
    // Level coordinates: false while its bubble holds a candy or when the tap is TapReach or farther;
    // otherwise the next form and true.
    bool OnTouchDownXY(float tapX, float tapY) override;
    void ResetToNextState();
    void ResetToForm(GhostForm form);
    static bool IsSingleForm(int32_t form);
    bool OwnsBubble(const ICandyBubble* bubble) const;
    bool IsBubbleCaptured() const;
    // Transparent to white in FadeInTime (appear), or white to transparent in FadeOutTime.
    static std::shared_ptr<Timeline> CreateMorphTimeline(bool appear);

    GhostForm CurrentForm() const { return currentForm; }
    int32_t PossibleForms() const { return possibleForms; }
    float GrabRadius() const { return grabRadius; }
    float BouncerAngle() const { return bouncerAngle; }
    const std::shared_ptr<IGhostApparition>& Apparition() const { return apparition; }
    const std::vector<RetiringGhostApparition>& Retiring() const { return retiringList; }
    const std::shared_ptr<BaseElement>& Body() const { return bodyElement; }
    const std::shared_ptr<GhostMorphingParticles>& Puff() const { return morphParticles; }

    // ---- the level's ghost mechanism: updated in the ghosts' phase (frozen time too), offered presses
    // after the discs, drawn in its layer.
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    MechanismTouch TouchDownAfterGesture(MechanismContext& context, Vector world, int32_t index) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

    // ---- role
    const ICandyBubble* BubbleForm() const override;
    void ReleaseBubble(ICandyBubble& bubble) override;

    // ---- timeline delegate: a body picture's first bob ends, its endless bob starts.
    void TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame& keyFrame, int index) override;
    void TimelineFinished(Timeline* timeline) override;

protected:
    void Dispose(bool disposing) override;

private:
    void BuildBody();
    // Ghosts' phase, after the bubbles: the bubble form's base is hidden for good once a belt runs
    // within BeltCover of its centre.
    void HideBubbleBaseOnBelts(MechanismContext& stepContext);
    void Show(GhostForm form, const std::shared_ptr<Timeline>& fadeIn);
    void BeginRetiringApparition(IGhostApparition& leaving);
    void RetireFinishedApparitions();
    void RetireApparition(const std::shared_ptr<IGhostApparition>& leaving);
    std::shared_ptr<Texture2D> Pictures(std::string_view name) const;

    MechanismContext* context = nullptr;
    GhostForm currentForm = GhostForm::Idle;
    std::shared_ptr<IGhostApparition> apparition;
    std::shared_ptr<BaseElement> bodyElement;
    std::shared_ptr<Image> bodyImage0;
    std::shared_ptr<Image> bodyImage1;
    std::shared_ptr<GhostMorphingParticles> morphParticles;
    std::vector<RetiringGhostApparition> retiringList;
    float grabRadius = TiedAtOnce;
    float bouncerAngle = 0;
    int32_t possibleForms = static_cast<int32_t>(GhostForm::Idle);
    Vector home;                                    // the ghost's place, also its forms'
    RGBAColor circleColor{0.2f, 0.5f, 0.9f, 1.0f};  // the anchor form's reach circle
};

}  // namespace corvx
