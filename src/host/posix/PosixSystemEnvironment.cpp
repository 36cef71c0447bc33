// POSIX and /proc answers to the engine's system queries.
#include "host/posix/PosixSystemEnvironment.h"

#include "host/posix/ProcessStart.h"

#include <fcntl.h>
#include <malloc.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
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

void PosixSystemEnvironment::ReplaceFile(const std::filesystem::path& target,
                                         const std::filesystem::path& temporary,
                                         std::string_view bytes) const {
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

bool PosixSystemEnvironment::OpenWithDefaultHandler(const std::string& target) const {
    return ProcessStart::StartDetached("xdg-open", {target});
}

void PosixSystemEnvironment::InstallForProcess() {
    SystemEnvironment::Install(std::make_shared<PosixSystemEnvironment>());
}

}  // namespace corvx
