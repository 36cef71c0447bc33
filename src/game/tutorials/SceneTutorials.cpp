// The level's tutorials over the mechanism context: loading, the director's view of the level, the step
// and the two draw layers.
#include "game/tutorials/SceneTutorials.h"

#include <stdexcept>

#include "content/ResourceLookup.h"
#include "core/LanguageHelper.h"
#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/LevelMechanismServices.h"
#include "game/MechanismContext.h"
#include "game/SceneEffects.h"
#include "game/tutorials/TutorialPromptLoader.h"
#include "graphics/FontGeneric.h"

namespace corvx {

// Connects the tutorial director to a level. Load fills the director from the level's elements and
// registers the result as a mechanism; Step then advances it in one phase of the scene step, and
// DrawLayer draws its texts and signs in separate layers. ActiveBodies, Rockets and Holds answer
// from the level's current state through the context, which is kept by reference and so must
// outlive the tutorials.
SceneTutorials::SceneTutorials(MechanismContext& context) : context(context) {}

std::shared_ptr<SceneTutorials> SceneTutorials::Load(MechanismContext& context,
                                                     const std::vector<pugi::xml_node>& elements,
                                                     const LevelPlacement& placement, bool twoParts) {
    // A level without tutorial elements registers no mechanism, so callers must expect null.
    if (elements.empty()) return nullptr;
    auto tutorials = std::make_shared<SceneTutorials>(context);
    // A font that is not loaded leaves the texts empty rather than ending the level.
    auto font = []() -> std::shared_ptr<FontGeneric> {
        try {
            return ResourceLookup::GetFont("small_font");
        } catch (const std::exception&) {
            return nullptr;
        }
    };
    // The factory and the loader last only for this call, but they work with the tints and the
    // director of the tutorials, which live on.
    TutorialVisualFactory factory(tutorials->tints, context.Textures(), font,
                                  LanguageHelper::ToCode(LanguageHelper::CurrentLanguage));
    TutorialPromptLoader loader(tutorials->director, factory, context.LevelFileName(),
                                LanguageHelper::ToCode(LanguageHelper::CurrentLanguage), twoParts, placement);
    loader.LoadAll(elements, true);
    // Registered only after loading, so the first step already finds the director filled.
    context.AddMechanism(tutorials);
    return tutorials;
}

void SceneTutorials::Step(MechanismContext&, MechanismPhase phase, float delta) {
    // The tutorials are registered after every other mechanism, so they advance after the ghosts and
    // before the pumps.
    if (phase == MechanismPhase::AfterStars2) director.Update(delta);
}

void SceneTutorials::DrawLayer(MechanismContext&, SceneDrawLayer layer) {
    // Texts go into the first object layer and signs into the second; other layers draw nothing.
    if (layer == SceneDrawLayer::Objects1)
        TutorialDirector::Draw(director.Texts());
    else if (layer == SceneDrawLayer::Objects2)
        TutorialDirector::Draw(director.Signs());
}

void SceneTutorials::FireTutorialEvent(TutorialEvent event, const CandyBody* body) {
    director.Fire(event, body);
}

TutorialBodies SceneTutorials::ActiveBodies() const {
    return context.ActiveCandyBodies();
}

std::vector<TutorialRocketState> SceneTutorials::Rockets() const {
    std::vector<TutorialRocketState> rockets;
    // The rockets are gathered afresh on each call, in the order of their keepers; without a
    // keeper the list is empty.
    for (const auto& keeper : context.InRole<ITutorialRocketKeeper>()) {
        const auto own = keeper->TutorialRockets(context);
        rockets.insert(rockets.end(), own.begin(), own.end());
    }
    return rockets;
}

bool SceneTutorials::Holds(TutorialEvent event, const CandyBody& body) const {
    switch (event) {
        case TutorialEvent::Bubbled:
            return body.Bubble != nullptr;
        case TutorialEvent::InLantern:
            // A body without an owner has no attachments to ask about and counts as not held.
            return body.Owner && body.Owner->Lifecycle.Attachments.InLantern;
        case TutorialEvent::CarriedByAnt:
            return body.Owner && body.Owner->Lifecycle.Attachments.AntCarrier != nullptr;
        case TutorialEvent::CarriedBySnail:
            // The snail is looked up by the body's physics point, so a body without a point is
            // never carried.
            return body.Point && context.SnailKeepersCount(body.Point.get()) > 0;
        case TutorialEvent::TimeFrozen:
            // Frozen time and inverted gravity belong to the whole level, so the answer is the
            // same for every body.
            return context.TimeFrozen();
        case TutorialEvent::GravityInverted:
            return context.Gravity().IsInverted();
        case TutorialEvent::CandyMoved:
            // There is no state to check for this event, so it holds for whichever body is asked
            // about.
            return true;
        default:
            // An event without a case throws instead of answering false, so a newly sampled event
            // needs its own case above.
            throw std::out_of_range(
                "Only sampled tutorial states can be evaluated against a candy body. (Parameter "
                "'tutorialEvent')");
    }
}

}  // namespace corvx
