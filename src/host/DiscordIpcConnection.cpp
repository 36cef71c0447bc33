// The Discord IPC socket over POSIX: lookup in the runtime folders, owner checks on the file and on the
// peer, and send/receive bounded by socket time-outs.
#include "host/DiscordIpcConnection.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "core/SystemEnvironment.h"

namespace corvx {

namespace {

// Reads errno itself, so nothing that could overwrite it may run between the failed call and this
// one.
[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Splits the time because `tv_usec` must stay below one million: 2500 ms becomes 2 s and 500000
// µs. A time-out of zero means no limit to the socket.
void SetTimeout(int socket, int option, std::chrono::milliseconds timeout) {
    timeval value{};
    value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    if (setsockopt(socket, SOL_SOCKET, option, &value, sizeof(value)) != 0) ThrowErrno("setsockopt");
}

}  // namespace

DiscordIpcSettings DiscordIpcSettings::ForCurrentUser() {
    DiscordIpcSettings settings;
    settings.Environment = [](std::string_view name) {
        return SystemEnvironment::Current().GetVariable(name);
    };
    // The effective user is the one that both the socket file and the listening process must
    // match.
    settings.OwnerUid = geteuid();
    return settings;
}

DiscordIpcConnection::DiscordIpcConnection(DiscordIpcSettings settings) : settings_(std::move(settings)) {}

DiscordIpcConnection::~DiscordIpcConnection() {
    Dispose();
}

// The order is the search order. Unset or empty variables add nothing, while LastFolder is added
// regardless, so the list is never empty.
std::vector<std::filesystem::path> DiscordIpcConnection::SocketFolders() const {
    std::vector<std::filesystem::path> folders;
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const std::string value = settings_.Environment ? settings_.Environment(name) : std::string();
        if (!value.empty()) folders.emplace_back(value);
    }
    folders.push_back(settings_.LastFolder);
    return folders;
}

bool DiscordIpcConnection::TryConnect() {
    // Tries the names ending in 0 to 9 and stops at the first that connects. Number 0 is looked
    // for in every folder before number 1 is tried in any. An exception costs only the current
    // number.
    for (int index = 0; index < 10; ++index) {
        try {
            if (TryConnectUnix(index)) return true;
        } catch (const std::exception& failure) {
            Log::WriteException(*Log::For("RichPresence"), DiscordIpcLog::PipeUnavailable, failure, index);
        }
    }
    return false;
}

void DiscordIpcConnection::CheckOwner(const std::filesystem::path& path) const {
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link is refused as not being a socket, even
    // if it leads to one.
    if (lstat(path.c_str(), &info) != 0) ThrowErrno("lstat " + path.string());
    if (!S_ISSOCK(info.st_mode)) throw std::runtime_error(path.string() + " is not a socket.");
    if (info.st_uid != settings_.OwnerUid)
        throw std::runtime_error(path.string() + " belongs to another user (uid " +
                                 std::to_string(info.st_uid) + ").");
}

bool DiscordIpcConnection::TryConnectUnix(int index) {
    // Closes the socket of an earlier connection, whose descriptor would otherwise be lost when
    // `socket_` is overwritten.
    Dispose();
    const std::string name = "discord-ipc-" + std::to_string(index);
    for (const std::filesystem::path& folder : SocketFolders()) {
        const std::filesystem::path path = folder / name;
        std::error_code missing;
        // The error code form does not throw for an absent file, so absent names are passed over
        // without a log entry. A dangling link still counts as existing and goes on to CheckOwner.
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, missing))) continue;

        int candidate = -1;
        try {
            CheckOwner(path);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string text = path.string();
            // `>=` leaves room for the closing zero byte copied below: with Linux's 108-byte
            // `sun_path` the longest path is 107 bytes.
            if (text.size() >= sizeof(address.sun_path))
                throw std::runtime_error(text + " is too long for a socket.");
            std::memcpy(address.sun_path, text.c_str(), text.size() + 1);

            candidate = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (candidate < 0) ThrowErrno("socket");
            // The send time-out also bounds a blocking connect on a Unix socket.
            SetTimeout(candidate, SO_SNDTIMEO, settings_.Timeout);
            SetTimeout(candidate, SO_RCVTIMEO, settings_.Timeout);
            if (connect(candidate, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
                ThrowErrno("connect " + text);
            // The file's owner can change between the check and the connect; the listener's cannot.
            ucred peer{};
            socklen_t length = sizeof(peer);
            if (getsockopt(candidate, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
                ThrowErrno("SO_PEERCRED");
            if (peer.uid != settings_.OwnerUid)
                throw std::runtime_error(text + " is served by another user (uid " +
                                         std::to_string(peer.uid) + ").");
            // Stored only after the peer check, so Read and Write cannot reach a socket that has
            // not passed it.
            socket_ = candidate;
            return true;
        } catch (const std::exception& failure) {
            Log::WriteException(*Log::For("RichPresence"), DiscordIpcLog::HandshakeFailed, failure);
            // The candidate is still -1 when the failure came before a socket was made. The loop
            // then goes on to the next folder.
            if (candidate >= 0) close(candidate);
        }
    }
    return false;
}

// Resetting to -1 makes a second call do nothing; closing the old number again could hit a
// descriptor since reused elsewhere. Read and Write throw from then on.
void DiscordIpcConnection::Dispose() {
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
}

void DiscordIpcConnection::Write(const void* data, std::size_t count) {
    if (socket_ < 0) throw std::runtime_error("The Discord connection is closed.");
    const char* bytes = static_cast<const char*>(data);
    while (count > 0) {
        // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of a SIGPIPE that would
        // end the process. send may take only part of the data, so the loop moves on by what was
        // sent. The time-out applies to each send, not to the whole buffer.
        const ssize_t sent = send(socket_, bytes, count, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            ThrowErrno("send");
        }
        bytes += sent;
        count -= static_cast<std::size_t>(sent);
    }
}

std::size_t DiscordIpcConnection::Read(void* data, std::size_t count) {
    if (socket_ < 0) throw std::runtime_error("The Discord connection is closed.");
    while (true) {
        const ssize_t got = recv(socket_, data, count, 0);
        // May be fewer bytes than asked; 0 means the peer closed the stream, which ReadFrame turns
        // into an exception. An expired time-out is an error instead and throws below.
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) ThrowErrno("recv");
    }
}

}  // namespace corvx
