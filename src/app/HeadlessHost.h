// What the headless run reports: the name of the active top-level screen.
#pragma once

#include <string>

namespace corvx {

class HeadlessHost {
public:
    // "startup", "menu", "loading" or "game" for the root's active child 0 to 3; "none" for no root,
    // no active child or any other id.
    static std::string ActiveControllerName();
};

}  // namespace corvx
