// The moments a level's tutorial prompts wait for, and the role through which the scene and the
// mechanisms tell the level's tutorials that one happened.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace corvx {

class CandyBody;

// Fired events come from the scene and the mechanisms; RocketIgnite is watched by the director itself;
// the events from Bubbled on are states the director samples on every update.
enum class TutorialEvent : int32_t {
    Start = 0,
    BubbleCapture = 1,
    BubblePop = 2,
    LanternCatch = 3,
    SockCatch = 4,
    MouseGrab = 5,
    SpiderSteal = 6,
    HandGrab = 7,
    RopeCut = 8,
    StarCollected = 9,
    CandyEaten = 10,
    PipeEnter = 11,
    SpikeHit = 12,
    ElectroHit = 13,
    GameWon = 14,
    GameLost = 15,
    RocketIgnite = 16,
    BouncerHit = 17,
    PumpFire = 18,
    SteamBurst = 19,
    DiscSpin = 20,
    TimeFreeze = 21,
    TimeUnfreeze = 22,
    GravityFlip = 23,
    Bubbled = 24,
    InLantern = 25,
    CarriedByAnt = 26,
    CarriedBySnail = 27,
    TimeFrozen = 28,
    GravityInverted = 29,
    CandyMoved = 30,
};

class TutorialEvents {
public:
    static constexpr int32_t Count = 31;
    // The first of the sampled states.
    static constexpr TutorialEvent FirstSampled = TutorialEvent::Bubbled;
    static bool IsSampled(TutorialEvent event) {
        return static_cast<int32_t>(event) >= static_cast<int32_t>(FirstSampled);
    }
    // The level file's name of the event ("start", "ropeCut", ...).
    static std::string_view Name(TutorialEvent event);
    // Exact and case-sensitive; none for any other text.
    static std::optional<TutorialEvent> FromName(std::string_view name);
};

// A mechanism that plays the level's tutorials takes this role; the scene offers every event to each
// mechanism in the role (a level without tutorial elements has none).
class ITutorialEventSink {
public:
    virtual ~ITutorialEventSink() = default;
    // `body` is the candy body the event concerns, or none.
    virtual void FireTutorialEvent(TutorialEvent event, const CandyBody* body) = 0;
};

}  // namespace corvx
