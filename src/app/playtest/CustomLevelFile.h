// Loading and checking a playtest level file named on the command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "content/ContentPaths.h"

namespace corvx {

class CustomLevelFile {
public:
    // True with the document's root element; false with the reason, never raising for a missing,
    // unreadable or malformed file, one without a root element or one without a candy (nothing to play).
    // Files that are not regular files or beyond the content size limit are refused unread.
    // Why what stands at `path` is no level file to read (missing, a folder, a FIFO, a device, a
    // socket), or none for a regular file.
    static std::optional<std::string> NotALevelFile(const std::string& path);
    static bool TryLoad(const std::optional<std::string>& path, XmlContent& root, std::string& error);
    // The same checks on a document already read; `path` names it in the messages.
    static bool TryParse(std::string_view bytes, const std::string& path, XmlContent& root,
                         std::string& error);
    // A "candy", "candyL" or "candyR" element in one of the root's layers.
    static bool HasCandy(const pugi::xml_node& root);
};

}  // namespace corvx
