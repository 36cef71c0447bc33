// The hat's level element: group, look, band colour, angle and mover.
#include "mechanisms/hats/SockLoader.h"

#include <cmath>
#include <string>

#include "game/LevelObjectFactory.h"
#include "game/MechanismContext.h"
#include "levels/LevelAttributes.h"
#include "mechanisms/hats/HatMechanism.h"
#include "mechanisms/hats/Sock.h"
#include "mechanisms/hats/SockBandPalette.h"
#include "physics/Mover.h"
#include "presentation/SpecialEvents.h"

namespace corvx {

namespace {

// Passes the fields in the order the event texts name them. GroupRefused has no {Used} field, so
// its callers leave `used` at the default.
void LogFor(const LogEvent& event, std::string_view level, const pugi::xml_node& element,
            const LogValue& value, const LogValue& used = LogValue("")) {
    Log::Write(*Log::For(SockLoaderLog::Category), event, EscapeForLog(level), element.name(),
               LevelAttributes::Coordinate(element, "x"), LevelAttributes::Coordinate(element, "y"), value,
               used);
}

// The loop returns on its first pass, so an existing mechanism is shared by the level's hats; one
// is created and added only when the context has none.
std::shared_ptr<HatMechanism> LevelHats(MechanismContext& context) {
    for (const auto& hats : context.InRole<HatMechanism>()) return hats;
    auto hats = std::make_shared<HatMechanism>();
    context.AddMechanism(hats);
    return hats;
}

}  // namespace

int SockLoader::Group(const pugi::xml_node& element, std::string_view level) {
    const pugi::xml_attribute given = element.attribute("group");
    const int group = LevelAttributes::Integer(element, "group");
    // Only a result of 0 is doubtful, as it can be a real zero or a text that is no number. The
    // text is trimmed and stripped of one sign: "-00" passes silently, while "abc", "+" and an
    // empty value are logged.
    if (given && group == 0) {
        std::string text = given.value();
        const auto first = text.find_first_not_of(" \t\r\n");
        const auto last = text.find_last_not_of(" \t\r\n");
        text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
        if (!text.empty() && (text[0] == '+' || text[0] == '-')) text = text.substr(1);
        if (text.empty() || text.find_first_not_of('0') != std::string::npos)
            LogFor(SockLoaderLog::GroupRefused, level, element, EscapeForLog(given.value()));
    }
    return group;
}

std::shared_ptr<Sock> SockLoader::Load(const pugi::xml_node& element, Vector position, const SockLooks& looks,
                                       std::string_view level) {
    const int group = Group(element, level);
    auto sock = std::make_shared<Sock>();
    sock->InitAt(group, position.X, position.Y, looks.hat, Sock::TextureFor(group, SpecialEvents::IsXmas()),
                 looks.band, looks.bandColor);
    // Has to run before the rotation is read below, since the checks and the quarter turn work on
    // the angle it leaves in the hat.
    sock->ParseMover(element);
    float angle = sock->rotation;
    // Exactly 360 passes unchanged. Beyond that fmod keeps the sign: 725 becomes 5 and -450
    // becomes -90. NaN and infinity become 0.
    if (!std::isfinite(angle) || std::fabs(angle) > AngleLimit) {
        const float used = std::isfinite(angle) ? std::fmod(angle, 360.0f) : 0.0f;
        LogFor(SockLoaderLog::AngleWrapped, level, element, angle, used);
        angle = used;
    }
    // The picture's opening faces up at rotation 0; the level's angle is the direction the candy leaves.
    sock->rotation = angle + 90.0f;
    // The mover was set up before the quarter turn was added, so it must be given the final
    // rotation too; otherwise the hat and its mover would hold different angles.
    if (sock->mover) {
        sock->mover->angle = sock->rotation;
        sock->mover->initialAngle = sock->rotation;
        // The hat keeps its start angle while it heads for its first path point.
        sock->mover->resetAngleAtFirstPoint = LevelAttributes::PlainBool(element, "holdStartAngle");
    }
    // Comes last because the catch lines are computed from the final position and rotation.
    sock->UpdateRotation();
    return sock;
}

void SockLoader::Register(LevelObjectFactory& catalog) {
    catalog.Register({.name = "hats",
                      .elements = {"sock"},
                      .cap = 32,
                      .work = 3.4,
                      .loader = [](MechanismContext& context, const pugi::xml_node& element,
                                   const LevelPlacement& placement) {
                          const LevelTextureSource& textures = context.Textures();
                          const std::string level = context.LevelFileName();
                          // Read directly and not through Group, which Load calls later; a
                          // malformed group is thus logged once.
                          const int group = LevelAttributes::Integer(element, "group");
                          SockLooks looks;
                          // Without a texture source both pictures stay null, and the hat is still
                          // built and added.
                          if (textures) {
                              looks.hat = textures(Sock::TextureFor(group, SpecialEvents::IsXmas()));
                              if (group >= 2) looks.band = textures("obj_hat_maskable");
                          }
                          // The test also keeps a level without such groups from generating the
                          // shared palette, and so from reading or writing the seed file.
                          if (group >= 2)
                              looks.bandColor =
                                  SockBandPalette::ColorForGroup(SockBandPalette::Shared(), group);
                          LevelHats(context)->Add(Load(element, placement.Place(element), looks, level));
                      }});
}

}  // namespace corvx
