// The stars' part of the scene step: each star moves, a timed star runs out, and the first candy that
// touches a star collects it.
#include <algorithm>

#include "audio/SoundMgr.h"
#include "game/GameScene.h"
#include "game/Star.h"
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
        ForEachActiveCandyBody(std::nullopt, [&](const std::shared_ptr<CandyBody>& body) {
            const bool collects =
                body->Owner && body->Owner->Capabilities && body->Owner->Capabilities->CanCollectStars;
            const auto visual = std::dynamic_pointer_cast<GameObject>(body->Visual);
            if (!collects || !visual || !GameObject::ObjectsIntersect(*visual, *star)) return true;
            collector = body;
            return false;
        });
        if (!collector) continue;
        // One star per step: a second star touched in the same step is collected in the next one.
        ++starsCollected;
        // The corner counter fills the star of this number.
        if (starsCollected >= 1 && starsCollected <= static_cast<int32_t>(hudStars.size()))
            if (const auto& hud = hudStars[static_cast<size_t>(starsCollected - 1)]) hud->PlayTimeline(0);
        std::erase(stars, star);
        SoundMgr::PlaySoundTracked(StarSound(starsCollected));
        if (!timeFrozen) {
            for (const auto& target : targets) {
                if (!target || !target->backend ||
                    !target->backend->IsPlaying(TargetAnimationState::IdleLoop))
                    continue;
                target->backend->Play(TargetAnimationState::Excited);
                PlayTargetSound(*target, "monster_excited");
            }
        }
        return;
    }
}

}  // namespace corvx
