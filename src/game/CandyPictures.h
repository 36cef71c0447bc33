// The whole candy's pictures: the whole candy (quad 0 of the candy skin) with its main and top pictures
// (quads 1 and 2) as children, and the appearance the candy plays when it comes back into view.
#pragma once

#include <memory>

namespace corvx {

class CandyBody;
class GameObject;
class ITimelineDelegate;

class CandyPictures {
public:
    static constexpr int WholeQuad = 0;
    static constexpr int MainQuad = 1;  // the body that turns with the ropes
    static constexpr int TopQuad = 2;   // the gloss over it, never turned
    static constexpr float Scale = 0.71f;
    // Timeline of the candy picture that grows it from nothing and fades it in.
    static constexpr int AppearanceTimeline = 2;
    static constexpr float AppearanceSeconds = 0.1f;

    // Gives the whole candy's picture `picture` (showing the skin's whole candy, or nothing without the
    // skin) the main and top pictures of the same skin as its children (the body's `Main` and
    // `RightHalf`) and the appearance timeline, whose end `delegate` hears. A picture without the skin,
    // or a skin without the main or top quad, shows the whole candy alone.
    static void Dress(CandyBody& body, GameObject& picture, std::weak_ptr<ITimelineDelegate> delegate);
};

}  // namespace corvx
