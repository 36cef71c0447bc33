// Reading files that come from outside the program (saves, content, the desktop's own settings): only
// regular files, and only up to a size limit, so that a FIFO cannot hang a start and a huge file
// cannot flood the memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace corvx {

// Raised when a file is not a regular file or is larger than the caller allows; the message names it.
class UnreadableFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BoundedFile {
public:
    static constexpr uintmax_t SaveFileLimit = 16u << 20;     // settings and slot files
    static constexpr uintmax_t ContentFileLimit = 64u << 20;  // one content file (atlas, level, picture)
    static constexpr uintmax_t SmallTextLimit = 1u << 20;     // the desktop's small settings files

    // The whole file. Throws UnreadableFileError when `path` is missing, not a regular file (a folder,
    // a FIFO, a device) or larger than `maxBytes`, and std::system_error when it cannot be read.
    static std::string Read(const std::filesystem::path& path, uintmax_t maxBytes);
    // Throws like Read for everything but reading the bytes.
    static uintmax_t CheckReadable(const std::filesystem::path& path, uintmax_t maxBytes);
};

}  // namespace corvx
