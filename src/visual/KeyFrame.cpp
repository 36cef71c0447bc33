// Key frame makers and timeline action creation.
#include "visual/KeyFrame.h"

#include <cmath>
#include <limits>

namespace corvx {

namespace {

// Nearest integer with halves to even; values outside the int range saturate and NaN gives 0.
int RoundHalfToEven(float value) {
    // Tested first because NaN fails both range comparisons below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(value)) return 0;
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. The work is done in double
    // because the largest int, 2147483647, has no exact float.
    double rounded = std::nearbyint(static_cast<double>(value));
    // The limits are applied before the cast, since converting an out-of-range value to int is
    // undefined behaviour.
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

std::shared_ptr<TimelineAction> MakeTimelineAction(const std::shared_ptr<BaseElement>& target,
                                                   const std::string& name, ActionData data) {
    auto action = std::make_shared<TimelineAction>();
    action->actionTarget = target;
    action->data = std::move(data);
    // Set after the data is moved in, so the name given here replaces whatever name the data
    // carried; both CreateAction overloads pass an empty one.
    action->data.actionName = name;
    return action;
}

// Fills the fields common to every track type. The value records keep their defaults and each
// maker then writes its own, so frames of the same kind compare equal when their arguments match.
KeyFrame Make(int trackType, int transition, float time) {
    KeyFrame frame;
    frame.trackType = trackType;
    frame.transitionType = transition;
    frame.timeOffset = time;
    return frame;
}

}  // namespace

std::shared_ptr<TimelineAction> TimelineAction::CreateAction(const std::shared_ptr<BaseElement>& target,
                                                             const std::string& name, int param,
                                                             int subParam) {
    return MakeTimelineAction(target, name,
                              {{}, param, subParam, static_cast<float>(param), static_cast<float>(subParam)});
}

std::shared_ptr<TimelineAction> TimelineAction::CreateAction(const std::shared_ptr<BaseElement>& target,
                                                             const std::string& name, float param,
                                                             float subParam) {
    // A param of 2.5 is stored as 2.5 in the float field and as 2 in the integer field.
    return MakeTimelineAction(target, name,
                              {{}, RoundHalfToEven(param), RoundHalfToEven(subParam), param, subParam});
}

KeyFrame KeyFrame::MakePos(int transition, float x, float y, float time) {
    KeyFrame frame = Make(TrackType::Position, transition, time);
    frame.value.pos = {x, y};
    return frame;
}

KeyFrame KeyFrame::MakeScale(int transition, float scaleX, float scaleY, float time) {
    KeyFrame frame = Make(TrackType::Scale, transition, time);
    frame.value.scale = {scaleX, scaleY};
    return frame;
}

KeyFrame KeyFrame::MakeRotation(int transition, float angle, float time) {
    KeyFrame frame = Make(TrackType::Rotation, transition, time);
    frame.value.rotation = {angle};
    return frame;
}

KeyFrame KeyFrame::MakeSkew(int transition, float skewX, float skewY, float time) {
    KeyFrame frame = Make(TrackType::Skew, transition, time);
    frame.value.skew = {skewX, skewY};
    return frame;
}

KeyFrame KeyFrame::MakeColor(int transition, RGBAColor color, float time) {
    KeyFrame frame = Make(TrackType::Color, transition, time);
    frame.value.color = {color};
    return frame;
}

// Frames compare their action lists by pointer: two frames are equal when they share one list, not
// when separate lists hold the same actions.
KeyFrame KeyFrame::MakeAction(std::shared_ptr<TimelineActionList> actions, float time) {
    KeyFrame frame = Make(TrackType::Action, Transition::Linear, time);
    frame.value.action.actionSet = std::move(actions);
    return frame;
}

KeyFrame KeyFrame::MakeSingleAction(const std::shared_ptr<BaseElement>& target, const std::string& name,
                                    int param, int subParam, float time) {
    // A new list for every call, so two calls with the same arguments give frames that compare
    // unequal.
    auto actions = std::make_shared<TimelineActionList>();
    actions->push_back(TimelineAction::CreateAction(target, name, param, subParam));
    return MakeAction(std::move(actions), time);
}

}  // namespace corvx
