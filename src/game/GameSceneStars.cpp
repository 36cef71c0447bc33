// The stars' part of the scene step: each star moves, a timed star runs out, and the first candy that
// touches a star collects it (the candy flashes, the star bursts, the corner star fills, the presence
// hears of it).
#include <algorithm>

#include "audio/SoundMgr.h"
#include "game/GameScene.h"
#include "game/Star.h"
#include "platform/IRichPresence.h"
#include "platform/PlatformServices.h"
#include "visual/Animation.h"
#include "visual/AnimationsPool.h"
#include "visual/Timeline.h"

namespace corvx {

namespace {

const char* StarSound(int32_t collected) {
    switch (collected) {
        case 2:
            return "star_2";
        case 3:
            return "star_3";
        default:
            return "star_1";
    }
}

constexpr const char* StarBurstTexture = "obj_star_disappear";
constexpr int StarBurstFrames = 13;
constexpr float StarBurstFrameSeconds = 0.05f;
// The candy highlight's second timeline: the flash of a collected star.
constexpr int CandyStarBlinkTimeline = 1;

// The burst a collected star leaves at its place, in the effects pool until it has played.
void ShowStarBurst(const LevelTextureSource& textures, const std::shared_ptr<AnimationsPool>& effectsPool,
                   const BaseElement& star) {
    const std::shared_ptr<Texture2D> texture = textures ? textures(StarBurstTexture) : nullptr;
    if (!texture || !effectsPool) return;
    auto burst = std::make_shared<Animation>();
    burst->InitWithTexture(texture);
    burst->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(
        0, StarBurstFrameSeconds, Timeline::PLAY_ONCE, StarBurstFrames, 0, StarBurstFrames - 1);
    burst->anchor = Anchor::Center;
    burst->x = star.x;
    burst->y = star.y;
    // The pool drops the burst when its timeline ends.
    if (const auto it = burst->timelines.find(0); it != burst->timelines.end() && it->second)
        it->second->delegate = effectsPool;
    effectsPool->AddChild(burst);
    burst->PlayTimeline(0);
}

}  // namespace

void GameScene::StepStars(float delta) {
    // A copy: a collected or expired star leaves the list, and the pass ends right after.
    const std::vector<std::shared_ptr<Star>> walking = stars;
    for (const auto& star : walking) {
        if (!star) continue;
        star->Update(delta);
        if (star->Expired()) {
            // The pool drops the star once its fade (timeline 1) ends.
            std::erase(stars, star);
            if (effectsPool) {
                if (const auto fade = star->timelines.find(Star::ExpiryTimeline);
                    fade != star->timelines.end())
                    fade->second->delegate = effectsPool;
                effectsPool->AddChild(star);
            }
            star->PlayExpiry();
            return;
        }
        if (!star->CanBeCollected()) continue;
        std::shared_ptr<CandyBody> collector;
        sceneBodies.ForEachActiveBody(std::nullopt, [&](const std::shared_ptr<CandyBody>& body) {
            const bool collects =
                body->Owner && body->Owner->Capabilities && body->Owner->Capabilities->CanCollectStars;
            const auto visual = std::dynamic_pointer_cast<GameObject>(body->Visual);
            if (!collects || !visual || !GameObject::ObjectsIntersect(*visual, *star)) return true;
            collector = body;
            return false;
        });
        if (!collector) continue;
        // One star per step: a second star touched in the same step is collected in the next one.
        if (collector->Highlight) collector->Highlight->PlayTimeline(CandyStarBlinkTimeline);
        FireTutorial(TutorialEvent::StarCollected, collector.get());
        ++level.starsCollected;
        if (PlatformServices::RichPresence)
            PlatformServices::RichPresence->SetLevelPresence(levelStart.pack, levelStart.level,
                                                             level.starsCollected, false, level.name,
                                                             std::nullopt, std::nullopt);
        // The corner counter fills the star of this number.
        hud.FillHudStar(level.starsCollected);
        ShowStarBurst(textures, effectsPool, *star);
        std::erase(stars, star);
        SoundMgr::PlaySoundTracked(StarSound(level.starsCollected));
        if (!timeFrozen) {
            for (const auto& target : targets) {
                if (!target || !target->backend ||
                    !target->backend->IsPlaying(TargetAnimationState::IdleLoop))
                    continue;
                target->backend->Play(TargetAnimationState::Excited);
                SceneMonsters::PlaySound(*target, "monster_excited");
            }
        }
        return;
    }
}

}  // namespace corvx
