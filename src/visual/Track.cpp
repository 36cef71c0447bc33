// Track stepping: the value tracks' rate and interpolated steps and the action track's firing.
#include "visual/Track.h"

#include <algorithm>
#include <type_traits>

#include "visual/BaseElement.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

// Advances a track through its key frames, for value tracks in UpdateTrack and for the action
// track in UpdateActionTrack. An idle track starts once the timeline's time reaches its range; an
// active one counts keyFrameTimeLeft down, notifies the delegate at the key frame and sets up the
// next step. Time left over travels through overrun, so a long update can run through several key
// frames. Property values move as Components, which keeps the arithmetic free of the track type.
// InitWithTimelineTypeandMaxKeyFrames has to come first, and UpdateRange after key frames change,
// because starting depends on startTime and endTime.
constexpr float kEpsilon = Timeline::EPSILON;

// A value record as up to four floats, so that the stepping is written once for every track type.
struct Components {
    float v[4] = {0, 0, 0, 0};
    // Stays 0 for a type without float fields, which turns the loops over the components into
    // no-ops.
    int count = 0;
};

// The addresses of a track type's components, in a key frame's value or in an element; `Float` is
// const float when read through a const object.
template <typename Float>
struct Fields {
    Float* p[4] = {nullptr, nullptr, nullptr, nullptr};
    int count = 0;
};

// Constness follows the record: Store accepts only Fields<float>, so addresses taken from a const
// value can be loaded but not written.
template <typename Value, typename Float = std::conditional_t<std::is_const_v<Value>, const float, float>>
Fields<Float> ValueFields(int type, Value& value) {
    switch (type) {
        case TrackType::Position:
            return {{&value.pos.x, &value.pos.y}, 2};
        case TrackType::Scale:
            return {{&value.scale.scaleX, &value.scale.scaleY}, 2};
        case TrackType::Rotation:
            return {{&value.rotation.angle}, 1};
        case TrackType::Color:
            return {{&value.color.rgba.r, &value.color.rgba.g, &value.color.rgba.b, &value.color.rgba.a}, 4};
        case TrackType::Skew:
            return {{&value.skew.x, &value.skew.y}, 2};
        // The action type ends up here, so Read gives no components and Write changes nothing for
        // it.
        default:
            return {};
    }
}

// The order of the addresses must match ValueFields, because components are paired by index: v[0]
// is scaleX on both sides.
template <typename Element, typename Float = std::conditional_t<std::is_const_v<Element>, const float, float>>
Fields<Float> ElementFields(int type, Element& e) {
    switch (type) {
        case TrackType::Position:
            return {{&e.x, &e.y}, 2};
        case TrackType::Scale:
            return {{&e.scaleX, &e.scaleY}, 2};
        case TrackType::Rotation:
            return {{&e.rotation}, 1};
        case TrackType::Color:
            return {{&e.color.r, &e.color.g, &e.color.b, &e.color.a}, 4};
        case TrackType::Skew:
            return {{&e.skewX, &e.skewY}, 2};
        default:
            return {};
    }
}

template <typename Float>
Components Load(const Fields<Float>& fields) {
    Components c;
    c.count = fields.count;
    for (int i = 0; i < fields.count; ++i) c.v[i] = *fields.p[i];
    return c;
}

// Loops by the destination's count, so c should have been loaded for the same track type.
void Store(const Fields<float>& fields, const Components& c) {
    for (int i = 0; i < fields.count; ++i) *fields.p[i] = c.v[i];
}

Components Read(int type, const KeyFrameValue& value) {
    return Load(ValueFields(type, value));
}

void Write(int type, KeyFrameValue& value, const Components& c) {
    Store(ValueFields(type, value), c);
}

Components ReadElement(int type, const BaseElement& e) {
    return Load(ElementFields(type, e));
}

void WriteElement(int type, BaseElement& e, const Components& c) {
    Store(ElementFields(type, e), c);
}

void FireActions(const KeyFrame& keyFrame) {
    const auto& actions = keyFrame.value.action.actionSet;
    if (!actions) return;
    // By index: an action may append to the list it is in.
    for (std::size_t i = 0; i < actions->size(); ++i) {
        // The shared pointer keeps the action alive while its handler runs, even if the handler
        // changes the list.
        std::shared_ptr<TimelineAction> action = (*actions)[i];
        if (!action) continue;
        if (auto target = action->actionTarget.lock()) target->HandleAction(action->data);
    }
}

// These kinds add a change to the element's present value on each update, while the interpolated
// kinds overwrite it from the step's end points.
bool IsRateKind(int transition) {
    return transition == Transition::Linear || transition == Transition::EaseIn ||
           transition == Transition::EaseOut;
}

// Relies on the interpolated transitions being numbered without a gap from FlashLinear to Jump; a
// new one must fall inside that range.
bool IsInterpolatedKind(int transition) {
    return transition >= Transition::FlashLinear && transition <= Transition::Jump;
}

}  // namespace

void Track::InitWithTimelineTypeandMaxKeyFrames(Timeline* owner, int trackType, int maxKeyFrames) {
    timeline = owner;
    type = trackType;
    keyFramesCapacity = std::max(maxKeyFrames, 0);
    keyFrames.assign(static_cast<std::size_t>(keyFramesCapacity), KeyFrame{});
    keyFramesCount = 0;
    nextKeyFrame = -1;
    state = NOT_ACTIVE;
    relative = false;
    for (KeyFrame* working :
         {&currentStepPerSecond, &currentStepAcceleration, &elementPrevState, &currentFrom, &currentTo}) {
        *working = KeyFrame{};
        working->trackType = trackType;
    }
    if (trackType == TrackType::Action)
        elementPrevState.value.action.actionSet = std::make_shared<TimelineActionList>();
}

// Each offset counts from the previous key frame, so offsets 1, 2 and 3 put index 2 at time 6. An
// index past the last key frame is clamped to it.
float Track::GetFrameTime(int index) const {
    const int last = std::min(index, keyFramesCount - 1);
    float total = 0;
    for (int i = 0; i <= last; ++i) total += keyFrames[i].timeOffset;
    return total;
}

// The first offset acts as a start delay: offsets 1, 2 and 3 give the range 1 to 6. Without key
// frames both ends become 0.
void Track::UpdateRange() {
    startTime = keyFramesCount > 0 ? keyFrames[0].timeOffset : 0;
    endTime = GetFrameTime(keyFramesCount - 1);
}

// Takes the timeline's time as already moved by delta and tests whether the interval just covered
// touches the track's range. Going forward to 1.05 with delta 0.1 covers 0.95 to 1.05 and so
// crosses a key frame at 1; in reverse the interval lies above the current time.
bool Track::CrossedBy(float delta) const {
    const float time = timeline->time;
    if (timeline->reverse) return time + delta >= startTime && time <= endTime;
    return time - delta <= endTime && time >= startTime;
}

bool Track::NotifyReached(int index) {
    if (auto receiver = timeline->delegate.lock()) {
        receiver->TimelinereachedKeyFramewithIndex(timeline, keyFrames[index], index);
        // The notice may have stopped the timeline; carrying on would restart the track from inside.
        return state == ACTIVE;
    }
    return true;
}

void Track::StartTrack(float delta) {
    if (keyFramesCount <= 0) return;
    if (keyFramesCount == 1) {
        // A single key frame has no step to run: its value is set when the time crosses it.
        if (CrossedBy(delta)) {
            // The element's value is captured first because a relative track adds it to the key
            // frame's value in the next call.
            SetKeyFrameFromElement(elementPrevState);
            SetElementFromKeyFrame(keyFrames[0]);
        }
        return;
    }
    const float time = timeline->time;
    if (time < startTime || time > endTime) return;
    // Must be set before the step is initialised, which runs the overrun only on an active track.
    state = ACTIVE;
    if (!timeline->reverse) {
        // The time already spent inside the range: with startTime 1 and time 1.05, the first step
        // begins 0.05 in.
        overrun = time - startTime;
        nextKeyFrame = 1;
        InitKeyFrameStepFromTowithTime(keyFrames[0], keyFrames[1], keyFrames[1].timeOffset);
    } else {
        const int last = keyFramesCount - 1;
        overrun = endTime - time;
        nextKeyFrame = last - 1;
        // The gap between two key frames is stored on the later one, so going backwards the step
        // lasts as long as the offset of the key frame being left.
        InitKeyFrameStepFromTowithTime(keyFrames[last], keyFrames[last - 1], keyFrames[last].timeOffset);
    }
}

void Track::UpdateTrack(float delta) {
    if (state != ACTIVE) {
        StartTrack(delta);
        return;
    }
    if (nextKeyFrame < 0 || nextKeyFrame >= keyFramesCount) {
        state = NOT_ACTIVE;
        return;
    }
    keyFrameElapsed += delta;
    keyFrameTimeLeft -= delta;

    BaseElement* element = timeline->element;
    // The transition belongs to the key frame being approached, in either direction.
    const int transition = keyFrames[nextKeyFrame].transitionType;
    if (element && IsRateKind(transition)) {
        Components value = ReadElement(type, *element);
        Components rate = Read(type, currentStepPerSecond.value);
        if (transition == Transition::Linear) {
            for (int i = 0; i < value.count; ++i) value.v[i] += rate.v[i] * delta;
        } else {
            const Components acceleration = Read(type, currentStepAcceleration.value);
            for (int i = 0; i < value.count; ++i) {
                const float change = acceleration.v[i] * delta;
                // Uses the rate halfway through the update, which is exact under constant
                // acceleration whatever the size of delta.
                value.v[i] += (rate.v[i] + change / 2) * delta;
                rate.v[i] += change;
            }
            Write(type, currentStepPerSecond.value, rate);
        }
        WriteElement(type, *element, value);
    } else if (IsInterpolatedKind(transition)) {
        ApplyInterpolatedStep(ComputeFlashInterpolationFactor(transition));
    }

    // The tolerance keeps a rounding residue from costing one more update.
    if (keyFrameTimeLeft > kEpsilon) return;
    const int reached = nextKeyFrame;
    if (!NotifyReached(reached)) return;
    // With -0.02 left, 0.02 is carried on. A tiny positive remainder makes this negative, and the
    // next step then ignores it.
    overrun = -keyFrameTimeLeft;
    if (reached == keyFramesCount - 1 || reached == 0) {
        // Writing the key frame's value at the end of the track removes rounding error gathered by
        // the rate steps.
        SetElementFromKeyFrame(keyFrames[reached]);
        state = NOT_ACTIVE;
    } else if (!timeline->reverse) {
        nextKeyFrame = reached + 1;
        InitKeyFrameStepFromTowithTime(keyFrames[reached], keyFrames[nextKeyFrame],
                                       keyFrames[nextKeyFrame].timeOffset);
    } else {
        nextKeyFrame = reached - 1;
        InitKeyFrameStepFromTowithTime(keyFrames[reached], keyFrames[nextKeyFrame],
                                       keyFrames[reached].timeOffset);
    }
}

// Prepares the step's end points and rates, then at once spends any overrun through UpdateTrack.
// That call may reach the next key frame and come back here, one key frame further each time.
void Track::InitKeyFrameStepFromTowithTime(const KeyFrame& from, const KeyFrame& to, float time) {
    keyFrameTimeLeft = time;
    keyFrameElapsed = 0;
    // Has to precede the write of the starting value, or a relative track would take its own
    // offset as part of the base.
    SetKeyFrameFromElement(elementPrevState);
    CopyTrackValue(from, currentFrom);
    CopyTrackValue(to, currentTo);
    SetElementFromKeyFrame(currentFrom);

    // Keeps a step of zero length from dividing by zero; keyFrameTimeLeft still holds the real
    // time.
    const float duration = time > kEpsilon ? time : kEpsilon;
    const Components a = Read(type, currentFrom.value);
    const Components b = Read(type, currentTo.value);
    Components rate, acceleration;
    rate.count = acceleration.count = a.count;
    for (int i = 0; i < a.count; ++i) {
        rate.v[i] = (b.v[i] - a.v[i]) / duration;
        if (to.transitionType == Transition::EaseIn || to.transitionType == Transition::EaseOut) {
            // Easing runs between rate zero and twice the average, so the distance covered stays
            // the same. From 0 to 10 in 2 seconds the average is 5, the peak 10 and the
            // acceleration 5: ease in covers 2.5 in the first second and 7.5 in the second.
            rate.v[i] *= 2;
            acceleration.v[i] = rate.v[i] / duration;
            if (to.transitionType == Transition::EaseIn)
                rate.v[i] = 0;
            else
                acceleration.v[i] = -acceleration.v[i];
        }
    }
    Write(type, currentStepPerSecond.value, rate);
    Write(type, currentStepAcceleration.value, acceleration);

    if (overrun > 0 && state == ACTIVE) UpdateTrack(overrun);
    overrun = 0;
}

float Track::ComputeFlashInterpolationFactor(int transition) const {
    // The step's length is rebuilt from elapsed and remaining time. When the step overshoots, the
    // remainder counts as 0 and the fraction becomes exactly 1.
    const float total = keyFrameElapsed + std::max(keyFrameTimeLeft, 0.0f);
    const float t = total > kEpsilon ? keyFrameElapsed / total : 1.0f;
    float f = t;
    switch (transition) {
        case Transition::QuadIn:
            f = t * t;
            break;
        case Transition::QuadOut:
            f = 1 - (1 - t) * (1 - t);
            break;
        case Transition::QuadInOut:
            f = EvaluateFlashEaseInOut(t);
            break;
        case Transition::QuadOutIn:
            f = EvaluateFlashEaseMirrored(t);
            break;
        case Transition::Hold:
            // The starting value stays until the key frame is reached; the step set up there, or
            // the end of the track, then writes the new one.
            f = 0;
            break;
        case Transition::Jump:
            f = 1;
            break;
        default:
            break;
    }
    if (!(f >= 0)) return 0;  // also catches NaN
    return std::min(f, 1.0f);
}

// Two parabolas joined at the middle, slow at both ends: 0.25 gives 0.125 and 0.75 gives 0.875.
float Track::EvaluateFlashEaseInOut(float t) {
    const float u = 2 * t;
    if (u < 1) return 0.5f * u * u;
    return 1 - 0.5f * (u - 2) * (u - 2);
}

// The opposite shape, fast at both ends and slow in the middle: 0.25 gives 0.375 and 0.75 gives
// 0.625.
float Track::EvaluateFlashEaseMirrored(float t) {
    const float u = 2 * t;
    const float v = (u - 1) * (u - 1);
    return u < 1 ? 0.5f * (1 - v) : 0.5f * (1 + v);
}

// Works from the captured end points rather than the element's present value, so errors don't add
// up. From 10 to 20 with f 0.25 gives 12.5, or 112.5 on a relative track whose base is 100.
void Track::ApplyInterpolatedStep(float f) {
    BaseElement* element = timeline->element;
    if (!element) return;
    const Components a = Read(type, currentFrom.value);
    const Components b = Read(type, currentTo.value);
    const Components base = Read(type, elementPrevState.value);
    Components result;
    result.count = a.count;
    for (int i = 0; i < a.count; ++i) {
        result.v[i] = a.v[i] + (b.v[i] - a.v[i]) * f;
        if (relative) result.v[i] += base.v[i];
    }
    WriteElement(type, *element, result);
}

void Track::UpdateActionTrack(float delta) {
    if (state != ACTIVE) {
        // Testing the interval rather than the current time lets a short track fire even when one
        // update jumps over its whole range.
        if (keyFramesCount <= 0 || !CrossedBy(delta)) return;
        if (keyFramesCount == 1) {
            // The track stays inactive here, so InitActionKeyFrameandTime fires the actions and
            // runs no further step.
            InitActionKeyFrameandTime(keyFrames[0], 0);
            return;
        }
        state = ACTIVE;
        const float time = timeline->time;
        if (!timeline->reverse) {
            overrun = time - startTime;
            nextKeyFrame = 1;
            InitActionKeyFrameandTime(keyFrames[0], keyFrames[1].timeOffset);
        } else {
            const int last = keyFramesCount - 1;
            overrun = endTime - time;
            nextKeyFrame = last - 1;
            InitActionKeyFrameandTime(keyFrames[last], keyFrames[last].timeOffset);
        }
        return;
    }
    if (nextKeyFrame < 0 || nextKeyFrame >= keyFramesCount) {
        state = NOT_ACTIVE;
        return;
    }
    keyFrameTimeLeft -= delta;
    if (keyFrameTimeLeft > kEpsilon) return;
    const int reached = nextKeyFrame;
    if (!NotifyReached(reached)) return;
    overrun = -keyFrameTimeLeft;
    if (reached == keyFramesCount - 1 || reached == 0) {
        // Cleared before the actions fire, so a state that an action sets on this track is not
        // overwritten afterwards.
        state = NOT_ACTIVE;
        SetElementFromKeyFrame(keyFrames[reached]);
    } else if (!timeline->reverse) {
        nextKeyFrame = reached + 1;
        InitActionKeyFrameandTime(keyFrames[reached], keyFrames[nextKeyFrame].timeOffset);
    } else {
        nextKeyFrame = reached - 1;
        InitActionKeyFrameandTime(keyFrames[reached], keyFrames[reached].timeOffset);
    }
}

void Track::InitActionKeyFrameandTime(const KeyFrame& keyFrame, float time) {
    keyFrameTimeLeft = time;
    SetElementFromKeyFrame(keyFrame);
    // An action that stopped the timeline has deactivated the track: the carried time is dropped
    // rather than starting the track over from inside its own step.
    if (overrun > 0 && state == ACTIVE) UpdateActionTrack(overrun);
    overrun = 0;
}

void Track::SetElementFromKeyFrame(const KeyFrame& keyFrame) {
    if (type == TrackType::Action) {
        FireActions(keyFrame);
        return;
    }
    BaseElement* element = timeline->element;
    if (!element) return;
    Components value = Read(type, keyFrame.value);
    if (relative) {
        const Components base = Read(type, elementPrevState.value);
        for (int i = 0; i < value.count; ++i) value.v[i] += base.v[i];
    }
    WriteElement(type, *element, value);
}

// Without an element the key frame keeps the value it had.
void Track::SetKeyFrameFromElement(KeyFrame& keyFrame) const {
    if (BaseElement* element = timeline->element) Write(type, keyFrame.value, ReadElement(type, *element));
}

// Value tracks copy their floats, while the action track's copy shares the action list with its
// source.
void Track::CopyTrackValue(const KeyFrame& from, KeyFrame& to) const {
    if (type == TrackType::Action)
        to.value.action = from.value.action;
    else
        Write(type, to.value, Read(type, from.value));
}

}  // namespace corvx
