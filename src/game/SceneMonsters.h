// The level's monsters as the scene plays them: where the main monster is, its animations between the
// states the scene plays (the idle cadence heard from each monster's idle loop, the classic monster's
// hat and "Z"s and a skin's overlays kept at the monster every step, the overlays drawn above the
// monsters, the vantrel theme's tap idle), and the greeting with the two monsters' chat. The scene owns
// one, bound to its monster list and its delayed calls; the monsters themselves are loaded by the
// scene's "target" loader.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "core/ValueTypes.h"

namespace corvx {

class DelayedDispatcher;
class GameObject;
class ITargetAnimationBackend;
class ITimelineDelegate;
class TargetContext;
class Timeline;

class SceneMonsters {
public:
    // Both are the scene's and outlive the monsters' component.
    SceneMonsters(const std::vector<std::shared_ptr<TargetContext>>& targets,
                  const std::shared_ptr<DelayedDispatcher>& dispatcher)
        : targets(targets), dispatcher(dispatcher) {}

    // The first monster's picture; none without a monster.
    std::shared_ptr<GameObject> MainPicture() const;
    // Whether the world point lies on the first monster's drawn picture.
    bool PointOnMain(Vector world) const;
    // The easter egg belongs to the classic monster: false without a monster picture or for a monster
    // drawn by a skin.
    bool EasterEggMatches() const;

    // A key frame of a monster's idle loop: on the second key frame of an awake monster's loop, a blink
    // every third cycle and an idle variant (or a chat reaction of two monsters) every 5 to 20. A monster
    // held asleep (TargetContext::HeldAsleep) does neither.
    void IdleKeyFrame(Timeline* timeline, int index);
    // Shows or hides a monster's sleep overlays (the classic "Z"s restart their cycle when shown).
    static void SetSleepOverlay(TargetContext& target, bool visible);
    // The per-step upkeep: the classic backend's hat and "Z"s, a skin's bubbles and sleep overlay.
    void Step(float delta);
    // The overlays drawn over the monsters.
    void DrawOverlays() const;
    // A tap on the idle classic monster of the vantrel theme: half the time it plays its tap idle (true).
    bool TryPlayVantrelTapIdle();
    static constexpr float VantrelTapIdleChance = 0.5f;

    // The greeting at the first level after the menu: the main monster's, or now and then a chat of two.
    void ShowGreeting();
    // Plays a monster sound for the skin of the monster's backend.
    static void PlaySound(const TargetContext& target, std::string_view name);

    // Hears the monsters' idle loops for the scene; their timelines hold it weakly.
    std::shared_ptr<ITimelineDelegate> idleListener;
    // Makes a monster's animation backend from (targetType, asleep at the start, Christmas, winter
    // decoration, greeting, vantrel theme); the factory's classic or skin backend unless a test puts its own.
    // None, or one that raises (logged), leaves the monster a still picture.
    std::function<std::shared_ptr<ITargetAnimationBackend>(int32_t, bool, bool, bool, bool, bool)>
        createTargetBackend;
    // The first level after the menu greets: the scene's loader of the first monster reads and clears it.
    bool greetingRequested = false;

private:
    bool TryShowChatGreeting();
    bool TryStartChatReaction();
    void ShowSecondChatGreeting();

    const std::vector<std::shared_ptr<TargetContext>>& targets;
    const std::shared_ptr<DelayedDispatcher>& dispatcher;
};

}  // namespace corvx
