// One animated property of a timeline: its key frames and the stepping from one key frame to the next,
// by rate (linear, ease in, ease out) or by interpolation factor, and the firing of action key frames.
#pragma once

#include <vector>

#include "core/FrameworkTypes.h"
#include "visual/KeyFrame.h"

namespace corvx {

class Timeline;

class Track : public FrameworkTypes {
public:
    static constexpr int NOT_ACTIVE = 0;
    static constexpr int ACTIVE = 1;  // inside a step

    // keyFramesCapacity entries; the first keyFramesCount are in use.
    std::vector<KeyFrame> keyFrames;
    Timeline* timeline = nullptr;  // owner
    // Working values of the current step, preallocated so that stepping allocates nothing.
    KeyFrame currentStepPerSecond;     // rate of change per second
    KeyFrame currentStepAcceleration;  // change of that rate per second (ease in and out)
    KeyFrame elementPrevState;         // the element's value when the step started
    KeyFrame currentFrom;
    KeyFrame currentTo;
    int type = TrackType::Position;
    int state = NOT_ACTIVE;
    // Times of the first and the last key frame on the timeline.
    float startTime = 0;
    float endTime = 0;
    int keyFramesCount = 0;
    int nextKeyFrame = -1;  // the key frame the current step moves to
    int keyFramesCapacity = 0;
    float keyFrameTimeLeft = 0;
    float keyFrameElapsed = 0;
    float overrun = 0;  // time carried past a key frame into the next step
    // Values are added to the element's value at the start of each step.
    bool relative = false;

    void InitWithTimelineTypeandMaxKeyFrames(Timeline* timeline, int type, int maxKeyFrames);

    // Sum of the offsets of key frames 0 through index (0 for a negative index).
    float GetFrameTime(int index) const;
    void UpdateRange();

    // Value tracks (types 0-4).
    void UpdateTrack(float delta);
    void InitKeyFrameStepFromTowithTime(const KeyFrame& from, const KeyFrame& to, float time);
    // The elapsed fraction of the step shaped by the transition and clamped to 0..1.
    float ComputeFlashInterpolationFactor(int transition) const;
    static float EvaluateFlashEaseInOut(float t);
    static float EvaluateFlashEaseMirrored(float t);
    // Sets the property to from + (to - from) x f (added to the captured state when relative).
    void ApplyInterpolatedStep(float f);

    // The action track (type 5).
    void UpdateActionTrack(float delta);
    void InitActionKeyFrameandTime(const KeyFrame& keyFrame, float time);

    // Writes the key frame's value into the element, or fires its actions for the action track.
    void SetElementFromKeyFrame(const KeyFrame& keyFrame);
    void SetKeyFrameFromElement(KeyFrame& keyFrame) const;
    void CopyTrackValue(const KeyFrame& from, KeyFrame& to) const;

private:
    // Starts the first step when the timeline's time enters the track's range (or, with a single key
    // frame, sets its value when the update's delta crosses it).
    void StartTrack(float delta);
    // Delegate notice for the key frame just reached; false when the notice stopped the track.
    bool NotifyReached(int index);
    bool CrossedBy(float delta) const;
};

}  // namespace corvx
