// The gravity switch's level element and its button.
#include "mechanisms/gravity/GravityLoader.h"

#include "game/LevelObjectFactory.h"
#include "game/MechanismContext.h"
#include "graphics/Texture2D.h"
#include "mechanisms/gravity/GravityState.h"
#include "visual/Image.h"
#include "visual/ToggleButton.h"

namespace corvx {

namespace {

// Turns a level's gravity switch element into a two-state button owned by the gravity state.
// Register only stores the loader; when that runs for an element, it checks the gravity state,
// builds the button at the element's place and hands it over. ButtonLook supplies the button's
// faces, giving an empty element when the texture is missing or has too few quads, so no face is
// ever null.
std::shared_ptr<BaseElement> ButtonLook(const std::shared_ptr<Texture2D>& texture, int quad) {
    if (!texture || quad >= texture->quadsCount) return std::make_shared<BaseElement>();
    auto image = std::make_shared<Image>();
    image->InitWithTexture(texture);
    image->SetDrawQuad(quad);
    return image;
}

}  // namespace

std::shared_ptr<ToggleButton> GravityLoader::CreateGravityButton(const LevelTextureSource& textures,
                                                                 Vector at) {
    // The texture source may itself be empty; the button is then still built, with blank faces.
    const std::shared_ptr<Texture2D> texture = textures ? textures("obj_star_idle") : nullptr;
    auto button = std::make_shared<ToggleButton>();
    // Up and down share one picture in each state, so a press alone changes nothing visible; only
    // the toggle swaps the normal quad for the inverted one.
    button->InitWithUpElement1DownElement1UpElement2DownElement2andID(
        ButtonLook(texture, NormalQuad), ButtonLook(texture, NormalQuad), ButtonLook(texture, InvertedQuad),
        ButtonLook(texture, InvertedQuad), 0);
    // Drawn and touched through the gravity state only.
    button->visible = false;
    button->touchable = false;
    button->anchor = Anchor::Center;
    button->x = at.X;
    button->y = at.Y;
    return button;
}

void GravityLoader::Register(LevelObjectFactory& catalog) {
    catalog.Register({.name = "gravity",
                      .elements = {"gravitySwitch"},
                      .cap = 16,
                      .work = 1.6,
                      .loader = [](MechanismContext& context, const pugi::xml_node& element,
                                   const LevelPlacement& placement) {
                          // Any other kind of gravity object gives null here, and the element is
                          // skipped before a button is made.
                          auto* state = dynamic_cast<GravityState*>(&context.Gravity());
                          // Without vertical gravity there is nothing to turn.
                          if (!state || state->LevelGravity().Y == 0.0f) return;
                          // Runs for each element, so two switches in a level add two buttons to
                          // the same state and call JoinLevel twice.
                          state->AddButton(CreateGravityButton(context.Textures(), placement.Place(element)));
                          state->JoinLevel(context);
                      }});
}

}  // namespace corvx
