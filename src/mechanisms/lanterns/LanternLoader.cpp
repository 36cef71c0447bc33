// The lantern's level element: position, mover, and the candy that starts inside.
#include "mechanisms/lanterns/LanternLoader.h"

#include <cmath>
#include <string>

#include "game/CandyBody.h"
#include "game/CandyContext.h"
#include "game/CandySkinHelper.h"
#include "game/LevelObjectFactory.h"
#include "game/MechanismContext.h"
#include "levels/LevelAttributes.h"
#include "mechanisms/lanterns/Lantern.h"
#include "mechanisms/lanterns/LanternMechanism.h"
#include "physics/ConstrainedPoint.h"
#include "physics/Mover.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"

namespace corvx {

namespace {

// The arguments follow the order of the placeholders in the message templates: level, element, x,
// y, then the two optional values. A message without an angle, such as CapturedWithoutCandy,
// leaves the last two at their empty defaults.
void LogFor(const LogEvent& event, std::string_view level, const pugi::xml_node& element,
            const LogValue& value = LogValue(""), const LogValue& used = LogValue("")) {
    Log::Write(*Log::For(LanternLoaderLog::Category), event, EscapeForLog(level), element.name(),
               LevelAttributes::Coordinate(element, "x"), LevelAttributes::Coordinate(element, "y"), value,
               used);
}

// Returns the network the level already has, or creates and registers one, so lanterns loaded one
// after another share a single captured candy. The loop returns in its first pass.
std::shared_ptr<LanternMechanism> LevelLanterns(MechanismContext& context) {
    for (const auto& lanterns : context.InRole<LanternMechanism>()) return lanterns;
    auto lanterns = std::make_shared<LanternMechanism>();
    context.AddMechanism(lanterns);
    return lanterns;
}

// The candy inside follows the chosen candy: the lantern's own pictures for the first three, the skin's
// tenth frame for the others.
int CandyQuadFor(int32_t choice) {
    // Choice 0 gives quad 3 and choice 2 gives quad 5; choice 3 or a negative one gives 10. The
    // loader below tests for 10 to decide whether a skin texture is needed.
    return choice >= 0 && choice < 3 ? choice + 3 : 10;
}

}  // namespace

std::shared_ptr<Lantern> LanternLoader::Load(const pugi::xml_node& element, Vector position,
                                             const std::shared_ptr<Texture2D>& texture,
                                             const std::shared_ptr<Texture2D>& candyTexture, int candyQuad,
                                             std::string_view level) {
    auto lantern = std::make_shared<Lantern>();
    lantern->InitAt(position.X, position.Y, texture, candyTexture, candyQuad);
    lantern->ParseMover(element);
    const float angle = lantern->rotation;
    // Tested after ParseMover, so the angle it leaves is the one checked. NaN needs the isfinite
    // test because its comparison with the limit is false. An angle of 725 becomes 5, -725 becomes
    // -5, an infinite one becomes 0, and exactly 360 is kept.
    if (!std::isfinite(angle) || std::fabs(angle) > AngleLimit) {
        const float used = std::isfinite(angle) ? std::fmod(angle, 360.0f) : 0.0f;
        LogFor(LanternLoaderLog::AngleWrapped, level, element, angle, used);
        lantern->rotation = used;
        // The mover holds its own current and initial angle, so both must change together with the
        // lantern's rotation or they would disagree.
        if (lantern->mover) lantern->mover->angle = lantern->mover->initialAngle = used;
    }
    return lantern;
}

void LanternLoader::Register(LevelObjectFactory& catalog) {
    catalog.Register(
        {.name = "lanterns",
         .elements = {"lantern"},
         .cap = 32,
         .work = 12.5,
         .loader = [](MechanismContext& context, const pugi::xml_node& element,
                      const LevelPlacement& placement) {
             const LevelTextureSource& textures = context.Textures();
             const int32_t choice = Preferences::GetIntForKey(PreferenceKeys::SelectedCandy);
             const int quad = CandyQuadFor(choice);
             std::shared_ptr<Texture2D> texture = textures ? textures("obj_lantern") : nullptr;
             // Stays null for the first three candies, whose pictures come from the lantern's own
             // texture.
             std::shared_ptr<Texture2D> candyTexture =
                 textures && quad >= 10 ? textures(CandySkinHelper::GetCandyResource(choice)) : nullptr;
             const std::string level = context.LevelFileName();
             auto lantern = Load(element, placement.Place(element), texture, candyTexture, quad, level);
             const auto network = LevelLanterns(context);
             network->Add(lantern);
             if (!LevelAttributes::PlainBool(element, "candyCaptured")) return;
             const auto& candies = context.Candies();
             const auto candy = candies.empty() ? nullptr : candies.front();
             if (!candy || !candy->WholeBody || !candy->WholeBody->Point) {
                 LogFor(LanternLoaderLog::CapturedWithoutCandy, level, element);
                 return;
             }
             // When an earlier lantern already took this candy, its attachments and ropes are not
             // released again; the capture below still runs and moves the candy's point to this
             // lantern.
             if (!candy->Lifecycle.Attachments.InLantern) {
                 const CandyAttachmentSnapshot detached = candy->Lifecycle.Attachments.CaptureInLantern();
                 context.ReleaseCaptureAttachments(detached, *candy->WholeBody->Point);
                 context.ReleaseRopesForPoint(candy->WholeBody->Point.get());
             }
             network->CaptureCandy(context, candy->WholeBody->Point, *lantern);
             if (const auto& image = candy->WholeBody->Visual) {
                 image->x = candy->WholeBody->Point->pos.X;
                 image->y = candy->WholeBody->Point->pos.Y;
                 // Fully transparent, the same end state the swallow animation of a catch reaches.
                 // Reveal sets the colour back to white when the candy is let out.
                 image->color = {0, 0, 0, 0};
             }
         }});
}

}  // namespace corvx
