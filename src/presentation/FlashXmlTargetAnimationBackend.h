// Turning a Flash-XML definition into an element tree: one FlashXmlImage per part with its timelines,
// the root driver timelines on the element that holds the parts, and playing a timeline id on all
// parts at once. These builders keep no state; the monster backend built on them comes later.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "presentation/FlashXmlDefinition.h"

namespace corvx {

class BaseElement;
class FlashXmlImage;
class Timeline;
class TimelineAction;

class FlashXmlTargetAnimationBackend {
public:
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
