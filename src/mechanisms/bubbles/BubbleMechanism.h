// The level's bubbles in the scene step: each step the free bubbles catch a candy that comes into their
// square, bubbled candies are lifted against gravity, a tap on a bubbled candy pops its bubble, and the
// free bubbles are drawn in their layer.
#pragma once

#include <memory>
#include <vector>

#include "game/LevelMechanism.h"

namespace corvx {

class Bubble;
class CandyBody;
class MechanismContext;
class Texture2D;

class BubbleMechanism : public ILevelMechanism {
public:
    explicit BubbleMechanism(std::shared_ptr<Texture2D> bubbleTexture);

    // Appends a bubble; bubbles catch in the order they were added.
    void Add(std::shared_ptr<Bubble> bubble);
    const std::vector<std::shared_ptr<Bubble>>& Bubbles() const { return bubbles; }

    // Bubbles phase: the catch; Carriers phase: the lift.
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    // A press within the tap square of a bubbled candy pops its bubble and ends the touch there.
    MechanismTouch TouchDownBeforeGesture(MechanismContext& context, Vector world, int32_t index) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;

    // The candy's bubble picture, made on its first catch as a child of the candy's picture.
    static void ShowBubbleOn(CandyBody& body, const std::shared_ptr<Texture2D>& bubbleTexture);

private:
    void CatchCandies(MechanismContext& context, float delta);
    void LiftBubbledCandies(MechanismContext& context, float delta);
    void SpawnPopBurst(MechanismContext& context, Vector at);

    std::shared_ptr<Texture2D> texture;
    std::vector<std::shared_ptr<Bubble>> bubbles;
};

}  // namespace corvx
