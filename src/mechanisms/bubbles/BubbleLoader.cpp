// The bubble's level element.
#include "mechanisms/bubbles/BubbleLoader.h"

#include <memory>

#include "game/LevelObjectFactory.h"
#include "game/MechanismContext.h"
#include "mechanisms/bubbles/Bubble.h"
#include "mechanisms/bubbles/BubbleMechanism.h"

namespace corvx {

// Registers a loader that turns a level element into a bubble, and a keeper that makes sure the
// bubble mechanism exists when a form maker is needed. Both go through ForLevel, which returns the
// mechanism already in the level or makes one, so level bubbles and ghost bubbles share one list.
void BubbleLoader::Register(LevelObjectFactory& catalog) {
    catalog.Register({.name = "bubbles",
                      .elements = {"bubble"},
                      .cap = 64,
                      .work = 3.4,
                      .loader = [](MechanismContext& context, const pugi::xml_node& element,
                                   const LevelPlacement& placement) {
                          const auto mechanism = BubbleMechanism::ForLevel(context);
                          auto bubble = std::make_shared<Bubble>();
                          const LevelTextureSource& textures = context.Textures();
                          // Without a texture source the bubble is set up with a null texture: no
                          // picture, but it still catches.
                          bubble->InitAt(textures ? textures("obj_bubble") : nullptr,
                                         placement.Place(element));
                          mechanism->Add(bubble);
                      }});
    // A ghost's bubble form joins the level's bubbles, made with the ghost if the level has none.
    catalog.RegisterKeeper<IBubbleFormMaker>(
        [](MechanismContext& context) { BubbleMechanism::ForLevel(context); });
}

}  // namespace corvx
