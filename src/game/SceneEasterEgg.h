// The monster's tap easter egg as the scene drives it, and the one the game plays (the giant monster).
#pragma once

#include <random>

#include "core/ValueTypes.h"
#include "presentation/EasterEggMimbo.h"

namespace corvx {

// A tap on the classic monster may start it, a press anywhere or the back key dismisses it while it
// plays, and leaving or pausing the level stops it. The scene works without one (nothing is started then).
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
    // Moves it on by dt seconds; the scene stands still while it still plays afterwards.
    virtual void Update(float) {}
    // Over the visible rectangle of the view (design units), after the scene has drawn.
    virtual void Draw(const Rectangle&) {}
};

// The giant vector monster that dims the level for four seconds.
class MimboSceneEasterEgg final : public ISceneEasterEgg {
public:
    explicit MimboSceneEasterEgg(std::mt19937 random) : mimbo(std::move(random)) {}
    bool IsPlaying() const override { return mimbo.Animation().Active(); }
    bool TryTrigger() override { return mimbo.TryTrigger(); }
    bool Cancel() override { return mimbo.Animation().Cancel(); }
    void Stop() override { mimbo.Animation().Stop(); }
    void Update(float dt) override { mimbo.Animation().Update(dt); }
    void Draw(const Rectangle& rect) override { mimbo.Draw(rect); }

    EasterEggMimbo& Mimbo() { return mimbo; }

private:
    EasterEggMimbo mimbo;
};

}  // namespace corvx
