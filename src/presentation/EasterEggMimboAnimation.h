// The easter egg's four-second timeline in milliseconds: the dim fades in, the giant monster pops up
// with a squash-and-stretch wobble, looks left and right, then shrinks and sinks while everything fades.
#pragma once

namespace corvx {

class EasterEggMimboAnimation {
public:
    struct Pose {
        float scaleX = 0;
        float scaleY = 0;
        float eyeOffset = 0;  // art units, moves both pupils sideways
        float x = 0;          // the art's origin, design units
        float y = 0;
        float alpha = 0;  // 0..1, the strength of the dim and the monster
        bool monsterShown = false;

        bool operator==(const Pose&) const = default;
    };

    static constexpr float PopDelay = 200;      // ms of dim alone before the monster shows
    static constexpr float Length = 4000;       // ms of a whole run
    static constexpr float CancelFrom = 150;    // ms: a cancel before this is swallowed
    static constexpr float CancelUntil = 3800;  // ms: a cancel from this on is swallowed
    static constexpr float CancelFade = 200;    // ms of the cancel fade-out
    static constexpr float FullScale = 6;

    void Start();
    // Starts the cancel fade from the current pose; false (nothing changed) when not playing, already
    // fading, or outside 150 to 3800 ms.
    bool Cancel();
    // dt in seconds.
    void Update(float dt);
    void Stop();

    bool Active() const { return active; }
    bool Cancelling() const { return cancelling; }
    float Clock() const { return clock; }
    const Pose& CurrentPose() const { return pose; }

    // The pose of an uncancelled run at `clock` milliseconds.
    static Pose PoseAt(float clock);

private:
    float clock = 0;
    float cancelClock = 0;
    bool cancelling = false;
    bool active = false;
    Pose captured;
    Pose pose;
};

}  // namespace corvx
