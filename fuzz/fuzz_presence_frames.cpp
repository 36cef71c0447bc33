// libFuzzer target: the frames the rich-presence client reads from the local chat client's socket. The
// bytes arrive in pieces of any size; every frame read has a length within the bound, and the stream
// ending inside a frame is a failure the client logs, never a crash or an unbounded allocation.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "host/DiscordIpcClient.h"

using namespace corvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte sets the largest piece one read gives (1 to 256 bytes), as a socket might.
    const size_t piece = 1 + data[0];
    size_t at = 1;
    const DiscordIpcClient::ByteSource read = [&](void* buffer, size_t count) {
        const size_t given = std::min({count, piece, size - at});
        std::memcpy(buffer, data + at, given);
        at += given;
        return given;
    };
    for (int frames = 0; frames < 64 && at < size; ++frames) {
        int32_t opcode = 0;
        std::string text;
        try {
            if (!DiscordIpcClient::ReadFrame(read, opcode, text)) break;
        } catch (const std::exception&) {
            break;
        }
        if (text.empty() || text.size() > static_cast<size_t>(DiscordIpcClient::MaxFrameBytes)) std::abort();
        if (DiscordIpcClient::IsReadyAnswer(opcode, text) && opcode != 1) std::abort();
    }
    return 0;
}
