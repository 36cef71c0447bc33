// The level's axes and bombs as one mechanism: it keeps the bombs' detonated state, runs the bombs' and
// axes' contacts (BombContacts) in their phase, spins the axes' blades (not while time is frozen) and lets
// every axe cut the chains within its reach, one chain an axe a step. Loads the "axe" and "bomb" elements.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/Log.h"
#include "game/LevelMechanism.h"
#include "game/MechanismRoles.h"

namespace corvx {

class Axe;
class Bomb;
class Bungee;
class CandyContext;
struct CandyCapabilities;
class LevelObjectFactory;
struct LevelPlacement;

class BombMechanism : public ILevelMechanism, public IBombKeeper {
public:
    // The candy-to-candy contact distances (and the transporter's collision radii).
    static constexpr float AxeCollisionRadius = 96.0f;
    static constexpr float BombCollisionRadius = 108.0f;

    static void Register(LevelObjectFactory& catalog);
    // What an axe and a bomb may do: travel in transports, ride a rocket, turn with their ropes. One
    // shared preset for both.
    static const std::shared_ptr<const CandyCapabilities>& Capabilities();
    static std::shared_ptr<CandyContext> LoadAxe(MechanismContext& context, const pugi::xml_node& element,
                                                 const LevelPlacement& placement);
    static std::shared_ptr<CandyContext> LoadBomb(MechanismContext& context, const pugi::xml_node& element,
                                                  const LevelPlacement& placement);
    // The level's one bomb mechanism, registered with the first axe or bomb.
    static std::shared_ptr<BombMechanism> Of(MechanismContext& context);

    // Cuts `rope` at its first point within the axe's reach (never at its tail link): true when cut.
    static bool TryCutAxeOnlyChain(MechanismContext& context, const CandyContext& axe, Bungee& rope);
    // Every present axe cuts at most one uncut axe-only chain, in rope order.
    static void CutAxeOnlyChainsWithAxes(MechanismContext& context);

    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;

    bool BombDetonated(const ICandyBomb& bomb) const override;
    void MarkBombDetonated(ICandyBomb& bomb) override;
    // The level has one bomb mechanism: its bomb contacts test every live bomb.
    void DetonateBombsOnEdges(MechanismContext& context, const std::array<Edge, 2>& edges,
                              float delta) override;

private:
    std::vector<std::shared_ptr<Bomb>> bombs;
};

}  // namespace corvx
