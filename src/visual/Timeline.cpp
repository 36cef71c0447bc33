// Timeline playback: starting, advancing the tracks, the three loop modes and the end notices.
#include "visual/Timeline.h"

#include <algorithm>

#include "core/Log.h"

namespace corvx {

// Plays keyframed tracks against one shared clock. Key frames pass a check that creates their
// track on first use and logs and refuses those that do not fit. Starting play computes the
// tracks' ranges and the length; each update then moves the time, runs the tracks and only
// afterwards applies the loop mode. At the end the tracks are deactivated before the delegate and
// then the callback are told.
class TimelineLog {
public:
    static constexpr LogEvent KeyFrameTrackInvalid{
        1, "KeyFrameTrackInvalid", LogLevel::Warning,
        "Key frame refused: track type {TrackType} is not one of 0 to 5"};
    static constexpr LogEvent KeyFrameOutsideCapacity{
        2, "KeyFrameOutsideCapacity", LogLevel::Warning,
        "Key frame refused: index {Index} of track {TrackType} is outside the capacity {MaxKeyFrames}"};
};

Timeline::Timeline(int maxKeyFrames) : maxKeyFrames(std::max(maxKeyFrames, 0)) {}

Track* Timeline::TrackFor(const KeyFrame& keyFrame, int index) {
    const int type = keyFrame.trackType;
    if (type < 0 || type >= TrackType::Count) {
        Log::Write(*Log::For("Visual.Timeline"), TimelineLog::KeyFrameTrackInvalid, type);
        return nullptr;
    }
    if (index < 0 || index >= maxKeyFrames) {
        Log::Write(*Log::For("Visual.Timeline"), TimelineLog::KeyFrameOutsideCapacity, index, type,
                   maxKeyFrames);
        return nullptr;
    }
    if (!tracks[type]) {
        tracks[type] = std::make_unique<Track>();
        tracks[type]->InitWithTimelineTypeandMaxKeyFrames(this, type, maxKeyFrames);
    }
    return tracks[type].get();
}

bool Timeline::AddKeyFrame(const KeyFrame& keyFrame) {
    const int type = keyFrame.trackType;
    // A type out of range must not index `tracks`; it goes on with index 0 and TrackFor refuses
    // it.
    const int index = type >= 0 && type < TrackType::Count && tracks[type] ? tracks[type]->keyFramesCount : 0;
    return SetKeyFrameAt(keyFrame, index);
}

bool Timeline::SetKeyFrameAt(const KeyFrame& keyFrame, int index) {
    Track* track = TrackFor(keyFrame, index);
    if (!track) return false;
    track->keyFrames[index] = keyFrame;
    // Storing at index 4 of an empty track makes the count 5, so slots 0 to 3 count as well.
    if (index >= track->keyFramesCount) track->keyFramesCount = index + 1;
    return true;
}

void Timeline::PlayTimeline() {
    // Resuming keeps the time, direction and ranges; the zero step runs the tracks at the current
    // time at once.
    if (state == PAUSED) {
        state = PLAYING;
        UpdateTimeline(0);
        return;
    }
    time = 0;
    reverse = false;
    // Needed before the update below: with a length still 0, a play-once timeline would finish on
    // its first step.
    UpdateRanges();
    state = PLAYING;
    UpdateTimeline(0);
}

void Timeline::UpdateRanges() {
    length = 0;
    for (auto& track : tracks) {
        if (!track) continue;
        track->UpdateRange();
        length = std::max(length, track->endTime);
    }
}

void Timeline::UpdateTimeline(float delta) {
    if (state != PLAYING) return;
    time += reverse ? -delta : delta;
    for (auto& track : tracks) {
        if (!track) continue;
        if (track->type == TrackType::Action)
            track->UpdateActionTrack(delta);
        else
            track->UpdateTrack(delta);
    }

    // The wrapped time is set before the end notices, so a notice that restarts the timeline keeps its
    // fresh start.
    bool finished = false;
    switch (timelineLoopType) {
        case PLAY_ONCE:
            finished = time >= length - EPSILON;
            break;
        case REPLAY:
            // The overshoot carries into the next run: with length 2, time 2.3 becomes 0.3. A
            // limit of 3 finishes at the third end.
            if (time >= length - EPSILON) {
                if (loopsLimit > 0) finished = --loopsLimit == 0;
                time = std::min(time - length, length);
            }
            break;
        case PING_PONG:
            // The overshoot is mirrored: with length 2, time 2.3 becomes 1.7. Repeats are counted
            // only on returning to the start, so one there-and-back trip uses up one.
            if (!reverse && time >= length - EPSILON) {
                time = std::max(length - (time - length), 0.0f);
                reverse = true;
            } else if (reverse && time <= EPSILON) {
                if (loopsLimit > 0) finished = --loopsLimit == 0;
                time = std::min(-time, length);
                reverse = false;
            }
            break;
        default:
            break;
    }
    if (finished) Finish();
}

void Timeline::Finish() {
    // Set before the notices, so a receiver that calls PlayTimeline gets a restart that nothing
    // here overwrites.
    state = STOPPED;
    DeactivateTracks();
    if (auto receiver = delegate.lock()) receiver->TimelineFinished(this);
    if (onFinished) {
        // A copy, so that the callback may replace itself.
        auto callback = onFinished;
        callback();
    }
}

void Timeline::DeactivateTracks() {
    for (auto& track : tracks)
        if (track) track->state = Track::NOT_ACTIVE;
}

void Timeline::JumpToTrackKeyFrame(int track, int keyFrame) {
    if (state == STOPPED) {
        state = PAUSED;
        // A timeline that never played has no ranges yet; without them resuming would end at once.
        UpdateRanges();
    }
    if (track < 0 || track >= TrackType::Count || !tracks[track]) return;
    if (keyFrame < 0 || keyFrame >= tracks[track]->keyFramesCount) return;
    // Only the time moves; a paused timeline's tracks follow when PlayTimeline resumes it.
    time = tracks[track]->GetFrameTime(keyFrame);
}

}  // namespace corvx
