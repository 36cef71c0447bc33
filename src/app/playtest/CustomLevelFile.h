// Loading and checking a playtest level file named on the command line.
#pragma once

#include <optional>
#include <string>

#include "content/ContentPaths.h"

namespace corvx {

class CustomLevelFile {
public:
    // True with the document's root element; false with the reason, never raising for a missing,
    // unreadable or malformed file or one without a root element.
    static bool TryLoad(const std::optional<std::string>& path, XmlContent& root, std::string& error);
};

}  // namespace corvx
