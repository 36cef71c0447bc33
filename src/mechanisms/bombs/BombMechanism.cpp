// The axes' and bombs' level elements, their candy contexts, the bombs' state and the axes' chain cuts.
#include "mechanisms/bombs/BombMechanism.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "game/CandyBody.h"
#include "game/CandyCapabilities.h"
#include "game/CandyContext.h"
#include "game/LevelObjectFactory.h"
#include "game/LevelPlacement.h"
#include "game/MechanismContext.h"
#include "game/RopeRegistry.h"
#include "mechanisms/bombs/Axe.h"
#include "mechanisms/bombs/Bomb.h"
#include "mechanisms/bombs/BombContacts.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"

namespace corvx {

namespace {

// Equal current and previous positions mean the body starts at rest and gains speed only from the
// forces on it.
std::shared_ptr<ConstrainedPoint> FallingPointAt(Vector at) {
    auto point = std::make_shared<ConstrainedPoint>();
    point->SetWeight(1.0f);
    point->disableGravity = false;
    point->pos = at;
    point->prevPos = at;
    return point;
}

// The visual serves both as the body's picture and as its main part, so it is copied into the body
// rather than moved.
std::shared_ptr<CandyContext> CandyFor(std::shared_ptr<ConstrainedPoint> point,
                                       std::shared_ptr<GameObject> visual, float pairDistance) {
    auto body = std::make_shared<CandyBody>(std::move(point), visual);
    body->Main = visual;
    auto candy = std::make_shared<CandyContext>(body);
    candy->Capabilities = BombMechanism::Capabilities();
    candy->pairDistance = pairDistance;
    return candy;
}

}  // namespace

// Returns the first bomb mechanism in the level, or adds one when there is none. Loading through
// it lets all axes and bombs share a single mechanism, however many elements the level has.
std::shared_ptr<BombMechanism> BombMechanism::Of(MechanismContext& context) {
    for (const auto& mechanism : context.InRole<BombMechanism>()) return mechanism;
    auto mechanism = std::make_shared<BombMechanism>();
    context.AddMechanism(mechanism);
    return mechanism;
}

std::shared_ptr<CandyContext> BombMechanism::LoadAxe(MechanismContext& context, const pugi::xml_node& element,
                                                     const LevelPlacement& placement) {
    // Called only for its effect: without a mechanism in the level nothing would spin the blade or
    // run the axe's cuts and contacts.
    Of(context);
    const auto point = FallingPointAt(placement.Place(element));
    const std::string number = element.attribute("axeNumber").value();
    auto axe = std::make_shared<corvx::Axe>();
    axe->Build(point, number, context.Textures());
    auto candy = CandyFor(point, axe, AxeCollisionRadius);
    candy->Numbered = axe;
    candy->Axe = axe;
    context.AddCandy(candy);
    return candy;
}

std::shared_ptr<CandyContext> BombMechanism::LoadBomb(MechanismContext& context,
                                                      const pugi::xml_node& element,
                                                      const LevelPlacement& placement) {
    const auto keeper = Of(context);
    const auto point = FallingPointAt(placement.Place(element));
    const std::string number = element.attribute("bombNumber").value();
    auto bomb = std::make_shared<corvx::Bomb>();
    bomb->Build(point, number, context.Textures());
    // The mechanism recognises a bomb only through this list. A bomb left out could never be
    // marked, and its explosion would not count as having happened.
    keeper->bombs.push_back(bomb);
    auto candy = CandyFor(point, bomb, BombCollisionRadius);
    // The same object fills both roles: its number lets anchors find it, and the bomb pointer lets
    // the contact checks recognise it.
    candy->Numbered = bomb;
    candy->Bomb = bomb;
    context.AddCandy(candy);
    return candy;
}

// Built on the first call and shared from then on, so it must stay unchanged; the pointer to const
// enforces that.
const std::shared_ptr<const CandyCapabilities>& BombMechanism::Capabilities() {
    // Bits of CandyCapabilities' flags: transport, rocket, turning with ropes.
    static const auto preset = CandyCapabilities::FromBits(1u << 8 | 1u << 9 | 1u << 15);
    return preset;
}

void BombMechanism::Register(LevelObjectFactory& catalog) {
    catalog.Register(
        {.name = "bombs",
         .elements = {"axe", "bomb"},
         .cap = 16,
         .work = 2.75,
         .firstPass = true,
         .loader =
             [](MechanismContext& context, const pugi::xml_node& element, const LevelPlacement& placement) {
                 // Whatever is not an axe is loaded as a bomb, which holds while these two names
                 // are the only elements registered. A third one would need its own branch.
                 if (std::string_view(element.name()) == "axe")
                     LoadAxe(context, element, placement);
                 else
                     LoadBomb(context, element, placement);
             },
         .numberAttributes = {{"axe", "axeNumber"}, {"bomb", "bombNumber"}}});
}

// Walks the chain from its first point and cuts at the first one within reach, even if a later
// point is nearer. The rope is only marked here, with its fade time and pending removal; it is not
// taken out of any list.
bool BombMechanism::TryCutAxeOnlyChain(MechanismContext& context, const CandyContext& axe, Bungee& rope) {
    if (!axe.WholeBody || !axe.WholeBody->Point) return false;
    const ConstrainedPoint& blade = *axe.WholeBody->Point;
    const int count = static_cast<int>(rope.parts.size());
    for (int i = 0; i < count; ++i) {
        const auto& part = rope.parts[static_cast<size_t>(i)];
        // A chain the axe hangs on contains the axe's own point at distance zero, so without this
        // test the axe would cut it at once.
        if (!part || part.get() == &blade) continue;
        const float d = std::hypot(part->pos.X - blade.pos.X, part->pos.Y - blade.pos.Y);
        // Written as a negated test so that a distance that is not a number counts as out of
        // reach.
        if (!(d <= Axe::Reach)) continue;
        // The tail link is the last that can be cut; a chain of one point has no link at all.
        const int index = std::min(i, count - 2);
        if (index < 0) return false;
        rope.cutIndex = index;
        rope.cutTime = Bungee::CutFadeTime;
        rope.removePending = true;
        context.SpawnChainCutEffectAt(part->pos, &blade);
        return true;
    }
    return false;
}

// Each axe cuts at most one chain per call, as the inner loop ends with the first success. A chain
// cut by an earlier axe no longer has a cutIndex of -1, so the next axe passes over it.
void BombMechanism::CutAxeOnlyChainsWithAxes(MechanismContext& context) {
    // Copies: a cut may change the lists.
    const std::vector<std::shared_ptr<CandyContext>> candies = context.Candies();
    for (const auto& candy : candies) {
        if (!candy || !candy->Axe || candy->Lifecycle.Presence() != CandyPresence::Present) continue;
        const std::vector<RopeEntry> entries = context.Ropes().Entries();
        for (const RopeEntry& entry : entries) {
            if (!entry.rope || entry.rope->cutIndex != -1 || !entry.rope->axeOnly) continue;
            if (TryCutAxeOnlyChain(context, *candy, *entry.rope)) break;
        }
    }
}

// Works in two phases of the step: one spins the blades and cuts chains, the other runs the bomb
// and axe contacts. Other phases do nothing.
void BombMechanism::Step(MechanismContext& context, MechanismPhase phase, float delta) {
    if (phase == MechanismPhase::AfterStars8) {
        BombContacts::Step(context, delta);
        return;
    }
    if (phase != MechanismPhase::AfterStars6) return;
    // Frozen time stops only the blades from turning; the chain cuts below still run.
    if (!context.TimeFrozen())
        for (const auto& candy : context.Candies())
            if (candy && candy->Lifecycle.Presence() == CandyPresence::Present)
                if (const auto axe = std::dynamic_pointer_cast<corvx::Axe>(candy->Axe)) axe->SpinBlade();
    CutAxeOnlyChainsWithAxes(context);
}

// Bombs are matched by identity, not by number, so two bombs with the same number stay apart. A
// bomb from elsewhere gives false.
bool BombMechanism::BombDetonated(const ICandyBomb& bomb) const {
    for (const auto& own : bombs)
        if (static_cast<const ICandyBomb*>(own.get()) == &bomb) return own->detonated;
    return false;
}

// A bomb that is not in the list changes nothing, so an explosion can tell every keeper without
// first finding the right one.
void BombMechanism::MarkBombDetonated(ICandyBomb& bomb) {
    for (const auto& own : bombs)
        if (static_cast<ICandyBomb*>(own.get()) == &bomb) own->detonated = true;
}

// Lets a hazard set off bombs through the keeper role, without knowing the contact code. The bombs
// tested are all live ones in the level, not just those in this list.
void BombMechanism::DetonateBombsOnEdges(MechanismContext& context, const std::array<Edge, 2>& edges,
                                         float delta) {
    BombContacts::DetonateBombsTouchedByEdges(context, edges, delta);
}

}  // namespace corvx
