// What a candy-like thing of the level is and may do.
#include "game/CandyContext.h"

#include <algorithm>

#include "game/CandyBoundingBox.h"
#include "game/SplitCandyState.h"
#include "physics/ConstrainedPoint.h"
#include "visual/BaseElement.h"

namespace corvx {

// The context and its lifecycle share the same body, so both must keep naming one object. A null
// body is accepted: the context is still Present, and the methods here that need a body check for
// it.
CandyContext::CandyContext(std::shared_ptr<CandyBody> body)
    : WholeBody(body),
      Lifecycle(CandyPresence::Present, body, nullptr),
      Capabilities(CandyCapabilities::Candy()) {
    if (!WholeBody) return;
    WholeBody->Owner = this;
}

// A body's view reads its owner's capabilities, so it is made here, where the whole candy is known.
CandyView CandyBody::ToView() const {
    // A body with no point reports the zero position, and one with no owner yet reports null
    // capabilities. Setting Owner is therefore what gives a view its abilities.
    return CandyView{Point ? Point->pos : Vector{}, Owner ? Owner->Capabilities : nullptr};
}

float CandyContext::DefaultCandyCollisionRadius() {
    return CandyBoundingBox::Get().w * 32.0f / 70.0f;
}

bool CandyContext::IsAntAttachable() const {
    // A hidden, split or removed candy is refused whatever its flags say. Capabilities that are
    // not set count as the candy preset, which allows ants.
    return Lifecycle.Presence() == CandyPresence::Present && Caps().CanAttachAnts;
}

float CandyContext::InteractionRotation() const {
    if (!Caps().CanRotateWithRopes || !WholeBody) return 0.0f;
    if (WholeBody->Main) return WholeBody->Main->rotation;
    // Main is missing when the skin lacked a main or top quad, as CandyPictures::Dress then adds
    // no children; the visual's angle stands in for it.
    if (WholeBody->Visual) return WholeBody->Visual->rotation;
    return 0.0f;
}

std::vector<std::shared_ptr<BaseElement>> CandyContext::HandCatchVisuals() const {
    std::vector<std::shared_ptr<BaseElement>> visuals;
    if (!WholeBody) return visuals;
    for (const auto& element : {WholeBody->Visual, WholeBody->Main, WholeBody->RightHalf}) {
        // Compares pointers, so a body whose Main is the same object as its Visual lists it once.
        // The visual comes first when there is one.
        if (element && std::find(visuals.begin(), visuals.end(), element) == visuals.end())
            visuals.push_back(element);
    }
    return visuals;
}

float CandyContext::HandCatchScale() const {
    // A half that is the visual itself does not count as a separate picture. The 0.71 matches the
    // scale CandyPictures gives the child pictures.
    const bool bothHalves = WholeBody && WholeBody->Main && WholeBody->RightHalf &&
                            WholeBody->Main != WholeBody->Visual && WholeBody->RightHalf != WholeBody->Visual;
    return bothHalves ? 0.71f : 0.9f;
}

std::vector<std::shared_ptr<BaseElement>> CandyContext::TransformChildVisuals() const {
    std::vector<std::shared_ptr<BaseElement>> visuals;
    if (!WholeBody) return visuals;
    AddDistinctChildVisual(visuals, WholeBody->Main);
    AddDistinctChildVisual(visuals, WholeBody->RightHalf);
    return visuals;
}

void CandyContext::AddDistinctChildVisual(std::vector<std::shared_ptr<BaseElement>>& list,
                                          const std::shared_ptr<BaseElement>& element) const {
    if (!element || (WholeBody && element == WholeBody->Visual)) return;
    if (std::find(list.begin(), list.end(), element) != list.end()) return;
    list.push_back(element);
}

CandyOutcomeView CandyContext::ToOutcomeView() const {
    return CandyOutcomeView{Lifecycle.Presence(), Lifecycle.RemovalReason(), Caps().CanBeEaten,
                            Lifecycle.HasFailedSplitHalf()};
}

bool CandyContext::TryBeginSplit(std::shared_ptr<SplitCandyState> splitState) {
    // The argument is moved into the lifecycle below, so this copy keeps the halves reachable
    // afterwards.
    const std::shared_ptr<SplitCandyState> state = splitState;
    // Ownership changes only after the lifecycle accepts, so a refused split leaves the halves'
    // owners as they were. A null state is refused there too, which makes the dereference below
    // valid.
    if (!Lifecycle.TryBeginSplit(std::move(splitState))) return false;
    for (const auto& half : {state->leftHalf, state->rightHalf}) {
        if (half && half->body) half->body->Owner = this;
    }
    return true;
}

void CandyContext::RestoreLooks() {
    if (!WholeBody || !WholeBody->Visual) return;
    BaseElement& visual = *WholeBody->Visual;
    visual.passTransformationsToChildren = false;
    const float scale = HandCatchScale();
    // Each picture gets the scale itself, the visual included, while the colour below is reset on
    // the visual alone. A body with just a visual gets 0.9.
    for (const auto& picture : HandCatchVisuals()) picture->scaleX = picture->scaleY = scale;
    visual.color = RGBAColor{1, 1, 1, 1};
}

}  // namespace corvx
