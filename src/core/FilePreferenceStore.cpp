// The preference store on a folder: atomic replacement of files and the listing of slot files.
#include "core/FilePreferenceStore.h"
#include "core/SaveFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace corvx {

namespace {

// A plain file name: no folder part, not "." or "..", so a write cannot leave the store's folder.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

void FilePreferenceStore::WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
    const std::filesystem::path temporary = target.parent_path() / TemporaryName(target.filename().string());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) ThrowErrno("Cannot create " + temporary.string());
    auto fail = [&](const std::string& what) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        errno = error;
        ThrowErrno(what);
    };
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Cannot write " + temporary.string());
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) fail("Cannot flush " + temporary.string());
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        ThrowErrno("Cannot close " + temporary.string());
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        ThrowErrno("Cannot replace " + target.string());
    }
    // The rename is durable only once the folder entry reaches the disk. The new file is already in
    // place, so a folder that cannot be flushed is not a failure of the write.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

void FilePreferenceStore::Write(const std::string& fileName, const std::string& text) {
    if (!IsPlainFileName(fileName)) throw std::invalid_argument("Not a plain file name: '" + fileName + "'");
    const std::filesystem::path folder(directory_);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw std::system_error(error, "Cannot create the folder " + folder.string());
    WriteFileAtomically(folder / fileName, text);
}

std::vector<std::string> FilePreferenceStore::EnumerateBoxSlots() const {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(directory_, error);
    if (error) return names;
    constexpr std::string_view prefix = "qvrsave_slot", suffix = ".json";
    for (const std::filesystem::directory_iterator end; it != end;) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (name.size() >= prefix.size() + suffix.size() && StartsWithIgnoringAsciiCase(name, prefix) &&
            EndsWithIgnoringAsciiCase(name, suffix) && it->is_regular_file(typeError))
            names.push_back(name);
        it.increment(error);
        if (error) break;
    }
    return names;
}

}  // namespace corvx
