// The rocket's level element.
#include "mechanisms/rockets/RocketLoader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "game/LevelObjectFactory.h"
#include "game/MechanismContext.h"
#include "levels/LevelAttributes.h"
#include "levels/LevelElementLog.h"
#include "mechanisms/rockets/Rocket.h"
#include "mechanisms/rockets/RocketMechanism.h"
#include "physics/Mover.h"

namespace corvx {

namespace {

// Turns a level's rocket element into a Rocket and hands it to the level's rocket mechanism. The
// registered loader first finds or makes that mechanism through LevelRockets, because Load takes
// its texture, and then adds the built rocket to it. Reading pairs the element with the level name
// so that a replaced number can be logged with both. Inside Load the placement comes before the
// mover, which is built from the placed position and rotation, and UpdateRotation closes the
// build.
constexpr float MaxAngle = 1e6f;

// Holds a reference and a view, so it must not outlive the element or the level name; Load keeps
// it as a local.
struct Reading {
    const pugi::xml_node& element;
    std::string_view level;

    // The attribute as a float, or `used` (logged) when it is outside what a rocket can fly with.
    float Clamped(const char* name, float low, float high, float fallback) const {
        const float value = LevelAttributes::Float(element, name);
        float used = value;
        // Tested before the clamp, because std::clamp hands a NaN back unchanged. An impulse of
        // 25000 becomes 10000, but an infinite one becomes the fallback, not the limit.
        if (!std::isfinite(value))
            used = fallback;
        else
            used = std::clamp(value, low, high);
        if (used != value || !std::isfinite(value)) Log(name, used);
        return used;
    }

    // The flight direction in degrees, brought within one turn; a value beyond any sensible angle (or
    // unreadable as a finite number) is logged with the direction the rocket then flies.
    float Angle() const {
        const float given = LevelAttributes::Float(element, "angle");
        if (!std::isfinite(given)) {
            Log("angle", 0);
            return 0;
        }
        // The remainder keeps its sign: 725 becomes 5 and -450 becomes -90, while 360 itself
        // stays. Up to MaxAngle this happens without a log line.
        const float used = std::fabs(given) > 360.0f ? std::fmod(given, 360.0f) : given;
        if (std::fabs(given) > MaxAngle) Log("angle", used);
        return used;
    }

    void Log(const char* name, float used) const {
        LevelElementLog{RocketLoaderLog::Category, std::string(level), element}.Clamped(
            RocketLoaderLog::ValueClamped, name, used);
    }
};

bool RotatableText(const pugi::xml_node& element) {
    const pugi::xml_attribute given = element.attribute("isRotatable");
    if (!given) return false;
    std::string text = given.value();
    // The characters pass as unsigned char, since a negative value given to tolower is undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    if (text == "true") return true;
    if (text == "false") return false;
    return LevelAttributes::IsTruthy(text);
}

std::shared_ptr<RocketMechanism> LevelRockets(MechanismContext& context) {
    // Returns the first rocket mechanism found, so later rockets join the one made for the first.
    for (const auto& rockets : context.InRole<RocketMechanism>()) return rockets;
    const LevelTextureSource& textures = context.Textures();
    auto rockets = std::make_shared<RocketMechanism>(textures ? textures("obj_rocket") : nullptr);
    context.AddMechanism(rockets);
    return rockets;
}

}  // namespace

std::shared_ptr<Rocket> RocketLoader::Load(const pugi::xml_node& element, Vector position,
                                           const std::shared_ptr<Texture2D>& texture,
                                           std::string_view level) {
    const Reading read{element, level};
    auto rocket = std::make_shared<Rocket>();
    rocket->Setup(texture, position, read.Angle());
    rocket->impulse = read.Clamped("impulse", -MaxImpulse, MaxImpulse, 0);
    const float factor = read.Clamped("impulseFactor", -MaxImpulseFactor, MaxImpulseFactor, 0);
    // The fallback of 0 for a non-finite factor ends as 0.6 here too.
    rocket->impulseFactor = factor == 0 ? 0.6f : factor;
    float fuel = LevelAttributes::Float(element, "time");
    // -1 is let through because Fly treats it as endless; a fuel of -5 becomes 0.
    if (!std::isfinite(fuel) || (fuel < 0 && fuel != -1)) {
        // Fuel that never burns down cleanly flies without end, as 0 does.
        read.Log("time", 0);
        fuel = 0;
    }
    rocket->fuel = fuel;
    rocket->rotatable = RotatableText(element);
    if (std::shared_ptr<Mover> mover = Mover::FromXml(element, rocket->x, rocket->y, rocket->rotation))
        rocket->SetMover(std::move(mover));
    rocket->UpdateRotation();
    return rocket;
}

void RocketLoader::Register(LevelObjectFactory& catalog) {
    catalog.Register({.name = "rockets",
                      .elements = {"rocket"},
                      .cap = 32,
                      .work = 4.9,
                      .loader = [](MechanismContext& context, const pugi::xml_node& element,
                                   const LevelPlacement& placement) {
                          const auto rockets = LevelRockets(context);
                          rockets->Add(Load(element, placement.Place(element), rockets->Texture(),
                                            context.LevelFileName()));
                      }});
}

}  // namespace corvx
