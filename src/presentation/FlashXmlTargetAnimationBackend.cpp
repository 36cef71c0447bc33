// Element trees from Flash-XML definitions.
#include "presentation/FlashXmlTargetAnimationBackend.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/ResourceLookup.h"
#include "core/ParsingHelpers.h"
#include "presentation/FlashXmlImage.h"
#include "presentation/FlashXmlImporter.h"
#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

bool IsLoopId(int id, int firstLoopId, int secondLoopId) {
    return (firstLoopId >= 0 && id == firstLoopId) || (secondLoopId >= 0 && id == secondLoopId);
}

// No current timeline afterwards (state stopped, tracks deactivated, current id -1).
void StopCurrentTimeline(BaseElement& element) {
    element.HandleAction({"ACTION_STOP_TIMELINE"});
}

template <typename Frames>
float Sum(const Frames& frames) {
    float total = 0;
    for (const auto& frame : frames) total += frame.TimeOffset;
    return total;
}

}  // namespace

void FlashXmlTargetAnimationBackend::BuildParts(const FlashXmlAnimationDefinition& definition,
                                                BaseElement& parent,
                                                std::vector<std::shared_ptr<FlashXmlImage>>& parts,
                                                int firstLoopId, int secondLoopId) {
    PartNameTable names;
    const size_t first = parts.size();
    for (const FlashXmlPartDefinition& part : definition.Parts) {
        auto image = std::make_shared<FlashXmlImage>();
        image->InitWithTexture(ResourceLookup::GetTexture(part.TextureName));
        image->anchor = Anchor::TopLeft;
        image->parentAnchor = Anchor::TopLeft;
        image->visible = firstLoopId >= 0 && part.Timelines.Contains(firstLoopId);
        image->hasCustomAnchor = true;
        image->customAnchorX = part.AnchorX;
        image->customAnchorY = part.AnchorY;
        image->rotationCenterX = part.RotationCenterX;
        image->rotationCenterY = part.RotationCenterY;
        image->SetDrawQuad(part.QuadToDraw);
        parent.AddChild(image);
        parts.push_back(image);
        if (!part.Name.empty()) names[part.Name] = image;
    }
    for (size_t i = 0; i < definition.Parts.size(); ++i)
        BuildTimelines(*parts[first + i], definition.Parts[i], names, firstLoopId, secondLoopId);
}

void FlashXmlTargetAnimationBackend::BuildTimelines(FlashXmlImage& image, const FlashXmlPartDefinition& part,
                                                    const PartNameTable& names, int firstLoopId,
                                                    int secondLoopId) {
    for (const auto& [id, definition] : part.Timelines) {
        const size_t count =
            std::max({definition.Pos.size(), definition.Scale.size(), definition.Rot.size(),
                      definition.Skew.size(), definition.Color.size(), definition.Action.size()});
        if (count == 0) continue;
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
        if (image.timelines.contains(id)) continue;
        auto timeline = CreateHiddenTimeline();
        const Track* track = timeline->tracks[TrackType::Action].get();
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
    const size_t groups =
        std::min(definition.KeyFrames.size(), static_cast<size_t>(std::numeric_limits<int>::max() - 2));
    auto timeline = std::make_shared<Timeline>(static_cast<int>(groups) + 2);
    for (size_t i = 0; i < groups; ++i)
        timeline->AddKeyFrame(
            KeyFrame::MakeAction(std::make_shared<TimelineActionList>(), definition.KeyFrames[i].TimeOffset));
    return timeline;
}

std::shared_ptr<Timeline> FlashXmlTargetAnimationBackend::CreateHiddenTimeline() {
    auto timeline = std::make_shared<Timeline>(3);
    timeline->AddKeyFrame(KeyFrame::MakeSingleAction(nullptr, "ACTION_SET_VISIBLE", 0, 0, 0));
    return timeline;
}

std::shared_ptr<TimelineAction> FlashXmlTargetAnimationBackend::BuildAction(
    FlashXmlImage& image, const FlashXmlActionCommand& command, const PartNameTable& names) {
    std::shared_ptr<BaseElement> target;
    if (command.Target == "self") {
        target = image.SharedAs<BaseElement>();
    } else {
        const auto found = names.find(command.Target);
        if (found == names.end()) return nullptr;
        target = found->second;
    }
    if (command.Code == "AC_SDQ")
        return TimelineAction::CreateAction(target, "ACTION_SET_DRAWQUAD", ParseActionInt(command.Param1), 0);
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
    if (FlashXmlImporter::TryParseInt(text, whole)) return whole;
    const float value = ParsingHelpers::ParseFloatOrZero(text);
    const float rounded = std::nearbyint(value);  // the default rounding mode: halves to even
    // A number beyond the int range would be undefined to convert: it gives 0 like other bad text.
    if (!(rounded >= -2147483648.0f && rounded < 2147483648.0f)) return 0;
    return static_cast<int>(rounded);
}

float FlashXmlTargetAnimationBackend::ParseActionFloat(std::string_view text) {
    return ParsingHelpers::ParseFloatOrZero(text);
}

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
            part->visible = true;
            part->PlayTimeline(id);
        } else {
            StopCurrentTimeline(*part);
            part->visible = false;
        }
    }
}

void FlashXmlTargetAnimationBackend::PlayRootTimeline(BaseElement& stage, int id) {
    if (stage.timelines.contains(id))
        stage.PlayTimeline(id);
    else
        StopCurrentTimeline(stage);
}

bool FlashXmlTargetAnimationBackend::IsTimelinePlaying(
    const std::vector<std::shared_ptr<FlashXmlImage>>& parts, int id) {
    for (const auto& part : parts) {
        if (!part || !part->timelines.contains(id)) continue;
        return part->currentTimelineId == id && part->currentTimeline &&
               part->currentTimeline->state == Timeline::PLAYING;
    }
    return false;
}

float FlashXmlTargetAnimationBackend::ComputeTimelineDurationSeconds(
    const FlashXmlTimelineDefinition& timeline) {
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
float FlashXmlTargetAnimationBackend::SumTimeOffsets(const std::vector<FlashXmlActionGroupKeyFrame>& frames) {
    return Sum(frames);
}

}  // namespace corvx
