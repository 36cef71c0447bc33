// The pool's removal of finished children.
#include "visual/AnimationsPool.h"

#include "visual/Timeline.h"

namespace corvx {

// Removes one-shot effects in two steps: the finished callbacks only queue the child, and the next
// Update takes it out of the tree before updating the others, so the removal does not happen
// inside the callback.
void AnimationsPool::TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) {}

void AnimationsPool::TimelineFinished(Timeline* timeline) {
    if (timeline) QueueRemoval(timeline->element);
}

void AnimationsPool::ParticlesFinished(BaseElement* particles) {
    QueueRemoval(particles);
}

void AnimationsPool::QueueRemoval(BaseElement* child) {
    const int id = GetChildId(child);
    if (id != -1) removeList.push_back(GetChild(id));
}

void AnimationsPool::Update(float delta) {
    // Locking keeps the child alive until RemoveChild has cleared its parent link.
    for (const auto& queued : removeList)
        if (auto child = queued.lock()) RemoveChild(child.get());
    removeList.clear();
    BaseElement::Update(delta);
}

void AnimationsPool::Dispose(bool disposing) {
    if (disposing) {
        removeList.clear();
        removeList.shrink_to_fit();
    }
    BaseElement::Dispose(disposing);
}

}  // namespace corvx
