// Equality and text forms of the candy views, and the names of the presence and removal values.
#include "game/CandyViews.h"

namespace corvx {

namespace {

std::string_view Bool(bool value) {
    return value ? "True" : "False";
}

}  // namespace

// The switch has no default, so a value outside the four named ones ends at the empty view after
// it. The views point at string literals, which last as long as the program.
std::string_view ToString(CandyPresence presence) {
    switch (presence) {
        case CandyPresence::Present:
            return "Present";
        case CandyPresence::Hidden:
            return "Hidden";
        case CandyPresence::Removed:
            return "Removed";
        case CandyPresence::Split:
            return "Split";
    }
    return {};
}

std::string_view ToString(CandyRemovalReason reason) {
    switch (reason) {
        case CandyRemovalReason::Eaten:
            return "Eaten";
        case CandyRemovalReason::Hazard:
            return "Hazard";
        case CandyRemovalReason::Spider:
            return "Spider";
        case CandyRemovalReason::OffScreen:
            return "OffScreen";
    }
    return {};
}

// When the view holds capabilities, the reference lasts only as long as something still owns that
// object.
const CandyCapabilities& CandyView::EffectiveCapabilities() const {
    return Capabilities ? *Capabilities : *CandyCapabilities::Candy();
}

bool CandyView::operator==(const CandyView& other) const {
    if (!(Position == other.Position)) return false;
    // A view without capabilities differs from one that holds the candy preset explicitly,
    // although EffectiveCapabilities gives both the same answer.
    if (!Capabilities || !other.Capabilities) return !Capabilities && !other.Capabilities;
    return *Capabilities == *other.Capabilities;
}

std::string CandyView::ToString() const {
    std::string text = "CandyView { Position = " + Position.ToString() + ", Capabilities = ";
    // Without capabilities nothing is printed here, while the next field still shows the preset in
    // use.
    if (Capabilities) text += Capabilities->ToString();
    text += ", EffectiveCapabilities = " + EffectiveCapabilities().ToString();
    text += ", CanOpenMouth = ";
    text += Bool(CanOpenMouth());
    return text + " }";
}

std::string CandyOutcomeView::ToString() const {
    std::string text = "CandyOutcomeView { Presence = ";
    // The qualified name is needed: inside this method a plain ToString would find the member,
    // which takes no argument, and hide the free functions.
    text += corvx::ToString(Presence);
    text += ", RemovalReason = ";
    if (RemovalReason) text += corvx::ToString(*RemovalReason);
    text += ", CanBeEaten = ";
    text += Bool(CanBeEaten);
    text += ", HasFailedSplitHalf = ";
    text += Bool(HasFailedSplitHalf);
    return text + " }";
}

}  // namespace corvx
