// The forms a ghost takes, the mark of the objects that show them, and the record of a form fading away.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace corvx {

class BaseElement;

// Bit values: a ghost's allowed forms are a set of them.
enum class GhostForm : int32_t { None = 0, Idle = 1, Bubble = 2, Grab = 4, Bouncer = 8 };

std::string ToString(GhostForm form);

// What a ghost shows while it is not idle: its bubble, its anchor or its bouncer.
class IGhostApparition {
public:
    virtual ~IGhostApparition() = default;
    // The level object itself (its timelines fade it in and out).
    virtual BaseElement& Element() = 0;
};

// A form being left: it fades out, then leaves the level's lists.
struct RetiringGhostApparition {
    GhostForm Outgoing = GhostForm::None;
    GhostForm Incoming = GhostForm::None;
    std::shared_ptr<IGhostApparition> Apparition;

    bool operator==(const RetiringGhostApparition&) const = default;
    std::string ToString() const;
};

}  // namespace corvx
