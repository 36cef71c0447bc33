// A parent for one-shot effects: children whose timeline or particle emission finished are removed
// (not disposed) at the start of the next update.
#pragma once

#include <memory>
#include <vector>

#include "visual/BaseElement.h"
#include "visual/ITimelineDelegate.h"

namespace corvx {

class AnimationsPool : public BaseElement, public ITimelineDelegate {
public:
    using BaseElement::Dispose;

    // Children waiting to be removed; not owned, so a child freed meanwhile is simply skipped.
    std::vector<std::weak_ptr<BaseElement>> removeList;

    void TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame& keyFrame, int index) override;
    // Queues the timeline's element when it is one of the pool's children.
    void TimelineFinished(Timeline* timeline) override;
    // The particles' finished callback: queues the element when it is one of the pool's children.
    void ParticlesFinished(BaseElement* particles);
    void Update(float delta) override;

protected:
    void Dispose(bool disposing) override;

private:
    void QueueRemoval(BaseElement* child);
};

}  // namespace corvx
