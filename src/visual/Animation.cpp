// Frame animations built as action timelines.
#include "visual/Animation.h"

#include "visual/KeyFrame.h"
#include "visual/Timeline.h"

namespace corvx {

// Builds frame animations as timelines whose key frames fire actions back at the animation itself.
// Both public overloads end in AddFrameAnimation, which makes one ACTION_SET_DRAWQUAD key frame
// for each shown quad and registers the timeline under its id. The remaining methods look that id
// up and extend the timeline found there, so the frames must be added first; with an unknown id
// they return without effect.
std::shared_ptr<Animation> Animation::Centred(const std::shared_ptr<Texture2D>& texture) {
    auto animation = std::make_shared<Animation>();
    animation->InitWithTexture(texture);
    animation->anchor = Anchor::Center;
    animation->parentAnchor = Anchor::Center;
    return animation;
}

void Animation::AddAnimationWithIDDelayLoopCountFirstLastArgumentList(int id, float delay, int loopType,
                                                                      int count, int first, int /*last*/) {
    AddFrameAnimation(id, delay, loopType, count, first, nullptr);
}

void Animation::AddAnimationWithIDDelayLoopCountFirstLastArgumentList(int id, float delay, int loopType,
                                                                      int count, int first, int /*last*/,
                                                                      const std::vector<int>& quads) {
    AddFrameAnimation(id, delay, loopType, count, first, &quads);
}

void Animation::AddFrameAnimation(int id, float delay, int loopType, int count, int first,
                                  const std::vector<int>* quads) {
    auto timeline = std::make_shared<Timeline>(count + 2);
    // SharedAs gives null until a shared_ptr holds this animation, so frames cannot be added from
    // a constructor.
    const std::shared_ptr<BaseElement> self = SharedAs<BaseElement>();
    std::shared_ptr<TimelineActionList> lastFrame;
    for (int i = 0; i < count; ++i) {
        // With first 5 and count 3 the quads are 5, 6, 7; with the list {9, 7} they are 5, 9, 7,
        // since the list starts at the second frame.
        const int quad = i == 0 ? first : quads ? quads->at(i - 1) : first + i;
        lastFrame = std::make_shared<TimelineActionList>(
            TimelineActionList{TimelineAction::CreateAction(self, "ACTION_SET_DRAWQUAD", quad, 0)});
        // The first frame has no delay, so its quad is due as soon as the timeline starts.
        timeline->AddKeyFrame(KeyFrame::MakeAction(lastFrame, i == 0 ? 0.0f : delay));
    }
    // Without this twin the last frame would be replaced by the first as soon as it is shown.
    if (loopType == Timeline::REPLAY && count >= 2)
        timeline->AddKeyFrame(KeyFrame::MakeAction(lastFrame, delay));
    timeline->timelineLoopType = loopType;
    AddTimelinewithID(timeline, id);
}

void Animation::SwitchToAnimationatEndOfAnimationDelay(int nextId, int currentId, float delay) {
    auto found = timelines.find(currentId);
    if (found == timelines.end() || !found->second) return;
    // The next id travels as the sub-parameter, where HandleAction reads it. It is looked up only
    // when the frame fires, so that animation may be registered later.
    found->second->AddKeyFrame(
        KeyFrame::MakeSingleAction(SharedAs<BaseElement>(), "ACTION_PLAY_TIMELINE", 0, nextId, delay));
}

void Animation::SetActionTargetParamSubParamAtIndexforAnimation(const std::string& actionName,
                                                                const std::shared_ptr<BaseElement>& target,
                                                                int param, int subParam, int index,
                                                                int animationId) {
    auto found = timelines.find(animationId);
    if (found == timelines.end() || !found->second) return;
    Track* track = found->second->tracks[TrackType::Action].get();
    if (!track || index < 0 || index >= track->keyFramesCount) return;
    // A reference, so that a newly made list is stored in the key frame itself.
    std::shared_ptr<TimelineActionList>& actions = track->keyFrames[index].value.action.actionSet;
    if (!actions) actions = std::make_shared<TimelineActionList>();
    actions->push_back(TimelineAction::CreateAction(target, actionName, param, subParam));
}

}  // namespace corvx
