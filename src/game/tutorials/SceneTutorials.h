// The level's tutorials as the scene plays them: one mechanism that owns the level's director, its
// prompts and its tinted signs, answers the director's questions about the level through the mechanism
// context, hears the scene's tutorial events, advances the prompts once per step (after the ghosts)
// and draws the texts and then the signs in their layers. A level build drops it with the other
// mechanisms, so a restart starts every prompt over.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "game/LevelMechanism.h"
#include "game/LevelPlacement.h"
#include "game/tutorials/TutorialDirector.h"
#include "game/tutorials/TutorialEvent.h"
#include "game/tutorials/TutorialVisuals.h"

namespace corvx {

class MechanismContext;

// Rocket keeper as the tutorials see it: the mechanism of the level's rockets, whose ignitions the
// tutorials watch. The rockets' family takes this role.
class ITutorialRocketKeeper {
public:
    virtual ~ITutorialRocketKeeper() = default;
    // One entry per rocket of the keeper, in the order the level lists them: the rocket, the active candy
    // body whose candy carries it (none while it is free) and its state code (2 while ignited).
    virtual std::vector<TutorialRocketState> TutorialRockets(MechanismContext& context) const = 0;
};

class SceneTutorials : public ILevelMechanism, public ITutorialEventSink, public ITutorialWorld {
public:
    // The context outlives the tutorials (the scene owns both).
    explicit SceneTutorials(MechanismContext& context);

    // Reads the level's tutorial elements leniently in the current language and registers the tutorials
    // with the context; a level without tutorial elements gets none.
    static std::shared_ptr<SceneTutorials> Load(MechanismContext& context,
                                                const std::vector<pugi::xml_node>& elements,
                                                const LevelPlacement& placement, bool twoParts);

    TutorialDirector& Director() { return director; }
    const TutorialDirector& Director() const { return director; }
    TutorialSignTints& Tints() { return tints; }

    void Step(MechanismContext& context, MechanismPhase phase, float delta) override;
    void DrawLayer(MechanismContext& context, SceneDrawLayer layer) override;
    void FireTutorialEvent(TutorialEvent event, const CandyBody* body) override;

    TutorialBodies ActiveBodies() const override;
    std::vector<TutorialRocketState> Rockets() const override;
    bool Holds(TutorialEvent event, const CandyBody& body) const override;

private:
    MechanismContext& context;
    TutorialSignTints tints;
    TutorialDirector director{*this};
};

}  // namespace corvx
