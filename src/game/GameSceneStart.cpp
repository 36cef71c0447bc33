// The scene's timeline delegate (the hand intro's end, the main candy's looks, the monsters' idle
// cadence) and the tutorials' events.
#include "game/GameScene.h"
#include "game/SceneLevelStart.h"
#include "visual/Animation.h"
#include "visual/Timeline.h"

namespace corvx {

void GameScene::TimelineFinished(Timeline* timeline) {
    if (!timeline || starter.TryAdvanceQuennetHand(timeline)) return;
    if (!sceneBodies.candies.empty() && sceneBodies.candies[0] && sceneBodies.candies[0]->WholeBody &&
        sceneBodies.candies[0]->WholeBody->Visual &&
        timeline->element == sceneBodies.candies[0]->WholeBody->Visual.get())
        sceneBodies.candies[0]->RestoreLooks();
}

void GameScene::TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame&, int index) {
    // A monster's idle loop that reports to the scene keeps the same cadence as one that reports to its
    // own listener.
    monsters.IdleKeyFrame(timeline, index);
}

void GameScene::FireTutorial(TutorialEvent event, const CandyBody* body) {
    for (const auto& tutorials : mechanisms.InRole<ITutorialEventSink>())
        tutorials->FireTutorialEvent(event, body);
}

}  // namespace corvx
