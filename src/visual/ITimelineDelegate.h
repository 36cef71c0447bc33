// Receiver of a timeline's reached-key-frame and finished notices.
#pragma once

namespace corvx {

class Timeline;
struct KeyFrame;

class ITimelineDelegate {
public:
    virtual ~ITimelineDelegate() = default;
    // `index` is the key frame's index in its track.
    virtual void TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame& keyFrame,
                                                  int index) = 0;
    virtual void TimelineFinished(Timeline* timeline) = 0;
};

}  // namespace corvx
