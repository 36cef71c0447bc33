// The handshake line by which a tool that started the game learns that the level file was accepted.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace corvx {

class PlaytestHandshake {
public:
    static constexpr int Protocol = 1;

    // The program's version text (may carry build metadata after a "+"); empty when unknown.
    static std::string ResolveVersion();
    // "corvx-playtest 1 <version>", the version trimmed, "unknown" when it is empty or blank.
    static std::string FormatLine(std::string_view version);
    // Writes the line for the resolved version, flushes at once and returns the line.
    static std::string Announce(std::ostream& out);
};

}  // namespace corvx
