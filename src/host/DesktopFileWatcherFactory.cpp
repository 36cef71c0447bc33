// inotify on the file's folder, filtered by name; a poll on the inotify descriptor and a wake-up pipe
// lets Dispose stop the thread without waiting for a notice.
#include "host/DesktopFileWatcherFactory.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace corvx {

namespace {

class InotifyWatch final : public IFileWatch {
public:
    InotifyWatch(int inotify, int wakeRead, int wakeWrite, std::string fileName,
                 std::function<void()> callback)
        : inotify_(inotify),
          wakeRead_(wakeRead),
          wakeWrite_(wakeWrite),
          fileName_(std::move(fileName)),
          callback_(std::move(callback)) {
        thread_ = std::thread([this] { Listen(); });
    }
    ~InotifyWatch() override { Dispose(); }

    void Dispose() override {
        if (!thread_.joinable()) return;
        const char stop = 1;
        (void)!write(wakeWrite_, &stop, 1);
        thread_.join();
        close(inotify_);
        close(wakeRead_);
        close(wakeWrite_);
    }

private:
    void Listen() {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            pollfd fds[2] = {{inotify_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;  // the descriptors are unusable: watching ends, the session runs without reloads
            }
            if (fds[1].revents) return;
            const ssize_t length = read(inotify_, buffer, sizeof buffer);
            if (length <= 0) continue;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && fileName_ == event->name) callback_();
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    int inotify_, wakeRead_, wakeWrite_;
    std::string fileName_;
    std::function<void()> callback_;
    std::thread thread_;
};

}  // namespace

std::shared_ptr<IFileWatch> DesktopFileWatcherFactory::Watch(const std::string& folder,
                                                             const std::string& fileName,
                                                             std::function<void()> callback) {
    const int inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotify < 0) return nullptr;
    // A finished write, a creation and a rename into place; a deletion alone is not a change to play.
    if (inotify_add_watch(inotify, folder.c_str(), IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_MOVED_TO) <
        0) {
        close(inotify);
        return nullptr;
    }
    int wake[2];
    if (pipe2(wake, O_CLOEXEC) != 0) {
        close(inotify);
        return nullptr;
    }
    return std::make_shared<InotifyWatch>(inotify, wake[0], wake[1], fileName, std::move(callback));
}

}  // namespace corvx
