// Discord's framed JSON protocol over one connection: the handshake, activity commands and close.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/DiscordIpcConnection.h"

namespace corvx {

// One activity as the client sends it; an absent field is left out of the payload.
struct DiscordActivity {
    std::optional<std::string> Details;
    std::optional<std::string> State;
    std::optional<int64_t> StartSeconds;  // Unix time, whole seconds
    std::optional<std::string> SmallImage;
    std::optional<std::string> SmallText;  // sent only together with a small image
};

class DiscordIpcClient {
public:
    // Frames: opcode 0 handshake, 1 command or answer, 2 close. A received length outside this is refused.
    static constexpr int32_t MaxFrameBytes = 65536;

    DiscordIpcClient(std::string applicationId, DiscordIpcSettings settings);
    ~DiscordIpcClient();
    DiscordIpcClient(const DiscordIpcClient&) = delete;
    DiscordIpcClient& operator=(const DiscordIpcClient&) = delete;

    // Connects, sends the handshake and waits (at most the settings' time-out) for the READY answer.
    bool TryConnect();
    void SetActivity(const DiscordActivity& activity);
    void ClearActivity();
    // Sends close when connected and drops the connection; safe to call again.
    void Dispose();
    bool IsConnected() const { return connected_.load(); }

    // Throws on a failure; callers decide what it means.
    void WriteFrame(int32_t opcode, const std::string& payload);
    bool TryReadFrame(int32_t& opcode, std::string& text);
    // Reads one frame from `read` (which gives up to the bytes asked, 0 at the end of the stream): false
    // for a length outside 1..MaxFrameBytes, the opcode and text otherwise. Throws when the stream ends
    // inside the frame.
    using ByteSource = std::function<std::size_t(void* buffer, std::size_t count)>;
    static bool ReadFrame(const ByteSource& read, int32_t& opcode, std::string& text);
    // The client's answer to the handshake: a command frame holding the "READY" event.
    static bool IsReadyAnswer(int32_t opcode, std::string_view text);
    static void ReadExactly(DiscordIpcConnection& stream, void* buffer, std::size_t count);

    std::string BuildHandshakePayload() const;
    // Each call takes the next nonce.
    std::string BuildSetActivityPayload(const DiscordActivity& activity);
    std::string BuildClearActivityPayload();

private:
    // Writes a command; a failure ends the connection for good.
    void SendCommand(const std::string& payload);

    std::string applicationId_;
    DiscordIpcSettings settings_;
    std::unique_ptr<DiscordIpcConnection> connection_;
    std::atomic<int32_t> nonce_{0};
    std::atomic<bool> connected_{false};
};

}  // namespace corvx
