// POSIX and /proc answers to the engine's system queries.
#include "host/posix/PosixSystemEnvironment.h"

#include "host/posix/ProcessStart.h"

#include <fcntl.h>
#include <malloc.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>
#include <system_error>

namespace corvx {

namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

const passwd* Account() {
    return getpwuid(geteuid());
}

}  // namespace

std::string PosixSystemEnvironment::GetVariable(std::string_view name) const {
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::string(value) : std::string();
}

std::filesystem::path PosixSystemEnvironment::ExecutablePath() const {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program;
}

std::string PosixSystemEnvironment::LoginName() const {
    const passwd* account = Account();
    return account && account->pw_name ? std::string(account->pw_name) : std::string();
}

std::string PosixSystemEnvironment::HomeFolder() const {
    if (const char* home = std::getenv("HOME")) return home;
    const passwd* account = Account();
    return account && account->pw_dir ? std::string(account->pw_dir) : std::string();
}

int64_t PosixSystemEnvironment::HeapBytes() const {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

void PosixSystemEnvironment::ReturnFreedHeap() const {
    malloc_trim(0);
}

int64_t PosixSystemEnvironment::ResidentBytes() const {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            int64_t kb = 0;
            fields >> kb;
            return kb * 1024;
        }
    }
    return 0;
}

namespace {

// Tries an exclusive flock on a folder without waiting (the saves run on the game's main thread, which
// must never freeze while another process holds the lock) and holds it for its lifetime. Without one (a
// file system that has no locks) the write goes on unlocked.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        int result;
        while ((result = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        busy_ = result != 0 && errno == EWOULDBLOCK;
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    int Fd() const { return fd_; }
    // Another process holds the lock.
    bool Busy() const { return busy_; }

private:
    int fd_;
    bool busy_ = false;
};

// True while a process holds the lock a writer takes on its temporary (Replace). A link or a file that
// cannot be opened is no write under way.
bool BeingWritten(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int result;
    while ((result = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    const bool locked = result != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

// True when `entry` is a temporary written for a file `isOwnFile` accepts: "<name>.tmp" (the old fixed
// name) or "<name>.<part>.tmp".
bool IsLeftoverOf(const std::string& entry, const std::function<bool(std::string_view)>& isOwnFile) {
    static constexpr std::string_view suffix = ".tmp";
    if (entry.size() <= suffix.size() || !entry.ends_with(suffix)) return false;
    const std::string_view base = std::string_view(entry).substr(0, entry.size() - suffix.size());
    if (isOwnFile(base)) return true;
    const size_t dot = base.rfind('.');
    return dot != std::string_view::npos && dot > 0 && dot + 1 < base.size() &&
           isOwnFile(base.substr(0, dot));
}

// Temporaries left by writes that were killed. Only called under the folder lock; a temporary whose
// writer still holds its lock (a last save of another copy, which writes without the folder lock) stays.
void RemoveLeftovers(const std::filesystem::path& folder,
                     const std::function<bool(std::string_view)>& isOwnFile) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) return;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error) return;
        const std::string entry = it->path().filename().string();
        if (!IsLeftoverOf(entry, isOwnFile) || BeingWritten(it->path())) continue;
        ::unlink(it->path().c_str());  // a link is removed, never followed
    }
}

}  // namespace

void PosixSystemEnvironment::ReplaceFile(const std::filesystem::path& target, std::string_view bytes) const {
    Replace(target, bytes, false);
}

void PosixSystemEnvironment::ReplaceFileEvenIfLocked(const std::filesystem::path& target,
                                                     std::string_view bytes) const {
    Replace(target, bytes, true);
}

void PosixSystemEnvironment::Replace(const std::filesystem::path& target, std::string_view bytes,
                                     bool evenIfLocked) {
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const FolderLock lock(folder);
    if (lock.Busy() && !evenIfLocked)
        throw std::system_error(
            std::make_error_code(std::errc::resource_unavailable_try_again),
            "Cannot replace " + target.string() + ": another program holds the lock on " + folder.string());
    // Leftovers are never removed while another program holds the lock: it may be writing one of them.
    if (lock.Fd() >= 0 && !lock.Busy()) {
        const std::string name = target.filename().string();
        RemoveLeftovers(folder, [&name](std::string_view file) { return file == name; });
    }

    // mkstemps creates the file with O_EXCL: a name that exists, a planted link included, is never
    // opened, so the write cannot land anywhere but in a new file of our own.
    std::string name = (folder / (target.filename().string() + ".XXXXXX.tmp")).string();
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0) ThrowErrno("Cannot create a temporary file for " + target.string());
    const std::filesystem::path temporary(name);
    // Held until the close: a clean-up in another copy sees the write under way and keeps the file.
    ::flock(fd, LOCK_EX | LOCK_NB);
    auto fail = [&](const std::string& what) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        errno = error;
        ThrowErrno(what);
    };
    if (::fchmod(fd, 0644) != 0) fail("Cannot set the permissions of " + temporary.string());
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
    // rename replaces a link at `target` itself; it never writes through it.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        ThrowErrno("Cannot replace " + target.string());
    }
    // The rename is durable only once the folder entry reaches the disk. The new file is already in
    // place, so a folder that cannot be flushed is not a failure of the write.
    if (lock.Fd() >= 0) ::fsync(lock.Fd());
}

void PosixSystemEnvironment::RemoveLeftoverTemporaries(
    const std::filesystem::path& folder, const std::function<bool(std::string_view)>& isOwnFile) const {
    const FolderLock lock(folder);
    if (lock.Fd() < 0 || lock.Busy()) return;
    RemoveLeftovers(folder, isOwnFile);
}

bool PosixSystemEnvironment::OpenWithDefaultHandler(const std::string& target) const {
    return ProcessStart::StartDetached("xdg-open", {target});
}

void PosixSystemEnvironment::InstallForProcess() {
    SystemEnvironment::Install(std::make_shared<PosixSystemEnvironment>());
}

}  // namespace corvx
