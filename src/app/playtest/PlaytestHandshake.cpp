// Formatting and writing the playtest handshake line.
#include "app/playtest/PlaytestHandshake.h"

#include "core/Log.h"

namespace corvx {

// Builds the handshake line from the program version and writes it to a stream. Announce feeds
// ResolveVersion into FormatLine, so a version of "Unknown" becomes empty here and is printed as
// "unknown".
std::string PlaytestHandshake::ResolveVersion() {
    const std::string& version = AppVersion::Current();
    return version == "Unknown" ? std::string() : version;
}

// Only the view shrinks, not the caller's text: " 2.0 " gives "corvx-playtest 1 2.0".
std::string PlaytestHandshake::FormatLine(std::string_view version) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!version.empty() && blank(version.front())) version.remove_prefix(1);
    while (!version.empty() && blank(version.back())) version.remove_suffix(1);
    return "corvx-playtest " + std::to_string(Protocol) + " " +
           (version.empty() ? std::string("unknown") : std::string(version));
}

std::string PlaytestHandshake::Announce(std::ostream& out) {
    std::string line = FormatLine(ResolveVersion());
    out << line << '\n';
    out.flush();
    return line;
}

}  // namespace corvx
