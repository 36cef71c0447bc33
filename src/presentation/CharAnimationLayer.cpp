// A sheet layer that hides the main sheet when a follow-up hands over to it.
#include "presentation/CharAnimationLayer.h"

#include "visual/KeyFrame.h"

namespace corvx {

bool CharAnimationLayer::HandleAction(const ActionData& data) {
    if (data.actionName != "ACTION_PLAY_TIMELINE") return Animation::HandleAction(data);
    if (data.actionParam == 1 && parent) parent->color = RGBAColor{0, 0, 0, 0};
    PlayTimeline(data.actionSubParam);
    return true;
}

}  // namespace corvx
