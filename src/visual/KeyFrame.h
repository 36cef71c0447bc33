// Key frames of timelines: the value records of the six track types, the timeline actions that action
// key frames fire, and the track type and transition kind constants.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/FrameworkTypes.h"
#include "core/ValueTypes.h"

namespace corvx {

class BaseElement;

// A key frame's track type, which is also the index of its track in the timeline.
struct TrackType {
    static constexpr int Position = 0;  // x, y
    static constexpr int Scale = 1;     // scaleX, scaleY
    static constexpr int Rotation = 2;  // degrees
    static constexpr int Color = 3;     // all four channels
    static constexpr int Skew = 4;      // skewX, skewY
    static constexpr int Action = 5;    // string actions
    static constexpr int Count = 6;
};

// How a track moves from the previous key frame to this one.
struct Transition {
    // Rate kinds: a rate times the delta is added on every update.
    static constexpr int Linear = 0;
    static constexpr int Immediate = 1;  // holds the start value and jumps at the key frame
    static constexpr int EaseIn = 2;     // starts at rest, accelerates evenly
    static constexpr int EaseOut = 3;    // starts at twice the mean rate, decelerates evenly to rest
    // Interpolated kinds: from + (to - from) x f, with f a shaping of the elapsed fraction t.
    static constexpr int FlashLinear = 4;  // f = t
    static constexpr int QuadIn = 5;       // f = t²
    static constexpr int QuadOut = 6;      // f = 1 - (1 - t)²
    static constexpr int QuadInOut = 7;
    static constexpr int QuadOutIn = 8;
    static constexpr int Hold = 9;   // f = 0
    static constexpr int Jump = 10;  // f = 1
};

struct ActionData {
    std::string actionName;
    int actionParam = 0;
    int actionSubParam = 0;
    float actionParamFloat = 0;
    float actionSubParamFloat = 0;

    bool operator==(const ActionData&) const = default;
};

// An action sent to an element when its key frame is reached. The target is not owned: an action whose
// target is gone does nothing.
class TimelineAction : public FrameworkTypes {
public:
    std::weak_ptr<BaseElement> actionTarget;
    ActionData data;

    // Also stores the floats converted exactly from the integers.
    static std::shared_ptr<TimelineAction> CreateAction(const std::shared_ptr<BaseElement>& target,
                                                        const std::string& name, int param, int subParam);
    // Also stores the integers rounded to the nearest, halves to even.
    static std::shared_ptr<TimelineAction> CreateAction(const std::shared_ptr<BaseElement>& target,
                                                        const std::string& name, float param, float subParam);
};

// Shared by reference: key frames made from one list (a repeated last animation frame) fire the same
// actions, including actions appended later.
using TimelineActionList = std::vector<std::shared_ptr<TimelineAction>>;

struct PosParams {
    float x = 0;
    float y = 0;
    bool operator==(const PosParams&) const = default;
};

struct ScaleParams {
    float scaleX = 0;
    float scaleY = 0;
    bool operator==(const ScaleParams&) const = default;
};

struct RotationParams {
    float angle = 0;  // degrees
    bool operator==(const RotationParams&) const = default;
};

struct SkewParams {
    float x = 0;  // degrees
    float y = 0;
    bool operator==(const SkewParams&) const = default;
};

struct ColorParams {
    RGBAColor rgba{0, 0, 0, 0};
    bool operator==(const ColorParams&) const = default;
};

struct ActionParams {
    std::shared_ptr<TimelineActionList> actionSet;
    bool operator==(const ActionParams&) const = default;
};

// All six records are always present; only the one of the key frame's track type is meaningful.
struct KeyFrameValue {
    PosParams pos;
    ScaleParams scale;
    RotationParams rotation;
    SkewParams skew;
    ColorParams color;
    ActionParams action;

    bool operator==(const KeyFrameValue&) const = default;
};

struct KeyFrame {
    KeyFrameValue value;
    // Seconds after the previous key frame of the same track; for the first, after the timeline's start.
    float timeOffset = 0;
    int trackType = TrackType::Position;
    int transitionType = Transition::Linear;

    static KeyFrame MakePos(int transition, float x, float y, float time);
    static KeyFrame MakeScale(int transition, float scaleX, float scaleY, float time);
    static KeyFrame MakeRotation(int transition, float angle, float time);
    static KeyFrame MakeSkew(int transition, float skewX, float skewY, float time);
    static KeyFrame MakeColor(int transition, RGBAColor color, float time);
    // Holds the list itself, not a copy.
    static KeyFrame MakeAction(std::shared_ptr<TimelineActionList> actions, float time);
    static KeyFrame MakeSingleAction(const std::shared_ptr<BaseElement>& target, const std::string& name,
                                     int param, int subParam, float time);

    bool operator==(const KeyFrame&) const = default;
};

}  // namespace corvx
