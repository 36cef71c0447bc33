// The Flash-XML monster backend and the element trees built from Flash-XML definitions.
#include "presentation/FlashXmlTargetAnimationBackend.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/ContentPaths.h"
#include "content/ResourceLookup.h"
#include "core/MathHelper.h"
#include "core/ParsingHelpers.h"
#include "presentation/FlashXmlImage.h"
#include "presentation/FlashXmlImporter.h"
#include "presentation/FlashXmlStageRoot.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// A negative loop id means that nothing loops; the sign test keeps a timeline whose own id is -1
// from matching it.
bool IsLoopId(int id, int firstLoopId, int secondLoopId) {
    return (firstLoopId >= 0 && id == firstLoopId) || (secondLoopId >= 0 && id == secondLoopId);
}

// No current timeline afterwards (state stopped, tracks deactivated, current id -1).
void StopCurrentTimeline(BaseElement& element) {
    element.HandleAction({"ACTION_STOP_TIMELINE"});
}

// Key frame times are offsets from the frame before, so their sum is the moment the last frame is
// reached. One body serves all four frame types.
template <typename Frames>
float Sum(const Frames& frames) {
    float total = 0;
    for (const auto& frame : frames) total += frame.TimeOffset;
    return total;
}

std::shared_ptr<const FlashXmlAnimationDefinition> ParseAnimation(const char* file) {
    return FlashXmlImporter::ParseFile(ContentPaths::Join({ContentPaths::AnimationsFolder, file}));
}

// Shows the timeline's state at `seconds` at once, its tracks started afresh from there.
void ApplyInstant(Timeline& timeline, float seconds) {
    // The order matters: the tracks are dropped first, then the time is set, and the update by 0
    // makes them start again from that time without advancing it.
    timeline.DeactivateTracks();
    timeline.time = seconds;
    timeline.UpdateTimeline(0);
}

bool Contains(const std::vector<int32_t>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// ---- The monster backend

FlashXmlTargetAnimationBackend::FlashXmlTargetAnimationBackend(MimboSkinDefinition skin)
    : Skin(std::move(skin)) {
    // The skin carries a complete path, while the overlay files below are names inside the
    // animations folder.
    Definition = FlashXmlImporter::ParseFile(Skin.AnimationXmlPath);
    StageRoot = CreateStageRoot(*Definition);
    const int idleLoop = Skin.GetTimelineId(TargetAnimationState::IdleLoop);
    const int sleeping = Skin.GetTimelineId(TargetAnimationState::Sleeping);
    // The idle loop is passed first because BuildParts shows at once the parts that have that
    // timeline. Both ids repeat; the skin's other timelines are not set to replay.
    BuildParts(*Definition, *StageRoot, PartImages, idleLoop, sleeping);
    BuildRootTimelines(*Definition, *StageRoot, idleLoop, sleeping);

    const auto sleep = ParseAnimation(SleepOverlayFile);
    SleepOverlayRoot = CreateStageRoot(*sleep);
    SleepOverlayRoot->visible = false;
    // The overlay has one looping timeline, 0. It is built once, hidden, and
    // SetSleepOverlayVisible starts it later.
    BuildParts(*sleep, *SleepOverlayRoot, SleepPartImages, 0, -1);
    BuildRootTimelines(*sleep, *SleepOverlayRoot, 0, -1);

    // For other skins this stays null, which turns the bubble methods into no-ops.
    if (Skin.Id == PirateSkinId) BubbleDefinition = ParseAnimation(BubbleFile);
}

FlashXmlTargetAnimationBackend::~FlashXmlTargetAnimationBackend() = default;

std::shared_ptr<FlashXmlStageRoot> FlashXmlTargetAnimationBackend::CreateStageRoot(
    const FlashXmlAnimationDefinition& definition) {
    auto stage = FlashXmlStageRoot::Create(definition, StageTexture);
    // The monster, the sleep overlay and the bubbles all come through here and so share one scale
    // and anchor.
    stage->scaleX = stage->scaleY = StageScale;
    stage->hasCustomAnchor = true;
    stage->customAnchorX = stage->customAnchorY = StageAnchor;
    return stage;
}

void FlashXmlTargetAnimationBackend::Initialize(const std::shared_ptr<ITimelineDelegate>& owner) {
    // Playback starts here and not in the constructor: binding the driver uses weak_from_this,
    // which is empty until a shared pointer holds the object.
    Owner = owner;
    // The greeting needs both the skin's wish and a timeline for it; otherwise the idle loop
    // starts. The flag passed to Play matters only for Sleeping, so it has no effect on either
    // state.
    if (Skin.StartWithGreeting && Skin.GetTimelineId(TargetAnimationState::Greeting) >= 0)
        Play(TargetAnimationState::Greeting, true);
    else
        Play(TargetAnimationState::IdleLoop, true);
}

// Sleeping first tries the idle-to-sleep timeline; other states, and Sleeping when that is
// refused, go straight to their own timeline.
void FlashXmlTargetAnimationBackend::Play(TargetAnimationState state, bool skipTrimmedFrames) {
    if (state == TargetAnimationState::Sleeping && TryPlayIdleToSleepTransition(skipTrimmedFrames)) {
        UpdatePirateBubbleScheduleForState(state);
        return;
    }
    const int id = Skin.GetTimelineId(state);
    // A state the skin has no timeline for changes nothing: the running timeline, IdleOnly and the
    // bubble schedule stay as they are.
    if (id == -1) return;
    PlayTimelineById(id);
    // Once cleared here, IdleOnly no longer keeps Sleeping from going through the transition.
    if (state != TargetAnimationState::Sleeping && state != TargetAnimationState::IdleLoop) IdleOnly = false;
    UpdatePirateBubbleScheduleForState(state);
}

// Switches the whole monster to one timeline. The rate is set on every switch, so a slow
// timeline's rate does not carry over to the next. The driver is bound last, replacing the one
// that belonged to the previous timeline.
void FlashXmlTargetAnimationBackend::PlayTimelineById(int id) {
    CurrentTimelineId = id;
    StageRoot->PlaybackRate = GetTimelinePlaybackRate(Skin, id);
    PlayTimeline(PartImages, id);
    PlayRootTimeline(*StageRoot, id);
    BindDriverDelegateForTimeline(id);
}

// Returns the factor by which the stage multiplies its time step; only ids listed in the skin's
// SlowTimelines are slowed.
float FlashXmlTargetAnimationBackend::GetTimelinePlaybackRate(const MimboSkinDefinition& skin, int id) {
    return id >= 0 && Contains(skin.SlowTimelines, id) ? SlowPlaybackRate : 1.0f;
}

void FlashXmlTargetAnimationBackend::PlayRandomIdleVariant(const RandomRange& randomRange) {
    if (Skin.IdleVariants.empty() || !randomRange) return;
    // The range handed to the function is inclusive: three variants ask for 0 to 2.
    const int last = static_cast<int>(Skin.IdleVariants.size()) - 1;
    // A function that answers outside the range would index past the list.
    const int index = std::clamp(randomRange(0, last), 0, last);
    // Played by id and not through Play, so IdleOnly and the bubble schedule are left alone.
    PlayTimelineById(Skin.IdleVariants[static_cast<size_t>(index)]);
}

// Compares timeline ids, so Sleeping is not reported while a separate idle-to-sleep timeline is
// still running.
bool FlashXmlTargetAnimationBackend::IsPlaying(TargetAnimationState state) const {
    const int id = Skin.GetTimelineId(state);
    return id != -1 && IsTimelinePlaying(PartImages, id);
}

bool FlashXmlTargetAnimationBackend::TryPlayIdleToSleepTransition(bool skipTrimmedFrames) {
    const int sleeping = Skin.GetTimelineId(TargetAnimationState::Sleeping);
    const int toSleep = Skin.GetTimelineId(TargetAnimationState::IdleToSleep);
    // Refused while nothing but idling or sleeping has been played since IdleOnly was set, when
    // the sleeping timeline is already current, or when the skin has no transition. Play then
    // starts Sleeping directly.
    if (IdleOnly || CurrentTimelineId == sleeping || toSleep == -1) return false;
    // What comes after the transition is decided by Skin.Followups when TimelineFinished is
    // called.
    PlayTimelineById(toSleep);
    if (skipTrimmedFrames) {
        const float skip = GetIdleToSleepSkipSeconds(GetTimelineDurationSeconds(toSleep));
        if (skip > 0) SeekTimeline(PartImages, toSleep, skip);
    }
    return true;
}

float FlashXmlTargetAnimationBackend::GetIdleToSleepSkipSeconds(float duration) const {
    // Trimmed frames are counted at 30 per second: 15 frames skip 0.5 s. The skip never exceeds
    // the timeline, so 45 frames on a 1 s timeline skip 1 s and not 1.5 s.
    return std::min(static_cast<float>(Skin.IdleToSleepTrimFrames) / 30.0f, duration);
}

// The time until one pass of the sleeping timeline has ended, with the trimmed transition in front
// of it when there is one.
float FlashXmlTargetAnimationBackend::GetSleepPulseDelaySeconds() const {
    const int sleeping = Skin.GetTimelineId(TargetAnimationState::Sleeping);
    // Only the root timeline's length counts here; without one the sleeping share is 0, even if
    // parts have the timeline.
    const float* found = Definition->RootTimelineDurations.Find(sleeping);
    const float sleep = sleeping != -1 && found ? *found : 0.0f;
    const int toSleep = Skin.GetTimelineId(TargetAnimationState::IdleToSleep);
    // The same three conditions as in TryPlayIdleToSleepTransition. They must change together, or
    // the delay would include a transition that is not played.
    if (IdleOnly || CurrentTimelineId == sleeping || toSleep == -1) return sleep;
    const float duration = GetTimelineDurationSeconds(toSleep);
    // With a 2 s transition, 15 trimmed frames and a 3 s sleeping timeline this gives 2 - 0.5 + 3
    // = 4.5 s.
    return std::max(0.0f, duration - GetIdleToSleepSkipSeconds(duration)) + sleep;
}

// Moves only the given parts; SeekCurrentTimeline also moves the stage's own timeline. The length
// is looked up in the monster's definition, so `parts` must have been built from that one.
void FlashXmlTargetAnimationBackend::SeekTimeline(const std::vector<std::shared_ptr<FlashXmlImage>>& parts,
                                                  int id, float seconds) {
    const float duration = GetTimelineDurationSeconds(id);
    // Stops one frame short of the end, so that the seek itself does not finish the timeline. A
    // timeline shorter than a frame is sought to 0, and an unknown length leaves `seconds` as
    // given.
    if (duration > 0) seconds = std::min(seconds, std::max(0.0f, duration - FrameSeconds));
    for (const auto& part : parts) {
        // Parts without this timeline are on no timeline or another one, and must not be moved.
        if (part && part->currentTimelineId == id && part->currentTimeline)
            ApplyInstant(*part->currentTimeline, seconds);
    }
}

void FlashXmlTargetAnimationBackend::SeekCurrentTimeline(float seconds) {
    const int id = CurrentTimelineId;
    const float duration = GetTimelineDurationSeconds(id);
    if (duration > 0) seconds = std::min(seconds, std::max(0.0f, duration - FrameSeconds));
    // The stage is moved to the same moment as its parts, so that the root timeline and the
    // picture stay together.
    if (StageRoot->currentTimelineId == id && StageRoot->currentTimeline)
        ApplyInstant(*StageRoot->currentTimeline, seconds);
    SeekTimeline(PartImages, id, seconds);
}

// The root timeline's length wins; without one the longest part decides, and an id found nowhere
// gives 0.
float FlashXmlTargetAnimationBackend::GetTimelineDurationSeconds(int id) const {
    if (const float* root = Definition->RootTimelineDurations.Find(id)) return *root;
    if (const auto part = FindBestDriverPartWithTimeline(id)) return GetTimelineDurationSeconds(*part, id);
    return 0;
}

float FlashXmlTargetAnimationBackend::GetTimelineDurationSeconds(const FlashXmlImage& part, int id) const {
    // BuildParts adds one image for each part of the definition, in order, so the same index names
    // both. An image that is not among them gives 0.
    for (size_t i = 0; i < PartImages.size() && i < Definition->Parts.size(); ++i) {
        if (PartImages[i].get() != &part) continue;
        const FlashXmlTimelineDefinition* timeline = Definition->Parts[i].Timelines.Find(id);
        return timeline ? ComputeTimelineDurationSeconds(*timeline) : 0.0f;
    }
    return 0;
}

// Looks at the built timelines, so an id that a part lists only as an empty timeline is found too.
std::shared_ptr<FlashXmlImage> FlashXmlTargetAnimationBackend::FindFirstPartWithTimeline(int id) const {
    for (const auto& part : PartImages)
        if (part && part->timelines.contains(id)) return part;
    return nullptr;
}

// Picks the part whose timeline runs longest, since that one ends last and can stand for the whole
// animation.
std::shared_ptr<FlashXmlImage> FlashXmlTargetAnimationBackend::FindBestDriverPartWithTimeline(int id) const {
    std::shared_ptr<FlashXmlImage> best;
    float bestDuration = 0;
    for (size_t i = 0; i < PartImages.size() && i < Definition->Parts.size(); ++i) {
        const auto& part = PartImages[i];
        const FlashXmlTimelineDefinition* timeline = Definition->Parts[i].Timelines.Find(id);
        // Both sides are needed: a timeline without any key frames is in the definition, but
        // BuildTimelines did not build it.
        if (!part || !timeline || !part->timelines.contains(id)) continue;
        const float duration = ComputeTimelineDurationSeconds(*timeline);
        // The margin keeps the earlier part on near ties. Lengths 1.0, 1.00005 and 1.5 choose the
        // first, keep it, then move to the third.
        if (!best || duration > bestDuration + 0.0001f) {
            best = part;
            bestDuration = duration;
        }
    }
    // The fallback finds ids that exist only as empty timelines, which have no entry in the
    // definition's timelines.
    return best ? best : FindFirstPartWithTimeline(id);
}

// Chooses the one timeline whose callbacks this backend acts on, its driver. A root timeline is
// preferred; otherwise the best part drives, but only for the idle loop, which needs notices, and
// for ids with a follow-up, which need to know the end. For other ids there is no driver.
void FlashXmlTargetAnimationBackend::BindDriverDelegateForTimeline(int id) {
    // The old driver may keep its delegate and still call back. Clearing the pointer makes both
    // callbacks ignore it.
    DriverTimeline = nullptr;
    DriverTimelineId = -1;
    DriverDurationSeconds = 0;
    DriverPlaybackRate = 1;
    DriverIsRoot = false;
    IdleCadenceClock.Reset();
    // Empty for a backend not held by a shared pointer: it then hears nothing.
    const std::weak_ptr<ITimelineDelegate> self = weak_from_this();

    if (const auto root = StageRoot->timelines.find(id); root != StageRoot->timelines.end()) {
        DriverTimeline = root->second.get();
        DriverTimeline->delegate = self;
        DriverTimelineId = id;
        DriverDurationSeconds = GetTimelineDurationSeconds(id);
        DriverIsRoot = true;
        return;
    }
    const auto part = FindBestDriverPartWithTimeline(id);
    if (!part) return;
    const auto timeline = part->timelines.find(id);
    if (timeline == part->timelines.end()) return;
    if (id == Skin.GetTimelineId(TargetAnimationState::IdleLoop)) {
        DriverTimeline = timeline->second.get();
        DriverTimeline->delegate = self;
        DriverTimelineId = id;
        DriverDurationSeconds = GetTimelineDurationSeconds(*part, id);
        // The clock needs the rate to turn animation time back into elapsed time.
        DriverPlaybackRate = GetTimelinePlaybackRate(Skin, id);
    } else if (Skin.Followups.contains(id)) {
        // Length and rate keep their reset values, since they are read only for the idle loop.
        DriverTimeline = timeline->second.get();
        DriverTimeline->delegate = self;
        DriverTimelineId = id;
    }
}

void FlashXmlTargetAnimationBackend::TimelinereachedKeyFramewithIndex(Timeline* timeline,
                                                                      const KeyFrame& keyFrame, int index) {
    // Calls from a timeline that was the driver earlier end here.
    if (timeline == nullptr || timeline != DriverTimeline) return;
    // Only the idle loop is reported to the owner; a driver bound for its follow-up matters only
    // when it finishes.
    if (DriverTimelineId != Skin.GetTimelineId(TargetAnimationState::IdleLoop)) return;
    const auto owner = Owner.lock();
    if (!owner) return;
    // A root timeline has its own beat, so its key frames are passed on one for one.
    if (DriverIsRoot) {
        owner->TimelinereachedKeyFramewithIndex(timeline, keyFrame, index);
        return;
    }
    // A part's key frames follow its drawing and not a beat, so they only prompt a look at the
    // clock. The owner hears one notice, with index 1, for each full second elapsed.
    const int notices = IdleCadenceClock.Advance(timeline->time, DriverDurationSeconds, DriverPlaybackRate);
    for (int i = 0; i < notices; ++i) owner->TimelinereachedKeyFramewithIndex(timeline, keyFrame, 1);
}

void FlashXmlTargetAnimationBackend::TimelineFinished(Timeline* timeline) {
    if (timeline == nullptr || timeline != DriverTimeline) return;
    // The id is saved and the driver cleared before the follow-up starts, because PlayTimelineById
    // binds a new driver that a later clearing would wipe out.
    const int finished = DriverTimelineId;
    DriverTimeline = nullptr;
    DriverTimelineId = -1;
    const auto next = Skin.Followups.find(finished);
    // A follow-up that no part has is not started; the backend is then left without a driver.
    if (next != Skin.Followups.end() && FindFirstPartWithTimeline(next->second))
        PlayTimelineById(next->second);
}

int FlashXmlTargetAnimationBackend::FlashXmlIdleCadenceClock::Advance(float time, float duration,
                                                                      float playbackRate) {
    float delta;
    if (!Started) {
        // The first call after a reset has no earlier time to compare with and counts from the
        // timeline's start.
        delta = std::max(time, 0.0f);
        Started = true;
    } else {
        delta = time - LastTime;
        // A step backwards means that the loop has started again, so one length is added. Without
        // a known length it counts as no progress.
        if (delta < -0.0001f && duration > 0.0001f) delta += duration;
        if (delta < 0) delta = 0;
    }
    LastTime = time;
    if (delta <= 0.0001f) return 0;
    // A rate near zero is replaced by 1 so that the division cannot blow up.
    Accumulator += delta / (playbackRate > 0.0001f ? playbackRate : 1.0f);
    const int due = static_cast<int>(std::floor(Accumulator));
    // The fraction is carried over, so the seconds do not drift however irregular the calls are.
    if (due > 0) Accumulator -= static_cast<float>(due);
    return due;
}

void FlashXmlTargetAnimationBackend::SetSleepOverlayVisible(bool visible) {
    SleepOverlayRoot->visible = visible;
    // Hiding only switches the drawing off; showing starts the overlay's timeline 0 again.
    if (!visible) return;
    PlayTimeline(SleepPartImages, 0);
    PlayRootTimeline(*SleepOverlayRoot, 0);
    // A negative timer means that no bubble is scheduled. Bubbles already in flight are dropped as
    // well, so they are not drawn over the sleep overlay.
    BubbleTimer = -1;
    BubbleOverlays.clear();
}

void FlashXmlTargetAnimationBackend::DrawSleepOverlays() {
    // The sleep overlay is drawn beneath the bubbles, and newer bubbles above older ones.
    if (SleepOverlayRoot->visible) SleepOverlayRoot->Draw();
    for (const PirateBubbleOverlayInstance& bubble : BubbleOverlays)
        if (bubble.Stage) bubble.Stage->Draw();
}

std::shared_ptr<BaseElement> FlashXmlTargetAnimationBackend::Element() const {
    return StageRoot;
}

void FlashXmlTargetAnimationBackend::UpdatePirateBubbleScheduleForState(TargetAnimationState state) {
    if (!BubbleDefinition) return;
    if (state == TargetAnimationState::Sleeping) {
        BubbleTimer = -1;
        BubbleOverlays.clear();
    } else if (BubbleTimer < 0) {
        // Set only when no timer is running, so frequent changes of state do not keep pushing the
        // next bubble back.
        BubbleTimer = FirstBubbleDelay;
    }
}

void FlashXmlTargetAnimationBackend::UpdatePirateBubbleOverlays(float delta) {
    if (!BubbleDefinition) return;
    if (BubbleTimer >= 0) {
        BubbleTimer -= delta;
        if (BubbleTimer <= 0) {
            TriggerPirateBubbleOverlay();
            // Added and not assigned, so this frame's overrun is taken off the next wait: at -0.02
            // a draw of 3 leaves 2.98.
            BubbleTimer += static_cast<float>(MathHelper::RND_RANGE(1, 4));
        }
    }
    // Runs from the back so that an erase shifts only bubbles already visited. The test before the
    // decrement keeps the unsigned index from wrapping when the list is empty.
    for (size_t i = BubbleOverlays.size(); i-- > 0;) {
        PirateBubbleOverlayInstance& bubble = BubbleOverlays[i];
        bubble.Stage->Update(delta);
        // A bubble is removed once its timeline 0 no longer plays, or on its first update if no
        // part has that timeline.
        if (!IsTimelinePlaying(bubble.PartImages, 0))
            BubbleOverlays.erase(BubbleOverlays.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void FlashXmlTargetAnimationBackend::TriggerPirateBubbleOverlay() {
    if (!BubbleDefinition) return;
    PirateBubbleOverlayInstance bubble;
    bubble.Stage = CreateStageRoot(*BubbleDefinition);
    bubble.Stage->x = OverlayPosition.X;
    bubble.Stage->y = OverlayPosition.Y;
    // No loop ids: a repeating timeline would keep playing, and the bubble would never be removed.
    BuildParts(*BubbleDefinition, *bubble.Stage, bubble.PartImages, -1, -1);
    BuildRootTimelines(*BubbleDefinition, *bubble.Stage, -1, -1);
    PlayTimeline(bubble.PartImages, 0);
    PlayRootTimeline(*bubble.Stage, 0);
    BubbleOverlays.push_back(std::move(bubble));
}

// ---- Builders

void FlashXmlTargetAnimationBackend::BuildParts(const FlashXmlAnimationDefinition& definition,
                                                BaseElement& parent,
                                                std::vector<std::shared_ptr<FlashXmlImage>>& parts,
                                                int firstLoopId, int secondLoopId) {
    PartNameTable names;
    // The caller's list may already hold images, so the second pass has to index from here.
    const size_t first = parts.size();
    for (const FlashXmlPartDefinition& part : definition.Parts) {
        auto image = std::make_shared<FlashXmlImage>();
        image->InitWithTexture(ResourceLookup::GetTexture(part.TextureName));
        image->anchor = Anchor::TopLeft;
        image->parentAnchor = Anchor::TopLeft;
        // With a first loop id of -1 all parts start hidden, and PlayTimeline shows those that
        // take part.
        image->visible = firstLoopId >= 0 && part.Timelines.Contains(firstLoopId);
        image->hasCustomAnchor = true;
        image->customAnchorX = part.AnchorX;
        image->customAnchorY = part.AnchorY;
        image->rotationCenterX = part.RotationCenterX;
        image->rotationCenterY = part.RotationCenterY;
        image->SetDrawQuad(part.QuadToDraw);
        parent.AddChild(image);
        parts.push_back(image);
        // If two parts share a name, the later one receives the actions. A part without a name can
        // be reached only by its own "self" actions.
        if (!part.Name.empty()) names[part.Name] = image;
    }
    // A second pass, because an action may name a part that comes later in the file; by now all
    // images are in the table.
    for (size_t i = 0; i < definition.Parts.size(); ++i)
        BuildTimelines(*parts[first + i], definition.Parts[i], names, firstLoopId, secondLoopId);
}

void FlashXmlTargetAnimationBackend::BuildTimelines(FlashXmlImage& image, const FlashXmlPartDefinition& part,
                                                    const PartNameTable& names, int firstLoopId,
                                                    int secondLoopId) {
    for (const auto& [id, definition] : part.Timelines) {
        // The longest track sizes the timeline: 3 position frames and 5 action groups give 5 + 2 =
        // 7.
        const size_t count =
            std::max({definition.Pos.size(), definition.Scale.size(), definition.Rot.size(),
                      definition.Skew.size(), definition.Color.size(), definition.Action.size()});
        // With nothing to play the id is left free, so EmptyTimelineIds can still claim it;
        // otherwise PlayTimeline hides the part for it.
        if (count == 0) continue;
        // Keeps the cast to int and the + 2 below from overflowing.
        if (count > static_cast<size_t>(std::numeric_limits<int>::max() - 2)) continue;
        auto timeline = std::make_shared<Timeline>(static_cast<int>(count) + 2);
        for (const FlashXmlFloat2KeyFrame& frame : definition.Pos)
            timeline->AddKeyFrame(
                KeyFrame::MakePos(MapTransition(frame.Transition), frame.X, frame.Y, frame.TimeOffset));
        for (const FlashXmlFloat2KeyFrame& frame : definition.Scale)
            timeline->AddKeyFrame(
                KeyFrame::MakeScale(MapTransition(frame.Transition), frame.X, frame.Y, frame.TimeOffset));
        for (const FlashXmlFloat1KeyFrame& frame : definition.Rot)
            timeline->AddKeyFrame(
                KeyFrame::MakeRotation(MapTransition(frame.Transition), frame.Value, frame.TimeOffset));
        for (const FlashXmlFloat2KeyFrame& frame : definition.Skew)
            timeline->AddKeyFrame(
                KeyFrame::MakeSkew(MapTransition(frame.Transition), frame.X, frame.Y, frame.TimeOffset));
        for (const FlashXmlFloat4KeyFrame& frame : definition.Color)
            timeline->AddKeyFrame(KeyFrame::MakeColor(MapTransition(frame.Transition),
                                                      RGBAColor{frame.R, frame.G, frame.B, frame.A},
                                                      frame.TimeOffset));
        // Each group becomes a single key frame that carries all its commands. Commands with an
        // unknown target or code are left out, and a group with none left adds no key frame.
        for (const FlashXmlActionGroupKeyFrame& group : definition.Action) {
            auto actions = std::make_shared<TimelineActionList>();
            for (const FlashXmlActionCommand& command : group.Commands)
                if (auto action = BuildAction(image, command, names)) actions->push_back(std::move(action));
            if (!actions->empty()) timeline->AddKeyFrame(KeyFrame::MakeAction(actions, group.TimeOffset));
        }
        if (IsLoopId(id, firstLoopId, secondLoopId)) timeline->timelineLoopType = Timeline::REPLAY;
        image.AddTimelinewithID(timeline, id);
    }
    for (const int32_t id : part.EmptyTimelineIds) {
        // A timeline with real key frames takes precedence over an empty one, and an id listed
        // twice is added once.
        if (image.timelines.contains(id)) continue;
        auto timeline = CreateHiddenTimeline();
        const Track* track = timeline->tracks[TrackType::Action].get();
        // CreateHiddenTimeline does not know the image and leaves the target null, so it has to be
        // filled in before the timeline can play.
        for (const auto& action : *track->keyFrames[0].value.action.actionSet)
            action->actionTarget = image.SharedAs<BaseElement>();
        if (IsLoopId(id, firstLoopId, secondLoopId)) timeline->timelineLoopType = Timeline::REPLAY;
        image.AddTimelinewithID(timeline, id);
    }
}

void FlashXmlTargetAnimationBackend::BuildRootTimelines(const FlashXmlAnimationDefinition& definition,
                                                        BaseElement& stage, int firstLoopId,
                                                        int secondLoopId) {
    for (const auto& [id, root] : definition.RootTimelines) {
        auto timeline = CreateRootDriverTimeline(root);
        if (IsLoopId(id, firstLoopId, secondLoopId)) timeline->timelineLoopType = Timeline::REPLAY;
        stage.AddTimelinewithID(timeline, id);
    }
}

std::shared_ptr<Timeline> FlashXmlTargetAnimationBackend::CreateRootDriverTimeline(
    const FlashXmlRootTimelineDefinition& definition) {
    // Capped so that the count and the + 2 below fit an int.
    const size_t groups =
        std::min(definition.KeyFrames.size(), static_cast<size_t>(std::numeric_limits<int>::max() - 2));
    auto timeline = std::make_shared<Timeline>(static_cast<int>(groups) + 2);
    // The action lists are empty on purpose of timing alone: the key frames mark the beat and the
    // length, and the commands in the root groups are not carried out.
    for (size_t i = 0; i < groups; ++i)
        timeline->AddKeyFrame(
            KeyFrame::MakeAction(std::make_shared<TimelineActionList>(), definition.KeyFrames[i].TimeOffset));
    return timeline;
}

std::shared_ptr<Timeline> FlashXmlTargetAnimationBackend::CreateHiddenTimeline() {
    auto timeline = std::make_shared<Timeline>(3);
    // One key frame at time 0 that sets visible to 0. PlayTimeline shows the part before starting
    // this timeline, which then hides it again.
    timeline->AddKeyFrame(KeyFrame::MakeSingleAction(nullptr, "ACTION_SET_VISIBLE", 0, 0, 0));
    return timeline;
}

std::shared_ptr<TimelineAction> FlashXmlTargetAnimationBackend::BuildAction(
    FlashXmlImage& image, const FlashXmlActionCommand& command, const PartNameTable& names) {
    std::shared_ptr<BaseElement> target;
    // Tested before the table, so a part that is itself named "self" cannot be targeted by name.
    if (command.Target == "self") {
        target = image.SharedAs<BaseElement>();
    } else {
        const auto found = names.find(command.Target);
        // Null tells BuildTimelines to leave the command out; an unknown target does not fail the
        // file.
        if (found == names.end()) return nullptr;
        target = found->second;
    }
    if (command.Code == "AC_SDQ")
        return TimelineAction::CreateAction(target, "ACTION_SET_DRAWQUAD", ParseActionInt(command.Param1), 0);
    // Visibility is read from the second parameter, unlike the quad above, which uses the first.
    if (command.Code == "AC_SV")
        return TimelineAction::CreateAction(target, "ACTION_SET_VISIBLE", 0, ParseActionInt(command.Param2));
    if (command.Code == "AC_SAP")
        return TimelineAction::CreateAction(target, "ACTION_SET_CUSTOM_ANCHOR",
                                            ParseActionFloat(command.Param1),
                                            ParseActionFloat(command.Param2));
    if (command.Code == "AC_SRC")
        return TimelineAction::CreateAction(target, "ACTION_SET_ROTATION_CENTER",
                                            ParseActionFloat(command.Param1),
                                            ParseActionFloat(command.Param2));
    return nullptr;
}

int FlashXmlTargetAnimationBackend::ParseActionInt(std::string_view text) {
    int32_t whole = 0;
    // Whole numbers are taken exactly; by way of float, 16777217 would become 16777216.
    if (FlashXmlImporter::TryParseInt(text, whole)) return whole;
    // Other numbers are rounded: "2.6" gives 3, "2.5" gives 2 and "3.5" gives 4. The range test
    // below is written as a negation so that NaN fails it as well.
    const float value = ParsingHelpers::ParseFloatOrZero(text);
    const float rounded = std::nearbyint(value);  // the default rounding mode: halves to even
    // A number beyond the int range would be undefined to convert: it gives 0 like other bad text.
    if (!(rounded >= -2147483648.0f && rounded < 2147483648.0f)) return 0;
    return static_cast<int>(rounded);
}

float FlashXmlTargetAnimationBackend::ParseActionFloat(std::string_view text) {
    return ParsingHelpers::ParseFloatOrZero(text);
}

// An unknown number gives Linear, which differs from FlashLinear for 0. Transition text the
// importer cannot read has already become 0 and so ends up as FlashLinear.
int FlashXmlTargetAnimationBackend::MapTransition(int fileTransition) {
    switch (fileTransition) {
        case 0:
            return Transition::FlashLinear;
        case 1:
            return Transition::Jump;
        case 2:
            return Transition::QuadIn;
        case 3:
            return Transition::QuadOut;
        case 4:
            return Transition::QuadInOut;
        case 5:
            return Transition::QuadOutIn;
        case 6:
            return Transition::Hold;
        default:
            return Transition::Linear;
    }
}

void FlashXmlTargetAnimationBackend::PlayTimeline(const std::vector<std::shared_ptr<FlashXmlImage>>& parts,
                                                  int id) {
    for (const auto& part : parts) {
        if (!part) continue;
        if (part->timelines.contains(id)) {
            // Made visible before the timeline starts, so that an action at time 0 can still hide
            // the part.
            part->visible = true;
            part->PlayTimeline(id);
        } else {
            // Stopped as well as hidden, so that the part does not go on running its previous
            // timeline out of sight.
            StopCurrentTimeline(*part);
            part->visible = false;
        }
    }
}

void FlashXmlTargetAnimationBackend::PlayRootTimeline(BaseElement& stage, int id) {
    // Unlike a part, a stage without the timeline stays visible, since its parts may still be
    // playing.
    if (stage.timelines.contains(id))
        stage.PlayTimeline(id);
    else
        StopCurrentTimeline(stage);
}

bool FlashXmlTargetAnimationBackend::IsTimelinePlaying(
    const std::vector<std::shared_ptr<FlashXmlImage>>& parts, int id) {
    for (const auto& part : parts) {
        if (!part || !part->timelines.contains(id)) continue;
        // The first part that has the timeline answers for all of them; later parts are not
        // consulted.
        return part->currentTimelineId == id && part->currentTimeline &&
               part->currentTimeline->state == Timeline::PLAYING;
    }
    return false;
}

float FlashXmlTargetAnimationBackend::ComputeTimelineDurationSeconds(
    const FlashXmlTimelineDefinition& timeline) {
    // The tracks run side by side, so the longest one decides: positions at 0.5 + 0.5 and a
    // rotation at 1.5 give 1.5 s.
    return std::max({SumTimeOffsets(timeline.Pos), SumTimeOffsets(timeline.Scale),
                     SumTimeOffsets(timeline.Rot), SumTimeOffsets(timeline.Skew),
                     SumTimeOffsets(timeline.Color), SumTimeOffsets(timeline.Action)});
}

float FlashXmlTargetAnimationBackend::SumTimeOffsets(const std::vector<FlashXmlFloat1KeyFrame>& frames) {
    return Sum(frames);
}
float FlashXmlTargetAnimationBackend::SumTimeOffsets(const std::vector<FlashXmlFloat2KeyFrame>& frames) {
    return Sum(frames);
}
float FlashXmlTargetAnimationBackend::SumTimeOffsets(const std::vector<FlashXmlFloat4KeyFrame>& frames) {
    return Sum(frames);
}
// A group counts once, however many commands it holds.
float FlashXmlTargetAnimationBackend::SumTimeOffsets(const std::vector<FlashXmlActionGroupKeyFrame>& frames) {
    return Sum(frames);
}

}  // namespace corvx
