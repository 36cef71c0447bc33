// A monster skin drawn from a Flash-XML animation: its parts under a stage that can play slowly, one
// timeline per monster state with the skin's follow-ups, the idle loop's progress told to the owner
// about once a second, the sleep overlay of night levels and the pirate's rising bubbles. The static
// builders that turn any Flash-XML definition into parts with timelines live here too.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ValueTypes.h"
#include "presentation/FlashXmlDefinition.h"
#include "presentation/ITargetAnimationBackend.h"
#include "presentation/MimboSkinDefinition.h"
#include "visual/ITimelineDelegate.h"

namespace corvx {

class BaseElement;
class FlashXmlImage;
class FlashXmlStageRoot;
class Timeline;
class TimelineAction;

class FlashXmlTargetAnimationBackend final
    : public ITargetAnimationBackend,
      public ITimelineDelegate,
      public std::enable_shared_from_this<FlashXmlTargetAnimationBackend> {
public:
    // Turns the idle loop's progress into notices: one per second of real playing time.
    class FlashXmlIdleCadenceClock {
    public:
        float Accumulator = 0;
        float LastTime = 0;
        bool Started = false;

        // Notices due now, given the timeline's time and duration and its playback rate.
        int Advance(float time, float duration, float playbackRate);
        void Reset() { *this = {}; }
    };

    struct PirateBubbleOverlayInstance {
        std::shared_ptr<FlashXmlStageRoot> Stage;
        std::vector<std::shared_ptr<FlashXmlImage>> PartImages;
    };

    static constexpr float StageScale = 1.73f;
    static constexpr float StageAnchor = 3.468208f;
    static constexpr float SlowPlaybackRate = 0.6f;
    static constexpr float FrameSeconds = 1.0f / 30.0f;
    static constexpr float FirstBubbleDelay = 0.932203f;
    static constexpr const char* StageTexture = "char_animations_smooth";
    static constexpr const char* SleepOverlayFile = "fx_sleep.xml";
    static constexpr const char* BubbleFile = "fx_bubbles.xml";
    static constexpr const char* PirateSkinId = "MIMBO_PIRATE";

    // Parses the skin's file, "fx_sleep.xml" and (for the pirate) "fx_bubbles.xml"; the importer's
    // exceptions reach the caller.
    explicit FlashXmlTargetAnimationBackend(MimboSkinDefinition skin);
    ~FlashXmlTargetAnimationBackend() override;

    // A stage for a definition: the invisible "char_animations_smooth" quad 0 at scale 1.73.
    static std::shared_ptr<FlashXmlStageRoot> CreateStageRoot(const FlashXmlAnimationDefinition& definition);

    const MimboSkinDefinition* SkinDefinition() const override { return &Skin; }
    void Initialize(const std::shared_ptr<ITimelineDelegate>& owner) override;
    void Play(TargetAnimationState state) override { Play(state, true); }
    // `skipTrimmedFrames` false lets the idle-to-sleep timeline play from its start (falling asleep
    // after eating).
    void Play(TargetAnimationState state, bool skipTrimmedFrames);
    void PlayRandomIdleVariant(const RandomRange& randomRange) override;
    bool IsPlaying(TargetAnimationState state) const override;
    float GetSleepPulseDelaySeconds() const override;
    void SetSleepOverlayVisible(bool visible) override;
    void DrawSleepOverlays() override;
    std::shared_ptr<BaseElement> Element() const override;

    void PlayTimelineById(int id);
    static float GetTimelinePlaybackRate(const MimboSkinDefinition& skin, int id);
    bool TryPlayIdleToSleepTransition(bool skipTrimmedFrames);
    float GetIdleToSleepSkipSeconds(float duration) const;
    void SeekTimeline(const std::vector<std::shared_ptr<FlashXmlImage>>& parts, int id, float seconds);
    // Shows the pose of the current timeline at `seconds` (the skin previews' fixed poses).
    void SeekCurrentTimeline(float seconds);
    float GetTimelineDurationSeconds(int id) const;
    float GetTimelineDurationSeconds(const FlashXmlImage& part, int id) const;
    std::shared_ptr<FlashXmlImage> FindFirstPartWithTimeline(int id) const;
    std::shared_ptr<FlashXmlImage> FindBestDriverPartWithTimeline(int id) const;
    void BindDriverDelegateForTimeline(int id);

    // Every update while time is not frozen.
    void UpdatePirateBubbleOverlays(float delta);
    void TriggerPirateBubbleOverlay();
    void UpdatePirateBubbleScheduleForState(TargetAnimationState state);

    void TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame& keyFrame, int index) override;
    void TimelineFinished(Timeline* timeline) override;

    std::vector<std::shared_ptr<FlashXmlImage>> PartImages;
    std::vector<std::shared_ptr<FlashXmlImage>> SleepPartImages;
    std::vector<PirateBubbleOverlayInstance> BubbleOverlays;
    std::shared_ptr<const FlashXmlAnimationDefinition> Definition;
    std::shared_ptr<const FlashXmlAnimationDefinition> BubbleDefinition;
    FlashXmlIdleCadenceClock IdleCadenceClock;
    std::shared_ptr<FlashXmlStageRoot> SleepOverlayRoot;
    std::weak_ptr<ITimelineDelegate> Owner;
    Timeline* DriverTimeline = nullptr;  // held by its element, which this backend's tree holds
    std::shared_ptr<FlashXmlStageRoot> StageRoot;
    MimboSkinDefinition Skin;
    int CurrentTimelineId = -1;
    int DriverTimelineId = -1;
    float DriverDurationSeconds = 0;
    float DriverPlaybackRate = 1;
    Vector OverlayPosition;  // the scene writes the monster's position every update
    float BubbleTimer = -1;
    bool DriverIsRoot = false;
    bool IdleOnly = true;

    // ---- Builders for any Flash-XML definition
    using PartNameTable = std::map<std::string, std::shared_ptr<FlashXmlImage>, std::less<>>;

    // Order of use: ParseFile, create the element that holds the parts, BuildParts, then (for the root
    // timelines) BuildRootTimelines on that element, then PlayTimeline / PlayRootTimeline.
    // Loop ids below 0 mean none. `parts` must be a fresh list for every build.
    static void BuildParts(const FlashXmlAnimationDefinition& definition, BaseElement& parent,
                           std::vector<std::shared_ptr<FlashXmlImage>>& parts, int firstLoopId,
                           int secondLoopId);
    static void BuildTimelines(FlashXmlImage& image, const FlashXmlPartDefinition& part,
                               const PartNameTable& names, int firstLoopId, int secondLoopId);
    static void BuildRootTimelines(const FlashXmlAnimationDefinition& definition, BaseElement& stage,
                                   int firstLoopId, int secondLoopId);
    // Measures time only: one empty action key frame per group.
    static std::shared_ptr<Timeline> CreateRootDriverTimeline(
        const FlashXmlRootTimelineDefinition& definition);
    // One action at time 0 that hides its target; the caller points the action at the part.
    static std::shared_ptr<Timeline> CreateHiddenTimeline();
    // Null for an unknown code or target.
    static std::shared_ptr<TimelineAction> BuildAction(FlashXmlImage& image,
                                                       const FlashXmlActionCommand& command,
                                                       const PartNameTable& names);
    static int ParseActionInt(std::string_view text);
    static float ParseActionFloat(std::string_view text);
    static int MapTransition(int fileTransition);

    static void PlayTimeline(const std::vector<std::shared_ptr<FlashXmlImage>>& parts, int id);
    static void PlayRootTimeline(BaseElement& stage, int id);
    static bool IsTimelinePlaying(const std::vector<std::shared_ptr<FlashXmlImage>>& parts, int id);

    static float ComputeTimelineDurationSeconds(const FlashXmlTimelineDefinition& timeline);
    static float SumTimeOffsets(const std::vector<FlashXmlFloat1KeyFrame>& frames);
    static float SumTimeOffsets(const std::vector<FlashXmlFloat2KeyFrame>& frames);
    static float SumTimeOffsets(const std::vector<FlashXmlFloat4KeyFrame>& frames);
    static float SumTimeOffsets(const std::vector<FlashXmlActionGroupKeyFrame>& frames);
};

}  // namespace corvx
