// Small stand-ins for the mechanisms (in their roles) and the effects the scene's interactions reach.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/CandyCapabilities.h"
#include "game/GameScene.h"
#include "game/SceneEffects.h"
#include "mechanisms/ants/AntTrailSegment.h"
#include "mechanisms/bombs/BombMechanism.h"
#include "physics/ActivePhysicsConstants.h"
#include "physics/Bungee.h"
#include "physics/ConstrainedPoint.h"
#include "visual/Animation.h"
#include "visual/particles/Particles.h"

namespace corvx::test {

// A mechanism object of a class the scene only names: kept by identity, never looked into.
template <class T>
std::shared_ptr<T> MechanismToken() {
    auto owner = std::make_shared<int>(0);
    return std::shared_ptr<T>(owner, reinterpret_cast<T*>(owner.get()));
}

// Wings that count the updates they get.
class CountingWings : public Animation {
public:
    void Update(float) override { ++updates; }
    int updates = 0;
};

class FakeEffects : public ISceneEffects {
public:
    struct Burst {
        ParticleBurstKind kind;
        float angle, speed;
        std::shared_ptr<Particles> system;
    };
    void PlaySound(std::string_view name) override { sounds.emplace_back(name); }
    void PlaySoundTracked(std::string_view name) override { tracked.emplace_back(name); }
    std::shared_ptr<ISoundInstance> PlayLooped(std::string_view name) override {
        loops.emplace_back(name);
        return nullptr;
    }
    std::shared_ptr<Particles> CreateBurst(ParticleBurstKind kind, float angle, float speed) override {
        auto system = std::make_shared<Particles>();
        system->totalParticles = 10;
        system->particles.resize(10);
        system->gravity = {0, 300};
        system->angle = 20;  // the class default
        bursts.push_back({kind, angle, speed, system});
        return system;
    }
    void SpawnExplosion(BaseElement&, Vector at) override { explosions.push_back(at); }
    std::shared_ptr<Animation> CreateWings(BaseElement&) override {
        wings.push_back(std::make_shared<CountingWings>());
        return wings.back();
    }
    int Count(const std::string& sound) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
    }

    std::vector<std::string> sounds, tracked, loops;
    std::vector<Burst> bursts;
    std::vector<Vector> explosions;
    std::vector<std::shared_ptr<CountingWings>> wings;
};

class FakeMechanisms : public ILevelMechanism,
                       public ICandyHolder,
                       public IRocketOwner,
                       public IBombKeeper,
                       public IHandKeeper,
                       public ISnailKeeper,
                       public ICandyMouth {
public:
    // As the removal protocol and the transports reach the holders: the hand that held the candy lets
    // go, the snails fall off only when it leaves play, the mouse drops it, and its rocket flies off
    // unless the candy only travels.
    void LetGoOfCandy(MechanismContext& context, ConstrainedPoint& point,
                      const CandyAttachmentSnapshot& detached, CandyLetGo why) override {
        if (detached.Hand) holding.erase(detached.Hand.get());
        if (why == CandyLetGo::LeftPlay) DetachSnails(context, point);
        if (mousePoint == &point) mousePoint = nullptr;
        if (detached.Rocket && why != CandyLetGo::EnteredTransport)
            exhausted.push_back(detached.Rocket.get());
    }

    bool BombDetonated(const ICandyBomb& bomb) const override { return exploded.count(&bomb) > 0; }
    void MarkBombDetonated(ICandyBomb& bomb) override { exploded.insert(&bomb); }
    void ExhaustRocket(ICandyRocket& rocket) override { exhausted.push_back(&rocket); }
    void MoveRocketWith(ICandyRocket&, const ConstrainedPoint&) override {}
    void ShowRocketAfterTransport(ICandyRocket&, float, const ConstrainedPoint&) override {}
    bool DouseRocket(ICandyRocket&) override { return false; }
    bool IsHolding(const ICandyHand& hand) const override { return holding.count(&hand) > 0; }
    // As the hands do: a holding hand on the point lets go and its candy forgets it.
    void DetachHandsForPoint(MechanismContext& context, ConstrainedPoint& point, bool) override {
        for (const auto& candy : context.Candies()) {
            auto& hand = candy->Lifecycle.Attachments.Hand;
            if (!hand || !holding.count(hand.get()) || !candy->WholeBody ||
                candy->WholeBody->Point.get() != &point)
                continue;
            holding.erase(hand.get());
            hand.reset();
        }
    }
    int ActiveSnailCount(const ConstrainedPoint& point) const override {
        return &point == snailPoint ? snails : 0;
    }
    void DetachSnails(MechanismContext&, ConstrainedPoint& point) override {
        if (&point == snailPoint) snails = 0;
    }
    const ConstrainedPoint* CarriedPoint() const override { return mousePoint; }
    bool DropCandy(MechanismContext&, const ConstrainedPoint& point) override {
        if (&point != mousePoint) return false;
        mousePoint = nullptr;
        return true;
    }

    std::set<const ICandyBomb*> exploded;
    std::vector<ICandyRocket*> exhausted;
    std::set<const ICandyHand*> holding;
    const ConstrainedPoint* snailPoint = nullptr;
    int snails = 0;
    const ConstrainedPoint* mousePoint = nullptr;
};

// A hazard with two fixed edges, as spikes are: in the hazard phase it hands them to the bomb keepers.
class FakeSpikes : public ILevelMechanism {
public:
    using Edge = IBombKeeper::Edge;
    void Step(MechanismContext& context, MechanismPhase phase, float delta) override {
        if (phase != MechanismPhase::AfterStars6) return;
        for (const auto& keeper : context.InRole<IBombKeeper>())
            keeper->DetonateBombsOnEdges(context, edges, delta);
    }
    std::array<Edge, 2> edges{{{{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}}};
};

// A ghost that wraps the given bubble (none: another form) and lets go of it when asked; the scene
// finds it among its mechanisms by its role.
class FakeGhost : public ILevelMechanism, public IGhostBody {
public:
    const ICandyBubble* BubbleForm() const override { return bubble; }
    void ReleaseBubble(ICandyBubble& released) override {
        if (&released == bubble) bubble = nullptr;
        ++releases;
    }
    const ICandyBubble* bubble = nullptr;
    int releases = 0;
};

// A horizontal stretch of ant trail from (x0, y) to (x1, y), half-width 20, moving right.
class FakeAntSegment : public IAntTrailSegment {
public:
    FakeAntSegment(float x0, float x1, float y) : x0(x0), x1(x1), y(y) {}
    Vector Velocity() const override { return velocity; }
    bool IsActive() const override { return active; }
    bool ContainsPoint(Vector p, bool loose) const override {
        const float ext = loose ? halfWidth : 0;
        return std::abs(p.Y - y) <= halfWidth && p.X >= x0 - ext && p.X <= x1 + ext;
    }
    Vector NearestPointTo(Vector p) const override { return {std::clamp(p.X, x0, x1), y}; }

    float x0, x1, y;
    float halfWidth = 20;
    Vector velocity{50, 0};
    bool active = true;
};

// A scene with the main candy far away, the fake effects and the fake mechanisms in their roles.
// The level's gravity turned or not, as a switch would leave it.
class FakeGravity : public IGravityState {
public:
    void BeginLoad() override {}
    void SetLevelGravity(Vector value) override { gravity = value; }
    Vector LevelGravity() const override { return gravity; }
    void RemoveButtonsFrom(BaseElement&) override {}
    bool IsInverted() const override { return inverted; }

    Vector gravity;
    bool inverted = false;
};

class SceneMechanismTest : public ::testing::Test {
protected:
    // Tests that run several cases call this again: fresh fakes, so that no record of a gone object
    // (kept by address) speaks for a new one made at the same address.
    void SetUp() override {
        effects = std::make_shared<FakeEffects>();
        mechanisms = std::make_shared<FakeMechanisms>();
        scene = std::make_shared<GameScene>();
        scene->InitializeGameState();
        scene->InitializeCandyObjects();
        scene->AddMechanism(mechanisms);
        scene->effects = effects;
        Main().pos = Main().prevPos = {5000, 5000};  // out of every test's way
    }
    void TearDown() override {
        ActivePhysicsConstants::Reset();
        Bungee::Reset();
    }

    ConstrainedPoint& Main() { return *scene->Bodies().candies[0]->WholeBody->Point; }
    static ConstrainedPoint& PointOf(const std::shared_ptr<CandyContext>& candy) {
        return *candy->WholeBody->Point;
    }

    std::shared_ptr<CandyContext> AddCandy(float x, float y) { return scene->CreateCandyContext(x, y, "2"); }
    std::shared_ptr<CandyContext> AddBomb(float x, float y) {
        auto bomb = scene->CreateCandyContext(x, y, std::nullopt);
        bomb->Capabilities = BombMechanism::Capabilities();
        bomb->Bomb = MechanismToken<ICandyBomb>();
        return bomb;
    }
    std::shared_ptr<CandyContext> AddAxe(float x, float y) {
        auto axe = scene->CreateCandyContext(x, y, std::nullopt);
        axe->Capabilities = BombMechanism::Capabilities();
        axe->Axe = MechanismToken<ICandyAxe>();
        return axe;
    }
    bool Exploded(const std::shared_ptr<CandyContext>& bomb) const {
        return mechanisms->BombDetonated(*bomb->Bomb);
    }

    std::shared_ptr<FakeEffects> effects = std::make_shared<FakeEffects>();
    std::shared_ptr<FakeMechanisms> mechanisms = std::make_shared<FakeMechanisms>();
    std::shared_ptr<GameScene> scene;
};

}  // namespace corvx::test
