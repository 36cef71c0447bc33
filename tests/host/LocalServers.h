// Test servers that never leave the machine: an HTTP server on 127.0.0.1 with a port chosen by the
// system, and a Unix-socket server speaking Discord's frame layout. Every wait is bounded.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace corvx::testing {

// Waits for `ready` in steps of 10 ms, at most `limit`.
template <typename Condition>
bool PollUntil(Condition ready, std::chrono::milliseconds limit) {
    // The steady clock keeps a change of the system time from stretching or cutting the wait.
    // `ready` is asked before the deadline is looked at, so it runs at least once even with a
    // limit of zero, and once more after the last sleep.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// True when `fd` becomes readable within `ms` milliseconds.
inline bool WaitReadable(int fd, int ms) {
    // poll gives 0 on a timeout and a negative value on an error, and both count as not readable.
    // A peer that hung up also wakes it, so a reader must still expect recv to return 0.
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, ms) > 0;
}

// Serves one canned answer to every connection until destroyed.
class LocalHttpServer {
public:
    struct Reply {
        int Status = 200;
        std::string Body;
        std::chrono::milliseconds Delay{0};  // before the answer; cut short when the server stops
        bool SendLength = true;              // false: no Content-Length, the body ends with the connection
        std::string Headers{};               // more header lines, each ending in "\r\n"
    };

    explicit LocalHttpServer(Reply reply) : reply_(std::move(reply)) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so servers running side by side do not collide.
        address.sin_port = 0;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(listener_, 8) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        // The chosen port is known only after bind. getsockname writes it back into `address` in
        // network byte order, hence the ntohs.
        socklen_t length = sizeof(address);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, because Serve uses the listener as soon as it runs.
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        // The order matters: the flag ends Serve's loops, the join waits for them, and only then
        // is the listener closed, since the thread polls it until it returns.
        stop_ = true;
        thread_.join();
        close(listener_);
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int Requests() const { return requests_.load(); }
    std::string LastRequest() const {
        std::lock_guard lock(mutex_);
        return lastRequest_;
    }

private:
    void Serve() {
        // Bounded by the stop flag, checked every 20 ms.
        while (!stop_) {
            // Connections are answered one after another on this single thread; others wait in the
            // listen backlog meanwhile.
            if (!WaitReadable(listener_, 20)) continue;
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            Answer(client);
            close(client);
        }
    }

    void Answer(int client) {
        std::string request;
        char buffer[4096];
        // Reads up to the blank line that ends the request's headers. Silence is bounded at 200
        // rounds of 20 ms, about 4 seconds. Part of a request body is recorded only if it arrived
        // in the same reads as the headers.
        for (int i = 0; i < 200 && request.find("\r\n\r\n") == std::string::npos && !stop_; ++i) {
            if (!WaitReadable(client, 20)) continue;
            const ssize_t got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
        }
        {
            std::lock_guard lock(mutex_);
            lastRequest_ = request;
        }
        // Raised after the text is stored and before the delay, so a test that sees the count go
        // up can already read that request while the answer is still pending.
        ++requests_;
        const auto until = std::chrono::steady_clock::now() + reply_.Delay;
        while (!stop_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // A server being destroyed drops the connection without an answer rather than sitting out
        // the delay.
        if (stop_) return;
        std::string answer =
            "HTTP/1.1 " + std::to_string(reply_.Status) + " X\r\nContent-Type: application/json\r\n";
        if (reply_.SendLength) answer += "Content-Length: " + std::to_string(reply_.Body.size()) + "\r\n";
        answer += reply_.Headers;
        answer += "Connection: close\r\n\r\n" + reply_.Body;
        // send may take fewer bytes than offered, so the loop continues from what was accepted.
        // MSG_NOSIGNAL turns a closed connection into an error result instead of a SIGPIPE that
        // would end the test process.
        size_t sent = 0;
        while (sent < answer.size()) {
            const ssize_t n = send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;  // the client gave up, e.g. past its size cap
            sent += static_cast<size_t>(n);
        }
    }

    Reply reply_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    std::string lastRequest_;
    std::thread thread_;
};

// One frame as it crossed the socket.
struct IpcFrame {
    int32_t Opcode = 0;
    std::string Payload;
};

// The header is two 32-bit numbers, lowest byte first: a length of 258 becomes the bytes 2, 1, 0,
// 0. The length is passed apart from the payload, so a test can announce one that does not match
// what follows.
inline std::string EncodeFrame(int32_t opcode, int32_t length, const std::string& payload) {
    std::string frame(8, '\0');
    for (int i = 0; i < 4; ++i) {
        frame[i] = static_cast<char>((static_cast<uint32_t>(opcode) >> (8 * i)) & 0xff);
        frame[4 + i] = static_cast<char>((static_cast<uint32_t>(length) >> (8 * i)) & 0xff);
    }
    return frame + payload;
}

// A Discord stand-in on a Unix socket: records every frame it receives and answers the handshake with
// `handshakeAnswer` (raw bytes; empty sends nothing).
class LocalIpcServer {
public:
    static std::string ReadyAnswer() {
        const std::string body = R"({"cmd":"DISPATCH","data":{"v":1},"evt":"READY","nonce":null})";
        return EncodeFrame(1, static_cast<int32_t>(body.size()), body);
    }

    LocalIpcServer(const std::filesystem::path& path, std::string handshakeAnswer = ReadyAnswer())
        : path_(path), answer_(std::move(handshakeAnswer)) {
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zeroed first and filled to one byte short of the array, so the path keeps its closing
        // zero.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(listener_, 4) != 0)
            throw std::runtime_error("cannot listen on " + path.string());
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalIpcServer() {
        stop_ = true;
        thread_.join();
        close(listener_);
        // Closing a Unix socket leaves its file behind, and a later bind to the same path would
        // fail on it. The error code form keeps the destructor from throwing if the file is
        // already gone.
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }

    int Connections() const { return connections_.load(); }
    std::vector<IpcFrame> Frames() const {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    // Each check copies the list under the lock, so the server thread can go on recording between
    // checks.
    bool WaitForFrames(size_t count, std::chrono::milliseconds limit) const {
        return PollUntil([&] { return Frames().size() >= count; }, limit);
    }
    bool Closed() const { return closed_.load(); }

private:
    void Serve() {
        while (!stop_) {
            if (!WaitReadable(listener_, 20)) continue;
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            ++connections_;
            Talk(client);
            close(client);
        }
    }

    void Talk(int client) {
        std::string pending;
        char buffer[4096];
        while (!stop_) {
            if (!WaitReadable(client, 20)) continue;
            const ssize_t got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0) break;
            pending.append(buffer, static_cast<size_t>(got));
            // A stream socket does not keep frame borders: one read may hold several frames or
            // part of one. Whole frames are cut off the front and the rest waits. With a length of
            // 5 and 10 bytes received, nothing is taken until 13 are there.
            while (pending.size() >= 8) {
                uint32_t opcode = 0, length = 0;
                for (int i = 0; i < 4; ++i) {
                    // The step through unsigned char prevents sign extension; a byte of 0xff would
                    // otherwise set all the higher bits as well.
                    opcode |= static_cast<uint32_t>(static_cast<unsigned char>(pending[i])) << (8 * i);
                    length |= static_cast<uint32_t>(static_cast<unsigned char>(pending[4 + i])) << (8 * i);
                }
                if (pending.size() < 8 + length) break;
                IpcFrame frame{static_cast<int32_t>(opcode), pending.substr(8, length)};
                pending.erase(0, 8 + length);
                {
                    std::lock_guard lock(mutex_);
                    frames_.push_back(frame);
                }
                // Opcode 0 is the handshake. It is recorded before the answer goes out, so a
                // client that has its answer can count on the frame being in Frames().
                if (frame.Opcode == 0 && !answer_.empty())
                    send(client, answer_.data(), answer_.size(), MSG_NOSIGNAL);
            }
        }
        // Set when a conversation ends, whether the client hung up or the server is stopping, and
        // not reset by a later connection.
        closed_ = true;
    }

    std::filesystem::path path_;
    std::string answer_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::atomic<bool> closed_{false};
    // Guards `frames_`, which the server thread fills while the test reads it.
    mutable std::mutex mutex_;
    std::vector<IpcFrame> frames_;
    std::thread thread_;
};

}  // namespace corvx::testing
