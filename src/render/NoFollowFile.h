// Opening a file for writing without following a link at its name: a link planted there (or left by
// the player) would have the game write wherever it points and overwrite that file. The log files and
// the screenshots are opened this way.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace corvx {

struct NoFollowOpen {
    std::FILE* File = nullptr;  // owned by the caller; null when refused
    std::string Refusal;  // why, when refused: "it is a link", "it is not a regular file", or errno's text
};

class NoFollowFile {
public:
    // Opens (and creates) `path` for writing, emptied when `truncate`, else for appending. Refuses a link
    // (a dangling one too) and anything but a regular file (a FIFO never blocks the call).
    static NoFollowOpen OpenForWriting(const std::filesystem::path& path, bool truncate);
};

}  // namespace corvx
