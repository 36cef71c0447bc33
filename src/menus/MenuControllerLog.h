// What the menu and its views log.
#pragma once

#include "core/Log.h"

namespace corvx {

// The holes in a template are filled in order by the arguments of Log::Write, so a call must pass
// them in the sequence of the text: LinkRefused takes the button id, the address and the host.
class MenuControllerLog {
public:
    static constexpr LogEvent LevelLoadFailed{
        1291, "LevelLoadFailed", LogLevel::Error,
        "Level file '{MapName}' of pack {Pack} level {Level} did not load; back to the level grid."};
    static constexpr LogEvent UpdateOffered{1298, "UpdateOffered", LogLevel::Information,
                                            "A newer release is out: {Current} -> {Latest}."};
    static constexpr LogEvent LinkRefused{
        1292, "LinkRefused", LogLevel::Warning,
        "Button {ButtonId} did not open '{Url}': not an https link on {Host}."};
    static constexpr LogEvent CoverUnavailable{
        1294, "CoverUnavailable", LogLevel::Warning,
        "Cover '{Cover}' of pack {Pack} did not load ({Reason}); the level "
        "grid is shown without it."};
    // Written by SelectedCandy, which passes the stored number, the highest allowed one and the
    // one it uses instead.
    static constexpr LogEvent ValueClamped{1293, "ValueClamped", LogLevel::Warning,
                                           "Preference {Key} = {Value} is outside 0..{Max}; using {Used}."};
};

}  // namespace corvx
