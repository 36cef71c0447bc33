// The context's calls that go round a role (MechanismRoles.h): every mechanism in the role, in
// registration order, answers for its own holders. A candy has at most one holder that moves it: a
// holder is replaced only after the previous one let go through these calls or the removal protocol.
#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/MechanismContext.h"
#include "game/MechanismRoles.h"
#include "physics/ConstrainedPoint.h"
#include "visual/BaseElement.h"

namespace corvx {

const ConstrainedPoint* MechanismContext::MouthCarriedPoint() const {
    for (const auto& mouth : InRole<ICandyMouth>())
        if (const ConstrainedPoint* carried = mouth->CarriedPoint()) return carried;
    return nullptr;
}

bool MechanismContext::IsCandyGravitySuppressed(const CandyContext& candy) const {
    if (candy.Lifecycle.IsGravitySuppressed()) return true;
    const ConstrainedPoint* carried = MouthCarriedPoint();
    return carried && candy.WholeBody && candy.WholeBody->Point.get() == carried;
}

int MechanismContext::SnailKeepersCount(const ConstrainedPoint* point) const {
    if (!point) return 0;
    int count = 0;
    for (const auto& keeper : InRole<ISnailKeeper>()) count += keeper->ActiveSnailCount(*point);
    return count;
}

void MechanismContext::MouthsDrop(ConstrainedPoint* point) {
    if (!point || MouthCarriedPoint() != point) return;
    for (const auto& mouth : InRole<ICandyMouth>()) mouth->DropCandy(*this, *point);
    if (const auto candy = CandyForPoint(point)) point->disableGravity = IsCandyGravitySuppressed(*candy);
}

void MechanismContext::SnailKeepersLetGo(ConstrainedPoint* point) {
    if (!point) return;
    for (const auto& keeper : InRole<ISnailKeeper>()) keeper->DetachSnails(*this, *point);
}

void MechanismContext::HandKeepersLetGo(ConstrainedPoint* point, bool bouncerHit) {
    if (!point) return;
    for (const auto& keeper : InRole<IHandKeeper>()) keeper->DetachHandsForPoint(*this, *point, bouncerHit);
}

void MechanismContext::PopCandyBubble(CandyBody* body) {
    if (!body || !body->Bubble) return;
    const Vector at =
        body->Visual ? Vector{body->Visual->x, body->Visual->y} : (body->Point ? body->Point->pos : Vector{});
    PopCandyBubbleAt(body, at);
}

void MechanismContext::PopCandyBubbleAt(CandyBody* body, Vector world) {
    if (!body || !body->Bubble) return;
    for (const auto& keeper : InRole<IBubbleKeeper>())
        if (keeper->PopCandyBubbleAt(*this, *body, world)) return;
}

void MechanismContext::WingKeepersBreak(CandyContext& candy) {
    for (const auto& wings : InRole<IWingKeeper>()) wings->BreakWings(*this, candy, true);
}

void MechanismContext::DetachCandyFromConveyor(CandyContext& candy) {
    for (const auto& conveyor : InRole<ICandyConveyor>()) conveyor->DetachCandyFromConveyor(*this, candy);
}

}  // namespace corvx
