// Starting, draining, timing out and judging the OpenGL probe child.
#include "host/posix/RendererProbe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <stdexcept>

extern char** environ;

namespace corvx {

namespace {

using Clock = std::chrono::steady_clock;

// What a child wrote: its standard output and its standard error, each up to a limit.
struct ChildText {
    std::string output;
    std::string error;
};

// Waits at most `waitMs` for output on either pipe or, with a `wakeFd` (the child's process descriptor), for
// the child's end; reads what is there; closes a pipe at its end.
void Drain(int (&fds)[2], ChildText& text, int waitMs, int wakeFd = -1) {
    pollfd polls[3];
    int count = 0;
    for (int fd : fds) {
        if (fd >= 0) polls[count++] = {fd, POLLIN, 0};
    }
    const int pipes = count;
    if (wakeFd >= 0) polls[count++] = {wakeFd, POLLIN, 0};
    if (count == 0) {
        if (waitMs > 0) ::poll(nullptr, 0, waitMs);
        return;
    }
    if (::poll(polls, static_cast<nfds_t>(count), waitMs) <= 0) return;
    for (int i = 0; i < pipes; ++i) {
        if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char chunk[512];
        const ssize_t got = ::read(polls[i].fd, chunk, sizeof chunk);
        if (got > 0) {
            std::string& kept = polls[i].fd == fds[1] ? text.error : text.output;
            if (kept.size() < 64 * 1024) kept.append(chunk, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        for (int& fd : fds) {
            if (fd == polls[i].fd) {
                ::close(fd);
                fd = -1;
            }
        }
    }
}

// A descriptor that becomes readable when the child ends, or -1 where the kernel has none (before Linux 5.3).
int OpenProcessDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Milliseconds left until `deadline`, rounded up so that a wait never ends just before it.
int MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

// Waits until the child has exited (true, its status in `status`) or the deadline has passed (false),
// draining its output meanwhile. The wait wakes when the child ends rather than on a clock tick; without a
// process descriptor it looks every 20 ms.
bool AwaitExit(pid_t pid, int (&reads)[2], ChildText& text, Clock::time_point deadline, int& status) {
    const int processFd = OpenProcessDescriptor(pid);
    bool exited = false;
    while (true) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            exited = true;
            break;
        }
        if (done < 0 && errno != EINTR) break;
        const int left = MillisecondsUntil(deadline);
        if (left <= 0) break;
        Drain(reads, text, processFd >= 0 ? left : std::min(left, 20), processFd);
    }
    if (processFd >= 0) ::close(processFd);
    return exited;
}

std::string TrimEnd(std::string text) {
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' || text.back() == '\t'))
        text.pop_back();
    return text;
}

std::string TrimBoth(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : TrimEnd(text.substr(first));
}

}  // namespace

bool RendererProbe::Required(const std::string& platform, std::optional<GraphicsBackendKind> explicitKind,
                             GraphicsBackendKind kind) {
    return platform == "linux" && !explicitKind && kind == GraphicsBackendKind::OpenGL;
}

std::string RendererProbe::Check() {
    return Run("/proc/self/exe", {"--sdl-probe-gl"}, Timeout);
}

std::string RendererProbe::ReportedRenderer(const std::string& output) {
    const std::string tag = RendererTag;
    for (size_t at = 0; at < output.size();) {
        const size_t end = std::min(output.find('\n', at), output.size());
        if (output.compare(at, tag.size(), tag) == 0)
            return TrimBoth(output.substr(at + tag.size(), end - at - tag.size()));
        at = end + 1;
    }
    return "";
}

RendererProbe::Child RendererProbe::StartCheck() {
    return Start("/proc/self/exe", {"--sdl-probe-gl"});
}

std::string RendererProbe::Run(const std::string& program, const std::vector<std::string>& arguments,
                               std::chrono::milliseconds timeout) {
    Child child = Start(program, arguments);
    return Await(child, timeout);
}

RendererProbe::Child RendererProbe::Start(const std::string& program,
                                          const std::vector<std::string>& arguments) {
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        for (int fd : {out[0], out[1], err[0], err[1]})
            if (fd >= 0) ::close(fd);
        throw std::runtime_error("Could not start the OpenGL validation process.");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<std::string> copies{program};
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : copies) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0) {
        ::close(out[0]);
        ::close(err[0]);
        throw std::runtime_error("Could not start the OpenGL validation process.");
    }
    return Child{pid, {out[0], err[0]}};
}

std::string RendererProbe::Await(Child& child, std::chrono::milliseconds timeout) {
    const pid_t pid = child.Pid;
    int(&reads)[2] = child.Reads;
    ChildText text;
    int status = 0;
    const Clock::time_point deadline = Clock::now() + timeout;
    const bool exited = AwaitExit(pid, reads, text, deadline, status);
    if (!exited) {
        ::kill(pid, SIGKILL);  // fails harmlessly when the child has just exited
        const Clock::time_point killDeadline = Clock::now() + KillWait;
        while (::waitpid(pid, &status, WNOHANG) == 0 && Clock::now() < killDeadline) Drain(reads, text, 20);
        for (int fd : reads)
            if (fd >= 0) ::close(fd);
        throw std::runtime_error("OpenGL validation process timed out; skipping OpenGL.");
    }
    // What the child wrote before it exited gets at most a second to arrive.
    const Clock::time_point drainDeadline = Clock::now() + std::chrono::milliseconds(1000);
    while ((reads[0] >= 0 || reads[1] >= 0) && Clock::now() < drainDeadline) Drain(reads, text, 20);
    const bool complete = reads[0] < 0 && reads[1] < 0;
    for (int fd : reads)
        if (fd >= 0) ::close(fd);
    const int code =
        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    if (code == 0) return text.output;
    std::string message =
        "OpenGL validation process exited with code " + std::to_string(code) + "; skipping OpenGL. ";
    if (complete) message += TrimBoth(text.error);
    throw std::runtime_error(TrimEnd(message));
}

}  // namespace corvx
