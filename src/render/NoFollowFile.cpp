// Opening files for writing with O_NOFOLLOW and a check that the file opened is a regular one.
#include "render/NoFollowFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvx {

// Opens a descriptor with flags that refuse links, checks what was really opened, then wraps it in
// a stream that the caller must close.
NoFollowOpen NoFollowFile::OpenForWriting(const std::filesystem::path& path, bool truncate) {
    NoFollowOpen result;
    const int descriptor = ::open(
        path.c_str(),
        O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (truncate ? O_TRUNC : O_APPEND), 0644);
    if (descriptor < 0) {
        // O_NOFOLLOW gives ELOOP for a link; O_NONBLOCK makes a FIFO without a reader fail with
        // ENXIO instead of waiting.
        result.Refusal = errno == ELOOP   ? "it is a link"
                         : errno == ENXIO ? "it is not a regular file"
                                          : std::strerror(errno);
        return result;
    }
    struct stat status {};
    // Asks the descriptor, not the path, so the answer concerns the very file opened.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        result.Refusal = "it is not a regular file";
        return result;
    }
    result.File = ::fdopen(descriptor, truncate ? "wb" : "ab");
    if (!result.File) {
        // Read before close, which may change errno; without a stream the descriptor is still
        // ours.
        result.Refusal = std::strerror(errno);
        ::close(descriptor);
    }
    return result;
}

}  // namespace corvx
