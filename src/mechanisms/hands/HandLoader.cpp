// The hand's level element.
#include "mechanisms/hands/HandLoader.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/LevelObjectFactory.h"
#include "game/MechanismContext.h"
#include "levels/LevelAttributes.h"
#include "levels/LevelElementLog.h"
#include "mechanisms/hands/HandMechanism.h"
#include "mechanisms/hands/MechanicalHand.h"

namespace corvx {

namespace {

// Turns a "hand" element into a MechanicalHand and gives it to the level's single HandMechanism,
// which is created on first need. Load checks the segment count first, then repairs each angle and
// length before it adds the segment, so odd values cost a log entry and not the hand. This helper
// ties the element and level name to those log entries; it only borrows both, so it must not
// outlive the call.
struct Reading {
    const pugi::xml_node& element;
    std::string_view level;

    void Clamped(const char* name, float used) const {
        LevelElementLog{HandLoaderLog::Category, std::string(level), element}.Clamped(
            HandLoaderLog::ValueClamped, name, used);
    }

    void Refused() const {
        LevelElementLog::Write(HandLoaderLog::Category, HandLoaderLog::HandRefused, level, element,
                               LevelElementLog::Given(element, "segmentsCount"));
    }
};

// All hands of a level have to share one mechanism, because claps and hand-offs are looked for
// only within its own list. Without textures it is still created with a null atlas: the hands work
// but are not drawn.
std::shared_ptr<HandMechanism> LevelHands(MechanismContext& context) {
    for (const auto& hands : context.InRole<HandMechanism>()) return hands;
    const LevelTextureSource& textures = context.Textures();
    auto hands = std::make_shared<HandMechanism>(textures ? textures("obj_robohand") : nullptr);
    context.AddMechanism(hands);
    return hands;
}

}  // namespace

std::shared_ptr<MechanicalHand> HandLoader::Load(const pugi::xml_node& element, Vector position, float scale,
                                                 const std::shared_ptr<Texture2D>& texture,
                                                 std::string_view level) {
    const Reading read{element, level};
    const int32_t count = LevelAttributes::Integer(element, "segmentsCount");
    if (count < 1) {
        // The claw hangs on the last segment: without one there is nothing to hold a candy with.
        read.Refused();
        return nullptr;
    }
    int segments = count;
    if (segments > MechanicalHand::MaxSegments) {
        segments = MechanicalHand::MaxSegments;
        // Logged with the count in use; the attributes of the segments beyond it are not read.
        read.Clamped("segmentsCount", static_cast<float>(segments));
    }
    auto hand = std::make_shared<MechanicalHand>(position, texture);
    // Attribute names count from 1, so the first segment reads "segment1Angle", while the hand's
    // own segment list is indexed from 0.
    for (int n = 1; n <= segments; ++n) {
        const std::string prefix = "segment" + std::to_string(n);
        const std::string angleName = prefix + "Angle";
        const std::string lengthName = prefix + "Length";
        float angle = LevelAttributes::Float(element, angleName.c_str());
        if (!std::isfinite(angle)) {
            angle = 0;
            read.Clamped(angleName.c_str(), angle);
        } else if (std::fabs(angle) > 360.0f) {
            // Whole turns are dropped without a log entry. fmod keeps the sign, so -450 becomes
            // -90 here and 270 below; exactly 360 stays 360.
            angle = std::fmod(angle, 360.0f);
        }
        if (angle < 0) angle += 360.0f;
        float length = LevelAttributes::Float(element, lengthName.c_str());
        if (!std::isfinite(length) || length < 0 || length > MaxSegmentLength) {
            // 1200 becomes 1000 and -5 becomes 0, while NaN and infinity both become 0.
            length = std::isfinite(length) ? std::clamp(length, 0.0f, MaxSegmentLength) : 0.0f;
            read.Clamped(lengthName.c_str(), length);
        }
        hand->AddSegmentWithLengthAngleRotatable(
            LevelAttributes::Flag(element, (prefix + "Rotatable").c_str(), false), length * scale, angle);
    }
    hand->Update(0);
    return hand;
}

void HandLoader::Register(LevelObjectFactory& catalog) {
    catalog.Register({.name = "hands",
                      .elements = {"hand"},
                      .cap = 32,
                      .work = 2.5,
                      .loader = [](MechanismContext& context, const pugi::xml_node& element,
                                   const LevelPlacement& placement) {
                          const auto hands = LevelHands(context);
                          // A refused hand arrives as null and Add ignores it, so the mechanism
                          // may have joined the level with no hands.
                          hands->Add(Load(element, placement.Place(element), placement.scale,
                                          hands->Texture(), context.LevelFileName()));
                      }});
}

}  // namespace corvx
