// posix_spawnp with an argument vector; the child never sees a shell.
#include "host/posix/ProcessStart.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

// Both entry points launch through Spawn, which passes on this process's environment, and differ
// in who runs WaitFor: a detached thread or the caller itself.
extern char** environ;

namespace corvx {

namespace {

// The child's pid, or -1.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments) {
    // argv needs writable char pointers, so the strings are copied; it points into these copies,
    // which must stay unchanged until the spawn call returns.
    std::vector<std::string> copies;
    copies.reserve(arguments.size() + 1);
    copies.push_back(program);
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : copies) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // An exit with status 3 gives 3; a child ended by a signal has no exit status and gives -1, as
    // a failed wait does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool ProcessStart::StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
    const pid_t pid = Spawn(program, arguments);
    if (pid < 0) return false;
    std::thread([pid] { WaitFor(pid); }).detach();
    return true;
}

int ProcessStart::RunAndWait(const std::string& program, const std::vector<std::string>& arguments) {
    const pid_t pid = Spawn(program, arguments);
    return pid < 0 ? -1 : WaitFor(pid);
}

}  // namespace corvx
