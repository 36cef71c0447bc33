// The notices a scrollable container sends to its owner about its scroll points.
#pragma once

namespace corvx {

class ScrollableContainer;

class IScrollableContainerProtocol {
public:
    virtual ~IScrollableContainerProtocol() = default;
    // The content came to rest on scroll point `index`.
    virtual void ScrollableContainerreachedScrollPoint(ScrollableContainer* container, int index) = 0;
    // The content is now heading for scroll point `index`.
    virtual void ScrollableContainerchangedTargetScrollPoint(ScrollableContainer* container, int index) = 0;
};

}  // namespace corvx
