// The colour of the restart dim layer.
#include "game/GameViewDim.h"

#include <algorithm>

namespace corvx {

std::optional<RGBAColor> GameViewDim::Color(const LevelFlowState& flow) {
    if (flow.restartDimPhase == LevelFlowState::NoDim || flow.restartDimTimer <= 0) return std::nullopt;
    // With a half of 0.15 s and 0.05 s left, the share is one third: alpha is about 0.67 fading in
    // and 0.33 fading out.
    const float share = std::clamp(flow.restartDimTimer / LevelFlowState::DimHalfDuration, 0.0f, 1.0f);
    const float alpha = flow.restartDimPhase == LevelFlowState::DimFadingIn ? 1.0f - share : share;
    return RGBAColor{1, 1, 1, alpha};
}

}  // namespace corvx
