// Checked whole-file reads of outside files.
#include "core/BoundedFile.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace corvx {

namespace fs = std::filesystem;

uintmax_t BoundedFile::CheckReadable(const fs::path& path, uintmax_t maxBytes) {
    std::error_code error;
    // Follows symbolic links, so a link to a regular file passes, and looks at the type without
    // opening the file, which for a FIFO could block.
    const fs::file_status status = fs::status(path, error);
    // Any failed lookup ends here, including a folder that may not be searched.
    if (error || !fs::exists(status)) throw UnreadableFileError(path.string() + " does not exist");
    if (!fs::is_regular_file(status)) throw UnreadableFileError(path.string() + " is not a regular file");
    const uintmax_t size = fs::file_size(path, error);
    if (error) throw std::system_error(error, "Cannot read the size of " + path.string());
    // A file of exactly `maxBytes` is accepted.
    if (size > maxBytes)
        throw UnreadableFileError(path.string() + " is " + std::to_string(size) + " bytes, more than the " +
                                  std::to_string(maxBytes) + " bytes allowed");
    return size;
}

std::string BoundedFile::Read(const fs::path& path, uintmax_t maxBytes) {
    CheckReadable(path, maxBytes);
    // Cleared so that an older error is not reported for this open; EACCES stands in if the stream
    // leaves it at 0.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::system_error(errno != 0 ? errno : EACCES, std::generic_category(),
                                "Cannot open " + path.string());
    std::string bytes;
    // The last block is usually short, which fails the read but still counts: 20000 bytes arrive
    // as 16384 and then 3616.
    char buffer[16384];
    // The file may grow after the size check: the limit holds for what is read, too.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
        if (bytes.size() > maxBytes)
            throw UnreadableFileError(path.string() + " grew beyond the " + std::to_string(maxBytes) +
                                      " bytes allowed while it was read");
        if (!in) break;
    }
    // Reaching the end sets only the eof and fail bits, so a bad bit means a real read error.
    if (in.bad()) throw std::system_error(EIO, std::generic_category(), "Cannot read " + path.string());
    return bytes;
}

}  // namespace corvx
