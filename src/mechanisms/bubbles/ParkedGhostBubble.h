// A ghost's bubble set aside for a candy: when two halves of a candy, each in a different ghost's bubble,
// join, the whole candy keeps the first bubble and the second waits here, its ghost still in bubble
// form, until the record is cancelled (the candy's bubble pops, the candy leaves, or it joins again).
#pragma once

#include <functional>
#include <memory>

namespace corvx {

class CandyBody;
class ICandyBubble;

class ParkedGhostBubble {
public:
    // Both are required: a missing one is an std::invalid_argument naming it ("owner", "bubble").
    ParkedGhostBubble(std::shared_ptr<CandyBody> owner, std::shared_ptr<ICandyBubble> bubble);

    const std::shared_ptr<CandyBody>& Owner() const { return owner; }
    const std::shared_ptr<ICandyBubble>& Bubble() const { return bubble; }

    // Hands the parked bubble to `releaseBubble` (the scene lets its ghost go back to idle); a missing
    // callback is an std::invalid_argument naming "releaseBubble".
    void Cancel(const std::function<void(ICandyBubble*)>& releaseBubble) const;

private:
    std::shared_ptr<CandyBody> owner;
    std::shared_ptr<ICandyBubble> bubble;
};

}  // namespace corvx
