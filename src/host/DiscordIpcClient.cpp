// Frames and payloads of the Discord IPC protocol. Payloads are built as JSON documents, never pasted
// together, so a level title cannot change their shape.
#include "host/DiscordIpcClient.h"

#include <unistd.h>

#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

namespace corvx {

namespace {

using Json = nlohmann::ordered_json;

// Compact, ASCII only (everything else as \u escapes); broken UTF-8 is replaced rather than thrown on.
std::string Dump(const Json& document) {
    return document.dump(-1, ' ', true, nlohmann::detail::error_handler_t::replace);
}

// Lowest byte first, whatever the machine's own byte order: 258 (0x102) is written as 02 01 00 00.
void PutInt32(char* out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
}

// Takes unsigned bytes, since a signed char such as 0xff would be sign-extended and spoil the
// higher bits. FF FF FF FF reads as -1, which ReadFrame refuses as a length.
int32_t GetInt32(const unsigned char* in) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(in[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

}  // namespace

DiscordIpcClient::DiscordIpcClient(std::string applicationId, DiscordIpcSettings settings)
    : applicationId_(std::move(applicationId)), settings_(std::move(settings)) {}

DiscordIpcClient::~DiscordIpcClient() {
    Dispose();
}

bool DiscordIpcClient::TryConnect() {
    if (connection_) connection_->Dispose();
    connection_ = std::make_unique<DiscordIpcConnection>(settings_);
    try {
        if (connection_->TryConnect()) {
            // The handshake goes out before any command. Only a READY answer sets `connected_`,
            // and until then SetActivity and ClearActivity return without sending.
            WriteFrame(0, BuildHandshakePayload());
            int32_t opcode = 0;
            std::string text;
            if (TryReadFrame(opcode, text) && IsReadyAnswer(opcode, text)) {
                connected_ = true;
                return true;
            }
        }
    } catch (const std::exception& failure) {
        Log::WriteException(*Log::For("RichPresence"), DiscordIpcLog::HandshakeFailed, failure);
    }
    // A missing socket, an unexpected answer and an exception all end here; destroying the
    // connection closes its socket.
    connection_.reset();
    return false;
}

// The failure is logged and not passed on. Clearing `connected_` makes later activity calls return
// early until a new TryConnect succeeds.
void DiscordIpcClient::SendCommand(const std::string& payload) {
    try {
        WriteFrame(1, payload);
    } catch (const std::exception& failure) {
        connected_ = false;
        Log::WriteException(*Log::For("RichPresence"), DiscordIpcLog::FrameFailed, failure);
    }
}

void DiscordIpcClient::SetActivity(const DiscordActivity& activity) {
    if (!connected_ || !connection_) return;
    SendCommand(BuildSetActivityPayload(activity));
}

void DiscordIpcClient::ClearActivity() {
    if (!connected_ || !connection_) return;
    SendCommand(BuildClearActivityPayload());
}

// The close frame is sent only after a completed handshake. Its failure is caught because the
// destructor runs this and must not throw, and because the socket still has to be closed
// afterwards.
void DiscordIpcClient::Dispose() {
    if (connected_ && connection_) {
        try {
            WriteFrame(2, "{}");
        } catch (const std::exception& failure) {
            Log::WriteException(*Log::For("RichPresence"), DiscordIpcLog::FrameFailed, failure);
        }
    }
    if (connection_) connection_->Dispose();
    connection_.reset();
    connected_ = false;
}

void DiscordIpcClient::WriteFrame(int32_t opcode, const std::string& payload) {
    if (!connection_) throw std::runtime_error("The Discord connection is closed.");
    // Header and payload share one buffer and go out through a single Write. Opcode 2 with "{}"
    // gives ten bytes: 02 00 00 00, 02 00 00 00, then the two braces. The length counts bytes, not
    // characters.
    std::string frame(8, '\0');
    PutInt32(frame.data(), opcode);
    PutInt32(frame.data() + 4, static_cast<int32_t>(payload.size()));
    frame += payload;
    connection_->Write(frame.data(), frame.size());
}

// Turns every standard exception into a logged false, so the caller cannot tell a refused length
// from a time-out or a closed stream by the result.
bool DiscordIpcClient::TryReadFrame(int32_t& opcode, std::string& text) {
    try {
        if (!connection_) throw std::runtime_error("The Discord connection is closed.");
        DiscordIpcConnection& connection = *connection_;
        return ReadFrame(
            [&connection](void* buffer, std::size_t count) { return connection.Read(buffer, count); }, opcode,
            text);
    } catch (const std::exception& failure) {
        Log::WriteException(*Log::For("RichPresence"), DiscordIpcLog::ReadFailed, failure);
        return false;
    }
}

bool DiscordIpcClient::ReadFrame(const ByteSource& read, int32_t& opcode, std::string& text) {
    const auto exactly = [&read](void* buffer, std::size_t count) {
        auto* bytes = static_cast<char*>(buffer);
        std::size_t done = 0;
        // A stream may deliver a frame in pieces. If the 8-byte header arrives as 3 bytes and then
        // 5, the second pass writes at offset 3 and asks for the remaining 5.
        while (done < count) {
            const std::size_t got = read(bytes + done, count - done);
            if (got == 0) throw std::runtime_error("The Discord connection ended mid-frame.");
            // Keeps `done` from passing `count` when a source breaks its contract.
            if (got > count - done) throw std::runtime_error("The Discord connection gave more than asked.");
            done += got;
        }
    };
    unsigned char header[8];
    exactly(header, sizeof(header));
    opcode = GetInt32(header);
    const int32_t length = GetInt32(header + 4);
    // Checked before the body is allocated: 65536 passes, while 0, 65537 and negative values do
    // not. On false the opcode is already set and the body is still unread, so the stream no
    // longer stands at the start of a frame.
    if (length < 1 || length > MaxFrameBytes) return false;
    std::string body(static_cast<std::size_t>(length), '\0');
    exactly(body.data(), body.size());
    // `text` changes only once the whole body has arrived.
    text = std::move(body);
    return true;
}

bool DiscordIpcClient::IsReadyAnswer(int32_t opcode, std::string_view text) {
    // Searches for the word with its quotes anywhere in the text instead of parsing it, so
    // malformed JSON cannot throw here.
    return opcode == 1 && text.find("\"READY\"") != std::string_view::npos;
}

void DiscordIpcClient::ReadExactly(DiscordIpcConnection& stream, void* buffer, std::size_t count) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t got = stream.Read(bytes + done, count - done);
        if (got == 0) throw std::runtime_error("The Discord connection ended mid-frame.");
        done += got;
    }
}

std::string DiscordIpcClient::BuildHandshakePayload() const {
    Json document;
    document["v"] = 1;
    document["client_id"] = applicationId_;
    return Dump(document);
}

std::string DiscordIpcClient::BuildSetActivityPayload(const DiscordActivity& activity) {
    Json args;
    args["pid"] = static_cast<int64_t>(getpid());
    // SmallText is not asked about, as it counts only beside an image. An activity without any of
    // these four leaves the "activity" key out altogether, unlike the explicit null of
    // BuildClearActivityPayload.
    if (activity.Details || activity.State || activity.StartSeconds || activity.SmallImage) {
        Json body = Json::object();
        if (activity.Details) body["details"] = *activity.Details;
        if (activity.State) body["state"] = *activity.State;
        // Indexing creates the nested object on first use, so "timestamps" appears only when there
        // is a start time.
        if (activity.StartSeconds) body["timestamps"]["start"] = *activity.StartSeconds;
        if (activity.SmallImage) {
            body["assets"]["small_image"] = *activity.SmallImage;
            if (activity.SmallText) body["assets"]["small_text"] = *activity.SmallText;
        }
        args["activity"] = std::move(body);
    }
    Json document;
    document["cmd"] = "SET_ACTIVITY";
    document["args"] = std::move(args);
    // The first payload carries "1". Set and clear commands draw from the same atomic counter, so
    // calls on different threads do not share a number.
    document["nonce"] = std::to_string(++nonce_);
    return Dump(document);
}

std::string DiscordIpcClient::BuildClearActivityPayload() {
    Json document;
    document["cmd"] = "SET_ACTIVITY";
    document["args"]["pid"] = static_cast<int64_t>(getpid());
    // The null is written into the payload as a value; leaving the key out would be a different
    // message.
    document["args"]["activity"] = nullptr;
    document["nonce"] = std::to_string(++nonce_);
    return Dump(document);
}

}  // namespace corvx
