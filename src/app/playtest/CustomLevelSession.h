// The process-wide playtest state: the level file the program was started on, if any.
#pragma once

#include <optional>
#include <string>

namespace corvx {

class CustomLevelSession {
public:
    // Stores the path; the session is active when the path is neither empty nor white space. Called
    // once by the program entry before the core starts.
    static void Activate(const std::optional<std::string>& path);
    static const std::optional<std::string>& LevelPath() { return levelPath; }
    static bool IsActive() { return active; }
    // Back to no playtest (tests).
    static void Reset();

private:
    static inline std::optional<std::string> levelPath;
    static inline bool active = false;
};

}  // namespace corvx
