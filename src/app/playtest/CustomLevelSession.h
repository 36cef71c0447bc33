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
    // The level build refused the file before it was ever played: the run ends (exit code 1) at the end
    // of the tick, before a frame shows the empty level. The reason is the build's own line, already
    // written to the log and to standard error.
    static void Refuse(const std::string& reason) { refusal = reason; }
    static const std::optional<std::string>& Refusal() { return refusal; }
    // Back to no playtest (tests).
    static void Reset();

private:
    static inline std::optional<std::string> levelPath;
    static inline bool active = false;
    static inline std::optional<std::string> refusal;
};

}  // namespace corvx
