// Builds the gravity switch of a "gravitySwitch" element: a toggle of two faces ("obj_star_idle" quads
// 21 and 22) centred at the element's place, handed to the scene's gravity state. A level whose
// vertical gravity is 0 gets no switch. Several elements give several switches of the one state.
#pragma once

#include <memory>
#include <pugixml.hpp>

#include "core/ValueTypes.h"
#include "game/LevelTextureSource.h"

namespace corvx {

class GravityState;
class LevelObjectFactory;
class MechanismContext;
class ToggleButton;

class GravityLoader {
public:
    static constexpr int NormalQuad = 21;
    static constexpr int InvertedQuad = 22;

    // A switch button (id 0) centred at the world point; without its pictures it still has a face of
    // size 0, so it exists and toggles, only unseen.
    static std::shared_ptr<ToggleButton> CreateGravityButton(const LevelTextureSource& textures, Vector at);
    // Registers the loader of "gravitySwitch" in the mechanism catalog.
    static void Register(LevelObjectFactory& catalog);
};

}  // namespace corvx
