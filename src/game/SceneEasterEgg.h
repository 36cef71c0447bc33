#pragma once

namespace corvx {

// The monster's tap easter egg as the scene drives it: a tap on the classic monster may start it, a
// press anywhere or the back key dismisses it while it plays, and leaving or pausing the level stops it.
// The scene works without one (nothing is started then).
class ISceneEasterEgg {
public:
    virtual ~ISceneEasterEgg() = default;
    virtual bool IsPlaying() const = 0;
    // Half the time starts the animation; answers whether it started.
    virtual bool TryTrigger() = 0;
    // Starts the fade-out when allowed; answers whether it did.
    virtual bool Cancel() = 0;
    // Ends it at once.
    virtual void Stop() = 0;
};

}  // namespace corvx
