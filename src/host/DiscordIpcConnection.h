// The Unix-domain stream socket to the local Discord client: finding "discord-ipc-N", refusing sockets
// that belong to another user, and bounded reads and writes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Log.h"

namespace corvx {

class DiscordIpcLog {
public:
    static constexpr LogEvent HandshakeFailed{4120, "HandshakeFailed", LogLevel::Debug,
                                              "Discord handshake failed."};
    static constexpr LogEvent FrameFailed{4121, "FrameFailed", LogLevel::Debug,
                                          "Could not write a Discord frame."};
    static constexpr LogEvent ReadFailed{4122, "ReadFailed", LogLevel::Debug,
                                         "Could not read a Discord frame."};
    static constexpr LogEvent PipeUnavailable{4123, "PipeUnavailable", LogLevel::Debug,
                                              "Discord pipe {Index} did not accept a connection."};
};

// Where the socket is looked for and whom it must belong to; tests point these at a temporary folder.
struct DiscordIpcSettings {
    std::function<std::string(std::string_view)> Environment;  // a variable's value, empty when unset
    std::filesystem::path LastFolder = "/tmp";                 // tried after XDG_RUNTIME_DIR and TMPDIR
    uid_t OwnerUid = 0;                                        // the only owner accepted
    // Bounds connecting, every read and every write, so a hung client never holds up start-up or exit.
    std::chrono::milliseconds Timeout{2000};

    // The process environment, "/tmp" and the current user.
    static DiscordIpcSettings ForCurrentUser();
};

class DiscordIpcConnection {
public:
    explicit DiscordIpcConnection(DiscordIpcSettings settings);
    ~DiscordIpcConnection();
    DiscordIpcConnection(const DiscordIpcConnection&) = delete;
    DiscordIpcConnection& operator=(const DiscordIpcConnection&) = delete;

    // Tries "discord-ipc-0" to "discord-ipc-9", each in every folder, until one connects.
    bool TryConnect();
    bool TryConnectUnix(int index);
    void Dispose();
    bool IsOpen() const { return socket_ >= 0; }

    // Writes all bytes; throws std::system_error on a failure or time-out.
    void Write(const void* data, std::size_t count);
    // Reads up to `count` bytes; 0 when the stream ended. Throws std::system_error on a failure or time-out.
    std::size_t Read(void* data, std::size_t count);

    // XDG_RUNTIME_DIR, TMPDIR (each when set and not empty), then the last folder.
    std::vector<std::filesystem::path> SocketFolders() const;

private:
    // Throws when the path is not a socket of the expected owner.
    void CheckOwner(const std::filesystem::path& path) const;

    DiscordIpcSettings settings_;
    int socket_ = -1;
};

}  // namespace corvx
