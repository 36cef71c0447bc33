// The classic monster's sheets, sequences, follow-ups and overlays.
#include "presentation/OriginalTargetAnimationBackend.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "content/ResourceLookup.h"
#include "presentation/CharAnimationLayer.h"
#include "presentation/CharAnimations.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Drives the classic monster as one CharAnimations element whose main timelines and extra sheet
// layers share one set of ids. The constructor loads the sheets, adds the timelines, links the
// follow-ups and then builds the hat, blink and sleep images. Initialize starts the idle loop, and
// Play and PlayRandomIdleVariant start other sequences, many of which return to idle through the
// follow-ups. The hat and the sleep images are not added to that element, so they are kept in step
// and drawn through separate calls.
constexpr const char* Main = CharAnimations::MainSheet;
constexpr const char* Sheet2 = "char_animations2";
constexpr const char* Sheet3 = "char_animations3";
constexpr const char* SleepingSheet = "char_animations_sleeping";
constexpr const char* XmasGreetingSheet = "char_greeting_xmas";
constexpr const char* XmasIdleSheet = "char_idle_xmas";
constexpr const char* HatSheet = "char_animations_hollin";
constexpr const char* VantrelSheet = "char_animations_vantrel";
constexpr const char* SleepImage = "fx_sleep";

constexpr float FrameSeconds = 0.05f;
// The hat greeting runs at 24 frames a second, while the other sequences use FrameSeconds, which
// is 20 a second.
constexpr float HatFrameSeconds = 1.0f / 24.0f;
constexpr float FollowUpDelaySeconds = 0.05f;
constexpr float SleepPulseDelaySeconds = 0.35f;
// The quad right after the greeting's 0 to 38 on the same sheet, used as the still hat.
constexpr int HatQuad = 39;
// With the pivot this far off in x, the phase rotations swing the image along an arc rather than
// turning it on the spot.
constexpr float ZzzRotationCenterX = -160;

// Timeline ids of the sheets.
constexpr int IdleLoop = 0, IdleOne = 1, IdleTwo = 2, Excited = 3, AfterEmptyClose = 4, Sad = 5,
              ChewStart = 6, MouthOpen = 7, MouthClose = 8, Chewing = 9, Greeting = 10, XmasGreeting = 11,
              XmasIdleA = 12, XmasIdleB = 13, HatGreeting = 14, Sleeping = 15, VantrelIdle = 16,
              VantrelTapIdle = 17;
// Key frame of the mouth opening that pauses it on its last frame.
constexpr int MouthOpenPauseFrame = 8;

}  // namespace

// Rows are chained by index: 0 fades in, 1 and 2 keep growing, 3 shrinks and fades out, and 4 is a
// hidden pause that leads back to 0. One cycle lasts 0.4 + 0.3 + 0.2 + 0.5 + 0.4 = 1.8 seconds.
// Rows 1 to 3 start at the scale, rotation and alpha where the row before ended, so a changed end
// value needs the same change in the next row's start, or the image jumps.
const std::array<OriginalTargetAnimationBackend::ZzzPhase, 5>& OriginalTargetAnimationBackend::ZzzPhases() {
    static const std::array<ZzzPhase, 5> phases{{
        {1, 0.4f, 0.61f, 0.8f, 29, 9, true, 0, 1},
        {2, 0.3f, 0.8f, 0.89f, 9, -2, true, 1, 1},
        {3, 0.2f, 0.89f, 0.98f, -2, -13, true, 1, 1},
        {4, 0.5f, 0.98f, 0.59f, -13, -33, true, 1, 0},
        {0, 0.4f, 0, 0, 0, 0, false, 0, 0},
    }};
    return phases;
}

// The order of the steps matters: timelines and follow-ups refer to sheets that must be loaded
// first, the hat copies its anchors from Animations, and the handoff looks up a greeting timeline
// that must already exist. A greeting asked for without the hat is dropped, because
// HatGreetingPending needs both flags. The sleep images stay null when sleep is off, and the
// methods that use them test for that.
OriginalTargetAnimationBackend::OriginalTargetAnimationBackend(bool sleep, bool xmas, bool hat,
                                                               bool hatGreeting, bool vantrelIdle)
    : SleepEnabled(sleep),
      XmasEnabled(xmas),
      HatEnabled(hat),
      HatGreetingPending(hat && hatGreeting),
      UsesVantrelIdle(vantrelIdle) {
    ConfigureTargetResources();
    ConfigureTargetTimelines();
    ConfigureTargetTransitions();
    if (HatEnabled) {
        CreateHollinHat();
        AttachHollinGreetingHandoff();
    }
    CreateBlinkAnimation();
    if (SleepEnabled) {
        ZzzOverlayFirst = CreateZzzOverlay();
        ZzzOverlaySecond = CreateZzzOverlay();
    }
}

OriginalTargetAnimationBackend::~OriginalTargetAnimationBackend() = default;

void OriginalTargetAnimationBackend::ConfigureTargetResources() {
    Animations = std::make_shared<CharAnimations>();
    Animations->InitWithTexture(ResourceLookup::GetTexture(Main));
    Animations->DoRestoreCutTransparency();
    Animations->passColorToChildren = false;
    Animations->AddImage(Sheet2);
    Animations->AddImage(Sheet3);
    if (SleepEnabled) Animations->AddImage(SleepingSheet);
    if (XmasEnabled) {
        Animations->AddImage(XmasGreetingSheet);
        Animations->AddImage(XmasIdleSheet);
    }
    if (HatEnabled) Animations->AddImage(HatSheet);
    if (UsesVantrelIdle) Animations->AddImage(VantrelSheet);
}

std::vector<int> OriginalTargetAnimationBackend::BuildComplexIdleTailSequence() {
    std::vector<int> quads;
    for (int quad = 69; quad <= 83; ++quad) quads.push_back(quad);
    quads.push_back(68);
    for (int quad = 69; quad <= 83; ++quad) quads.push_back(quad);
    return quads;
}

void OriginalTargetAnimationBackend::ConfigureTargetTimelines() {
    CharAnimations& a = *Animations;
    a.AddAnimationWithIDDelayLoopFirstLast(Main, IdleLoop, FrameSeconds, Timeline::REPLAY, 0, 18);
    a.AddAnimationWithIDDelayLoopFirstLast(Main, IdleOne, FrameSeconds, Timeline::PLAY_ONCE, 43, 67);
    const std::vector<int> tail = BuildComplexIdleTailSequence();
    // The count includes the first frame, passed separately as 68, and the tail of 15 + 1 + 15 =
    // 31 quads, which makes 32.
    a.AddAnimationWithIDDelayLoopCountFirstLastArgumentList(IdleTwo, FrameSeconds, Timeline::PLAY_ONCE,
                                                            static_cast<int>(tail.size()) + 1, 68, 83, tail);
    a.AddAnimationWithIDDelayLoopFirstLast(Main, MouthOpen, FrameSeconds, Timeline::PLAY_ONCE, 19, 27);
    a.AddAnimationWithIDDelayLoopFirstLast(Main, MouthClose, FrameSeconds, Timeline::PLAY_ONCE, 28, 31);
    // Shows the same quads as MouthClose but needs its own id, because the follow-ups differ: this
    // one leads into Chewing, while MouthClose leads into AfterEmptyClose.
    a.AddAnimationWithIDDelayLoopFirstLast(Main, ChewStart, FrameSeconds, Timeline::PLAY_ONCE, 28, 31);
    // Repeats with no follow-up out of it, so chewing goes on until another sequence is played.
    a.AddAnimationWithIDDelayLoopFirstLast(Main, Chewing, FrameSeconds, Timeline::REPLAY, 32, 40);
    a.AddAnimationWithIDDelayLoopFirstLast(Sheet2, Greeting, FrameSeconds, Timeline::PLAY_ONCE, 47, 76);
    a.AddAnimationWithIDDelayLoopFirstLast(Sheet2, Excited, FrameSeconds, Timeline::PLAY_ONCE, 0, 19);
    a.AddAnimationWithIDDelayLoopFirstLast(Sheet2, AfterEmptyClose, FrameSeconds, Timeline::PLAY_ONCE, 20,
                                           46);
    a.AddAnimationWithIDDelayLoopFirstLast(Sheet3, Sad, FrameSeconds, Timeline::PLAY_ONCE, 0, 12);
    // The seasonal, hat and sleeping sequences are registered whatever the flags say. Play and
    // PlayRandomIdleVariant test the flags before they start one.
    a.AddAnimationWithIDDelayLoopFirstLast(XmasGreetingSheet, XmasGreeting, FrameSeconds, Timeline::PLAY_ONCE,
                                           0, 33);
    a.AddAnimationWithIDDelayLoopFirstLast(XmasIdleSheet, XmasIdleA, FrameSeconds, Timeline::PLAY_ONCE, 0,
                                           30);
    a.AddAnimationWithIDDelayLoopFirstLast(XmasIdleSheet, XmasIdleB, FrameSeconds, Timeline::PLAY_ONCE, 31,
                                           61);
    a.AddAnimationWithIDDelayLoopFirstLast(HatSheet, HatGreeting, HatFrameSeconds, Timeline::PLAY_ONCE, 0,
                                           38);
    a.AddAnimationWithIDDelayLoopFirstLast(VantrelSheet, VantrelIdle, FrameSeconds, Timeline::PLAY_ONCE, 0,
                                           23);
    a.AddAnimationWithIDDelayLoopFirstLast(VantrelSheet, VantrelTapIdle, FrameSeconds, Timeline::PLAY_ONCE,
                                           24, 53);
    a.AddAnimationWithIDDelayLoopFirstLast(SleepingSheet, Sleeping, FrameSeconds, Timeline::PLAY_ONCE, 0, 6);
}

// Each call names the sequence to go to first and the one that leads there second. An unfed mouth
// thus runs MouthClose, AfterEmptyClose, IdleLoop, and a fed one runs ChewStart, then the Chewing
// loop. MouthOpen, Sad and Sleeping get no follow-up, so the next state has to be asked for
// through Play. HatGreeting is also absent, since its return to idle is done by the callback set
// in AttachHollinGreetingHandoff.
void OriginalTargetAnimationBackend::ConfigureTargetTransitions() {
    CharAnimations& a = *Animations;
    const float d = FollowUpDelaySeconds;
    a.SwitchToAnimationatEndOfAnimationDelay(Main, Chewing, Main, ChewStart, d);
    a.SwitchToAnimationatEndOfAnimationDelay(Sheet2, AfterEmptyClose, Main, MouthClose, d);
    a.SwitchToAnimationatEndOfAnimationDelay(Main, IdleLoop, Sheet2, Greeting, d);
    a.SwitchToAnimationatEndOfAnimationDelay(Main, IdleLoop, Main, IdleOne, d);
    a.SwitchToAnimationatEndOfAnimationDelay(Main, IdleLoop, Main, IdleTwo, d);
    a.SwitchToAnimationatEndOfAnimationDelay(Main, IdleLoop, Sheet2, Excited, d);
    a.SwitchToAnimationatEndOfAnimationDelay(Main, IdleLoop, Sheet2, AfterEmptyClose, d);
    // Without these sheets the follow-ups find no source and add nothing.
    a.SwitchToAnimationatEndOfAnimationDelay(Main, IdleLoop, XmasGreetingSheet, XmasGreeting, d);
    a.SwitchToAnimationatEndOfAnimationDelay(Main, IdleLoop, XmasIdleSheet, XmasIdleA, d);
    a.SwitchToAnimationatEndOfAnimationDelay(Main, IdleLoop, XmasIdleSheet, XmasIdleB, d);
    a.SwitchToAnimationatEndOfAnimationDelay(Main, IdleLoop, VantrelSheet, VantrelIdle, d);
    a.SwitchToAnimationatEndOfAnimationDelay(Main, IdleLoop, VantrelSheet, VantrelTapIdle, d);
}

// Builds the still hat with the monster's anchors, so that both are placed by the same rule. While
// a greeting is pending the hat stays hidden, because the greeting has its own frames on the hat
// sheet; the finish callback or UpdateAdditionalOverlays shows it later.
void OriginalTargetAnimationBackend::CreateHollinHat() {
    Hat = std::make_shared<Image>();
    Hat->InitWithTexture(ResourceLookup::GetTexture(HatSheet));
    Hat->SetDrawQuad(HatQuad);
    Hat->DoRestoreCutTransparency();
    Hat->anchor = Animations->anchor;
    Hat->parentAnchor = Animations->parentAnchor;
    Hat->visible = !HatGreetingPending;
}

void OriginalTargetAnimationBackend::AttachHollinGreetingHandoff() {
    const std::shared_ptr<CharAnimationLayer> layer = Animations->GetLayer(HatSheet);
    // Without the layer or its greeting timeline no callback is set, and UpdateAdditionalOverlays
    // is then the way left for the hat to appear.
    if (!layer) return;
    const auto found = layer->timelines.find(HatGreeting);
    if (found == layer->timelines.end() || !found->second) return;
    // Weak links: the timeline belongs to the tree these elements hold.
    found->second->onFinished = [hat = std::weak_ptr<Image>(Hat),
                                 animations = std::weak_ptr<CharAnimations>(Animations)] {
        // The still hat takes over as the greeting ends, and the main element goes back to idle in
        // the same step. Each link is tested on its own, so a released hat does not stop the
        // return to idle.
        if (auto shown = hat.lock()) shown->visible = true;
        if (auto main = animations.lock()) main->PlayTimeline(IdleLoop);
    };
}

void OriginalTargetAnimationBackend::CreateBlinkAnimation() {
    BlinkAnimation = std::make_shared<Animation>();
    BlinkAnimation->InitWithTexture(ResourceLookup::GetTexture(Main));
    BlinkAnimation->parentAnchor = Anchor::TopLeft;
    // Starts hidden, and its timeline is not started here, so a blink needs it both shown and
    // played.
    BlinkAnimation->visible = false;
    BlinkAnimation->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(
        0, FrameSeconds, Timeline::PLAY_ONCE, 4, 41, 42, {41, 42, 42});
    // The action sits on key frame 2 of timeline 0 and targets the blink itself with parameter 0,
    // so the overlay hides again without help from the caller.
    BlinkAnimation->SetActionTargetParamSubParamAtIndexforAnimation("ACTION_SET_VISIBLE", BlinkAnimation, 0,
                                                                    0, 2, 0);
    BlinkAnimation->DoRestoreCutTransparency();
    Animations->AddChild(BlinkAnimation);
}

std::shared_ptr<Image> OriginalTargetAnimationBackend::CreateZzzOverlay() {
    auto z = std::make_shared<Image>();
    z->InitWithTexture(ResourceLookup::GetTexture(SleepImage));
    z->rotationCenterX = ZzzRotationCenterX;
    z->visible = false;
    return z;
}

// Only the idle loop's timeline gets the owner as its delegate, so the owner is not told about the
// other sequences through it.
void OriginalTargetAnimationBackend::Initialize(const std::shared_ptr<ITimelineDelegate>& owner) {
    Animations->PlayTimeline(IdleLoop);
    if (const auto found = Animations->timelines.find(IdleLoop); found != Animations->timelines.end())
        found->second->delegate = owner;
    // Quads 19 to 27 make nine key frames, so index 8 is the last one. If that range changes, the
    // pause index must change with it. The mouth then stays open until another state is played.
    Animations->SetActionTargetParamSubParamAtIndexforAnimation("ACTION_PAUSE_TIMELINE", Animations, 0, 0,
                                                                MouthOpenPauseFrame, MouthOpen);
    if (HatGreetingPending) {
        Animations->PlayAnimationtimeline(HatSheet, HatGreeting);
        // The greeting is selected and stopped at once, so it waits for Play to start it.
        // HatGreetingPlayed stays false here, which keeps UpdateAdditionalOverlays from showing
        // the still hat too soon.
        if (const auto layer = Animations->GetLayer(HatSheet)) layer->HandleAction({"ACTION_STOP_TIMELINE"});
    }
}

// Sequences on the main sheet are started by id alone, and those on other sheets also name their
// sheet. A state not listed, or Sleeping when sleep is off, changes nothing and leaves the current
// sequence running.
void OriginalTargetAnimationBackend::Play(TargetAnimationState state) {
    CharAnimations& a = *Animations;
    switch (state) {
        case TargetAnimationState::IdleLoop:
            a.PlayTimeline(IdleLoop);
            break;
        case TargetAnimationState::IdleVariationOne:
            a.PlayTimeline(IdleOne);
            break;
        case TargetAnimationState::IdleVariationTwo:
            a.PlayTimeline(IdleTwo);
            break;
        case TargetAnimationState::Excited:
            a.PlayAnimationtimeline(Sheet2, Excited);
            break;
        case TargetAnimationState::MouthOpening:
            a.PlayTimeline(MouthOpen);
            break;
        case TargetAnimationState::MouthClosing:
            a.PlayTimeline(MouthClose);
            break;
        case TargetAnimationState::Chewing:
            // Begins with the closing mouth; the follow-up then enters the Chewing loop. Playing
            // that loop directly would skip the close.
            a.PlayTimeline(ChewStart);
            break;
        case TargetAnimationState::Sad:
            a.PlayAnimationtimeline(Sheet3, Sad);
            break;
        case TargetAnimationState::Sleeping:
            if (SleepEnabled) a.PlayAnimationtimeline(SleepingSheet, Sleeping);
            break;
        case TargetAnimationState::Greeting:
            // The hat wins over Christmas when both flags are set.
            if (HatEnabled) {
                a.PlayAnimationtimeline(HatSheet, HatGreeting);
                // Arms UpdateAdditionalOverlays, which ignores the hat until a greeting has really
                // been started.
                HatGreetingPlayed = true;
            } else if (XmasEnabled) {
                a.PlayAnimationtimeline(XmasGreetingSheet, XmasGreeting);
            } else {
                a.PlayAnimationtimeline(Sheet2, Greeting);
            }
            break;
        default:
            break;
    }
}

void OriginalTargetAnimationBackend::PlayRandomIdleVariant(const RandomRange& randomRange) {
    std::vector<std::function<void()>> candidates{
        [this] { Play(TargetAnimationState::IdleVariationOne); },
        [this] { Play(TargetAnimationState::IdleVariationTwo); },
    };
    // With the hat on, the Christmas idles are left out, matching the hat's priority in the
    // greeting.
    if (XmasEnabled && !HatEnabled) {
        candidates.emplace_back([this] { Animations->PlayAnimationtimeline(XmasIdleSheet, XmasIdleA); });
        candidates.emplace_back([this] { Animations->PlayAnimationtimeline(XmasIdleSheet, XmasIdleB); });
    }
    if (UsesVantrelIdle) {
        candidates.emplace_back([this] { Animations->PlayAnimationtimeline(VantrelSheet, VantrelIdle); });
        candidates.emplace_back([this] { PlayVantrelTapIdle(); });
    }
    const int last = static_cast<int>(candidates.size()) - 1;
    // Both ends passed to randomRange are valid picks, and the clamp keeps a stray result inside
    // the list. With the Christmas and theme idles there are six candidates, so last is 5. An
    // empty function gives index 0, the first variation.
    const int index = randomRange ? std::clamp(randomRange(0, last), 0, last) : 0;
    candidates[index]();
}

// Does not test UsesVantrelIdle itself; PlayRandomIdleVariant offers it only when that flag is
// set.
void OriginalTargetAnimationBackend::PlayVantrelTapIdle() {
    Animations->PlayAnimationtimeline(VantrelSheet, VantrelTapIdle);
}

// Answers only for IdleLoop and Sleeping. Other states give false even while they run, so a caller
// cannot use this to wait for them. Idle is read from the main element and sleeping from its
// sheet's layer.
bool OriginalTargetAnimationBackend::IsPlaying(TargetAnimationState state) const {
    if (state == TargetAnimationState::IdleLoop) return Animations->currentTimelineId == IdleLoop;
    if (state == TargetAnimationState::Sleeping) {
        if (!SleepEnabled) return false;
        const auto layer = Animations->GetLayer(SleepingSheet);
        return layer && layer->currentTimelineId == Sleeping;
    }
    return false;
}

float OriginalTargetAnimationBackend::GetSleepPulseDelaySeconds() const {
    return SleepPulseDelaySeconds;
}

// Covers a greeting that was cut short, where the finish callback may not run: once the hat
// sheet's layer is no longer visible, the still hat comes back. It does nothing before the
// greeting is played or when the hat is already shown.
void OriginalTargetAnimationBackend::UpdateAdditionalOverlays() {
    if (!HatGreetingPlayed || !Hat || Hat->visible) return;
    const auto layer = Animations->GetLayer(HatSheet);
    if (layer && !layer->visible) Hat->visible = true;
}

// The two images sit 20 units apart on each axis. For a position of (200, 300) the first goes to
// (320, 180) and the second to (300, 200).
void OriginalTargetAnimationBackend::SyncSleepOverlayPosition(float x, float y) {
    if (ZzzOverlayFirst) {
        ZzzOverlayFirst->x = x + 120;
        ZzzOverlayFirst->y = y - 120;
    }
    if (ZzzOverlaySecond) {
        ZzzOverlaySecond->x = x + 100;
        ZzzOverlaySecond->y = y - 100;
    }
}

void OriginalTargetAnimationBackend::SetSleepOverlayVisible(bool visible) {
    if (!ZzzOverlayFirst && !ZzzOverlaySecond) return;
    if (!visible) {
        if (ZzzOverlayFirst) ZzzOverlayFirst->visible = false;
        if (ZzzOverlaySecond) ZzzOverlaySecond->visible = false;
        return;
    }
    // Showing only rewinds the cycles; the visible flags are set by the next AdvanceZzzState. The
    // second image starts in the hidden pause, row 4, and so trails the first by 0.4 seconds.
    // Calling this again with true restarts both.
    ZzzPhaseFirst = 0;
    ZzzPhaseSecond = 4;
    ZzzTimeFirst = 0;
    ZzzTimeSecond = 0;
}

void OriginalTargetAnimationBackend::AdvanceZzzState(BaseElement& element, int& phase, float& time,
                                                     float delta) {
    const auto& phases = ZzzPhases();
    // An index outside the table restarts the cycle, so the lookups below stay in range.
    if (phase < 0 || phase >= static_cast<int>(phases.size())) phase = 0;
    // A negative or not-a-number step counts as no time; a whole number of cycles changes nothing, so
    // a huge step is cut down to less than one cycle instead of being walked phase by phase.
    if (delta > 0) time += delta;
    if (!(time >= 0) || !std::isfinite(time)) time = 0;
    float cycle = 0;
    for (const ZzzPhase& row : phases) cycle += row.duration;
    if (time >= cycle) time = std::fmod(time, cycle);
    // Time counts from the start of the current phase, and what is left over carries into the
    // next. Phase 0 at 0.3 with a step of 0.2 reaches 0.5, which passes 0.4 and leaves phase 1 at
    // 0.1; t is then a third and the scale about 0.83.
    while (time >= phases[phase].duration) {
        time -= phases[phase].duration;
        phase = phases[phase].next;
    }
    const ZzzPhase& row = phases[phase];
    element.visible = row.visible;
    // The pause leaves scale, rotation and colour as they were, since row 0 sets them all again.
    if (!row.visible) return;
    // After the loop time is below this row's duration, so t stays under 1 and the divisor is
    // above zero.
    const float t = time / row.duration;
    const float scale = row.scaleFrom + (row.scaleTo - row.scaleFrom) * t;
    element.scaleX = scale;
    element.scaleY = scale;
    element.rotation = row.rotationFrom + (row.rotationTo - row.rotationFrom) * t;
    element.color = RGBAColor{1, 1, 1, row.alphaFrom + (row.alphaTo - row.alphaFrom) * t};
}

void OriginalTargetAnimationBackend::DrawSleepOverlays() {
    // The hat is drawn here too, last and so on top, which makes this call needed even when the
    // monster never sleeps.
    for (const auto& overlay : {ZzzOverlayFirst, ZzzOverlaySecond, Hat})
        if (overlay && overlay->visible) overlay->Draw();
}

std::shared_ptr<BaseElement> OriginalTargetAnimationBackend::Element() const {
    return Animations;
}

}  // namespace corvx
