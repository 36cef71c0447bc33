// The restart dim as the game view draws it over the scene: a full-view white layer that fades in
// during the dim's first half and out during its second.
#pragma once

#include <optional>

#include "core/ValueTypes.h"
#include "game/LevelFlowState.h"

namespace corvx {

class GameViewDim {
public:
    // White at alpha 1 - timer / 0.15 while fading in and timer / 0.15 while fading back; none while no
    // dim runs or its timer is out.
    static std::optional<RGBAColor> Color(const LevelFlowState& flow);
};

}  // namespace corvx
