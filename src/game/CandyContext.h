// One candy-like thing of a level (a candy, or another family's body that hangs and rides like one):
// its whole body, its lifecycle, what it may do, and the numbers by which ropes and other objects find
// it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/CandyBody.h"
#include "game/CandyCapabilities.h"
#include "game/CandyFlight.h"
#include "game/CandyLifecycle.h"
#include "game/CandyViews.h"
#include "game/MechanismLinks.h"

namespace corvx {

class BaseElement;
class SplitCandyState;

class CandyContext {
public:
    // Becomes the body's owner, present with no split.
    explicit CandyContext(std::shared_ptr<CandyBody> body);
    CandyContext(const CandyContext&) = delete;
    CandyContext& operator=(const CandyContext&) = delete;

    // The collision box's width × 32 / 70: 51.2 on the desktop model, 48 on the mobile one.
    static float DefaultCandyCollisionRadius();
    float CollisionRadius() const { return DefaultCandyCollisionRadius(); }
    bool IsAntAttachable() const;
    bool IsFlying() const { return Flight && Flight->isFlying; }
    // Degrees: the rotation of the main picture (else the visual) for a body that turns with its ropes;
    // 0 otherwise.
    float InteractionRotation() const;
    // The visual, the main and the right-half pictures, each once.
    std::vector<std::shared_ptr<BaseElement>> HandCatchVisuals() const;
    // 0.71 for a candy with both half pictures, 0.9 otherwise.
    float HandCatchScale() const;
    // The candy's pictures take their normal looks again after a hand or a teleport changed them.
    void RestoreLooks();
    // The main and right-half pictures that are not the visual itself, each once.
    std::vector<std::shared_ptr<BaseElement>> TransformChildVisuals() const;
    void AddDistinctChildVisual(std::vector<std::shared_ptr<BaseElement>>& list,
                                const std::shared_ptr<BaseElement>& element) const;
    CandyOutcomeView ToOutcomeView() const;
    // Splits the candy; the half bodies then belong to this context.
    bool TryBeginSplit(std::shared_ptr<SplitCandyState> splitState);

    std::shared_ptr<CandyBody> WholeBody;
    CandyLifecycle Lifecycle;
    std::optional<std::string> candyNumber;  // the level's "candyNumber"; none for other bodies
    std::shared_ptr<const CandyCapabilities> Capabilities;
    // The body anchors name by a number of its kind, when it is one (its family sets it).
    std::shared_ptr<INumberedBody> Numbered;
    std::shared_ptr<ICandyAxe> Axe;       // the axe this context stands for
    std::shared_ptr<ICandyBomb> Bomb;     // the bomb this context stands for
    std::shared_ptr<CandyFlight> Flight;  // set for a flying candy
    // Its family draws the body's picture in layers of its own and dresses it itself: the candy pass
    // skips it and a bubble that holds it puts no picture on it.
    bool selfDrawn = false;
    // The candy-to-candy contact distance its family gives a body other than a candy; none for candies.
    std::optional<float> pairDistance;

private:
    // The capabilities, or the candy preset while none are set.
    const CandyCapabilities& Caps() const {
        return Capabilities ? *Capabilities : *CandyCapabilities::Candy();
    }
};

}  // namespace corvx
