// The capability presets and the record's text form.
#include "game/CandyCapabilities.h"

#include <array>
#include <string_view>
#include <utility>

namespace corvx {

namespace {

using Flag = bool CandyCapabilities::*;

// FromBits, ToString and Bits all walk this table, so an entry's position is its bit number:
// CanBeEaten is at index 2 and has the value 4. Reordering entries changes what stored or
// hand-written bits mean. A new flag needs an entry here, a larger array size and a wider kCandy;
// without the entry FromBits would leave it false and the text and hash would miss it, while
// operator== would still compare it.
constexpr std::array<std::pair<std::string_view, Flag>, 16> kFlags{{
    {"CanCollectStars", &CandyCapabilities::CanCollectStars},
    {"CanOpenMouth", &CandyCapabilities::CanOpenMouth},
    {"CanBeEaten", &CandyCapabilities::CanBeEaten},
    {"CanLoseLevelWhenOffScreen", &CandyCapabilities::CanLoseLevelWhenOffScreen},
    {"CanBeGrabbedBySpider", &CandyCapabilities::CanBeGrabbedBySpider},
    {"CanBeGrabbedByMouse", &CandyCapabilities::CanBeGrabbedByMouse},
    {"CanBeGrabbedByHand", &CandyCapabilities::CanBeGrabbedByHand},
    {"CanEnterLantern", &CandyCapabilities::CanEnterLantern},
    {"CanEnterTransport", &CandyCapabilities::CanEnterTransport},
    {"CanBindRocket", &CandyCapabilities::CanBindRocket},
    {"CanAttachAnts", &CandyCapabilities::CanAttachAnts},
    {"CanCollideWithCandyBodies", &CandyCapabilities::CanCollideWithCandyBodies},
    {"CanBeBrokenByHazards", &CandyCapabilities::CanBeBrokenByHazards},
    {"CanFloatInWater", &CandyCapabilities::CanFloatInWater},
    {"CanBeDraggedBySnail", &CandyCapabilities::CanBeDraggedBySnail},
    {"CanRotateWithRopes", &CandyCapabilities::CanRotateWithRopes},
}};

// Bit i is flag i of the list above.
constexpr unsigned kCandy = 0xFFFFu;

}  // namespace

const std::shared_ptr<const CandyCapabilities>& CandyCapabilities::Candy() {
    // Built on the first call and kept, so callers share one object and no other file's static
    // initialisation has to run before it.
    static const auto preset = FromBits(kCandy);
    return preset;
}

std::shared_ptr<const CandyCapabilities> CandyCapabilities::FromBits(unsigned bits) {
    CandyCapabilities c;
    // The shift binds tighter than the mask, so this reads bit i. Bits 16 and up are ignored; 0x5
    // sets CanCollectStars and CanBeEaten.
    for (size_t i = 0; i < kFlags.size(); ++i) c.*kFlags[i].second = (bits >> i & 1u) != 0;
    return std::make_shared<const CandyCapabilities>(c);
}

std::string CandyCapabilities::ToString() const {
    std::string text = "CandyCapabilities { ";
    for (size_t i = 0; i < kFlags.size(); ++i) {
        if (i > 0) text += ", ";
        text += kFlags[i].first;
        text += " = ";
        text += this->*kFlags[i].second ? "True" : "False";
    }
    return text + " }";
}

unsigned CandyCapabilities::Bits() const {
    unsigned bits = 0;
    // A bool converts to 0 or 1, so each flag lands on its own bit and FromBits(Bits()) gives an
    // equal record.
    for (size_t i = 0; i < kFlags.size(); ++i) bits |= static_cast<unsigned>(this->*kFlags[i].second) << i;
    return bits;
}

}  // namespace corvx
