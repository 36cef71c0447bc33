// Log events of the playtest session, category "Playtest".
#pragma once

#include "core/Log.h"

namespace corvx {

// Defines the playtest session's log events as compile-time constants, each joining a numeric id,
// a name, a level and a message template. The braces mark values supplied when the event is
// written. Only a rejected level is a warning.
class PlaytestLog {
public:
    static constexpr LogEvent SessionActive{4201, "SessionActive", LogLevel::Information,
                                            "Playtest active for '{LevelPath}'"};
    static constexpr LogEvent Handshake{4202, "Handshake", LogLevel::Information,
                                        "Playtest handshake: {Line}"};
    static constexpr LogEvent LevelChanged{
        4203, "LevelChanged", LogLevel::Information,
        "Playtest level changed; {Kind} reload, {ResourceCount} resources required"};
    static constexpr LogEvent LevelRejected{4204, "LevelRejected", LogLevel::Warning,
                                            "Playtest level rejected: {Reason}"};
};

}  // namespace corvx
