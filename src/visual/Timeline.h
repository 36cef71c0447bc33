// A keyframed animation of one element: up to six tracks (position, scale, rotation, colour, skew,
// actions), played once, replayed or ping-ponged with an optional repeat limit, reporting reached key
// frames and its end to a delegate and a finished callback.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "core/FrameworkTypes.h"
#include "visual/ITimelineDelegate.h"
#include "visual/Track.h"

namespace corvx {

class BaseElement;

class Timeline : public FrameworkTypes {
public:
    static constexpr int STOPPED = 0;
    static constexpr int PLAYING = 1;
    static constexpr int PAUSED = 2;

    static constexpr int PLAY_ONCE = 0;
    static constexpr int REPLAY = 1;
    static constexpr int PING_PONG = 2;

    // Times closer than this count as reached.
    static constexpr float EPSILON = 1e-6f;

    // `maxKeyFrames` is the capacity of every track; key frames beyond it are refused.
    explicit Timeline(int maxKeyFrames);

    // Not owned: a delegate that is gone receives nothing.
    std::weak_ptr<ITimelineDelegate> delegate;
    // Called after the delegate's finished notice.
    std::function<void()> onFinished;
    // The animated element; set by BaseElement::AddTimelinewithID, cleared when that element lets go.
    BaseElement* element = nullptr;
    // By track type; created on the first key frame of each type.
    std::array<std::unique_ptr<Track>, TrackType::Count> tracks;
    int state = STOPPED;
    float time = 0;
    // End time of the longest track, computed when play starts.
    float length = 0;
    // Remaining repetitions; 0 or less means unlimited.
    int loopsLimit = -1;
    int maxKeyFrames = 0;
    int timelineLoopType = PLAY_ONCE;
    // Playing backwards (the return leg of a ping-pong).
    bool reverse = false;

    // Appends the key frame to the track of its type. False (and logged) when the type is not 0-5 or
    // the track is full.
    bool AddKeyFrame(const KeyFrame& keyFrame);
    // Stores the key frame at `index` of its track; the count grows to index + 1 when needed. False
    // (and logged) when the type is not 0-5 or the index is outside the capacity.
    bool SetKeyFrameAt(const KeyFrame& keyFrame, int index);

    // From stopped: restarts at time 0; from paused: resumes.
    void PlayTimeline();
    void UpdateTimeline(float delta);
    void DeactivateTracks();
    // Pauses a stopped timeline and moves its time to the key frame's; out-of-range indexes only pause.
    void JumpToTrackKeyFrame(int track, int keyFrame);

private:
    // Track of the key frame's type, created on first use; null (and logged) when it cannot take one
    // more key frame at `index`.
    Track* TrackFor(const KeyFrame& keyFrame, int index);
    void Finish();
    // Each track's start and end time and the timeline's length.
    void UpdateRanges();
};

}  // namespace corvx
