// The interface's one out-of-line member anchors its vtable here.
#include "presentation/ITargetAnimationBackend.h"

namespace corvx {

ITargetAnimationBackend::~ITargetAnimationBackend() = default;

}  // namespace corvx
