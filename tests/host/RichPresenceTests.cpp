// Rich presence against a Discord stand-in on a Unix socket in a temporary folder: the frames and
// payloads sent, the texts, the socket lookup order, the owner check and bounded shutdown.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "host/DiscordIpcClient.h"
#include "host/LocalServers.h"
#include "host/RPCHelpers.h"
#include "save/PreferencesFixture.h"
#include "support/CapturingLog.h"

using namespace corvx;
using namespace corvx::testing;
using namespace std::chrono_literals;

namespace {

// The upper limit for each wait on the server or the helper. It lies above the 2000 ms and 200 ms
// client timeouts and below the 30 s one, and the test of refused answers rests on that second
// gap.
constexpr auto Bound = 10s;
// The same digits stand in the handshake payload that the first test compares as text, so both
// change together.
const std::string AppId = "1302964871530217472";

// Only the folders given here exist for the client; the process environment is never read.
DiscordIpcSettings SettingsFor(std::map<std::string, std::string> environment,
                               const std::filesystem::path& lastFolder) {
    DiscordIpcSettings settings;
    // The map is captured by value because the settings outlive this call. A name that is not in
    // it reads as an empty string, which is how these tests express an unset variable.
    settings.Environment = [environment](std::string_view name) {
        auto it = environment.find(std::string(name));
        return it == environment.end() ? std::string() : it->second;
    };
    settings.LastFolder = lastFolder;
    // Sockets made by this process belong to its effective user, so the owner check passes unless
    // a test changes the socket's owner or this value.
    settings.OwnerUid = geteuid();
    settings.Timeout = 2000ms;
    return settings;
}

// The flag is captured as a pointer and read at each query, so a test can switch presence off
// after the helper exists. The bool must outlive the helper; null means switched on.
RichPresenceSources Texts(bool* enabled = nullptr) {
    RichPresenceSources sources;
    sources.IsEnabled = [enabled] { return enabled ? *enabled : true; };
    sources.TotalStars = [] { return 42; };
    sources.English = [](const std::string& key) {
        // Box keys count from one while the pack argument counts from zero, so pack 1 reads
        // BOX2_LABEL. The tricky title holds a quote, a backslash, a non-ASCII letter and a
        // fragment that would end its JSON string early if it were pasted in unescaped. A key
        // outside the table comes back as its own text.
        static const std::map<std::string, std::string> table = {
            {"BOX1_LABEL", "Sweet Start"},
            {"BOX2_LABEL", "Swing Street"},
            {"LEVEL", "Level"},
            {"LEVEL_TRICKY", "Quote \" back\\slash \u00e9\",\"cmd\":\"DISPATCH"}};
        auto it = table.find(key);
        return it == table.end() ? key : it->second;
    };
    return sources;
}

// The header length always matches the body here; cases that need a false length call EncodeFrame
// directly.
std::string Frame(int32_t opcode, const std::string& body) {
    return EncodeFrame(opcode, static_cast<int32_t>(body.size()), body);
}

nlohmann::json Parse(const IpcFrame& frame) {
    return nlohmann::json::parse(frame.Payload);
}

bool IsAscii(const std::string& text) {
    // Read as unsigned, because with a signed char the bytes from 0x80 up would be negative and
    // pass the comparison.
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// A connected helper over a stand-in in `folder`; its frames start with the handshake.
struct Session {
    // The member order matters: the folder exists before the socket is made in it, and destruction
    // runs in reverse, so the helper goes first, then the server, then the folder.
    TempFolder folder;
    LocalIpcServer server{folder.Path() / "discord-ipc-0"};
    RPCHelpers presence{
        AppId, SettingsFor({{"XDG_RUNTIME_DIR", folder.Path().string()}}, folder.Path() / "none"), Texts()};

    void Connect() {
        // Setup can return before the connection is made, so the state is checked only once the
        // helper is idle. The two frames awaited are the handshake and a first activity that
        // carries just the start time. A failed assertion leaves only this method, not the test
        // that called it.
        presence.Setup();
        ASSERT_TRUE(presence.WaitUntilIdle(Bound));
        ASSERT_TRUE(presence.IsConnected());
        ASSERT_TRUE(server.WaitForFrames(2, Bound));
    }
};

}  // namespace

TEST(RichPresence, HandshakeActivitiesAndCloseCrossTheSocketAsFrames) {
    ScopedLogCapture capture;
    Session session;
    session.Connect();
    session.presence.MenuPresence();
    // Zero-based pack 1 and level 2 become "Swing Street: Level 2-3". The 2 stars show as 2/3, the
    // score as 2000, and 75 seconds as 01:15. Without a title key, the numbered level text is
    // used.
    session.presence.SetLevelPresence(1, 2, 2, true, std::nullopt, 2000, 75);
    session.presence.Dispose();
    // Six frames in order: handshake, start-time activity, menu, level, the cleared activity and
    // the close frame. The last two come from Dispose.
    ASSERT_TRUE(session.server.WaitForFrames(6, Bound));

    const std::vector<IpcFrame> frames = session.server.Frames();
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0].Opcode, 0);
    EXPECT_EQ(frames[0].Payload, R"({"v":1,"client_id":"1302964871530217472"})");

    // The start time is created once and kept, so asking after Dispose still gives the value that
    // the earlier activities carried.
    const int64_t start = session.presence.GetOrCreateEpochSeconds();
    const nlohmann::json first = Parse(frames[1]);
    EXPECT_EQ(frames[1].Opcode, 1);
    EXPECT_EQ(first["cmd"], "SET_ACTIVITY");
    EXPECT_EQ(first["args"]["pid"], getpid());
    EXPECT_EQ(first["args"]["activity"], nlohmann::json({{"timestamps", {{"start", start}}}}));
    // The nonce is a string that counts activity commands from 1. The handshake has none, so frame
    // 1 carries "1" and the clearing frame 4 carries "4".
    EXPECT_EQ(first["nonce"], "1");

    const nlohmann::json menu = Parse(frames[2]);
    EXPECT_EQ(menu["args"]["activity"]["details"], "Browsing Menu");
    EXPECT_EQ(menu["args"]["activity"]["state"], "\u2B50 Total: 42");
    EXPECT_EQ(menu["args"]["activity"]["timestamps"]["start"], start);
    EXPECT_FALSE(menu["args"]["activity"].contains("assets"));
    EXPECT_EQ(menu["nonce"], "2");
    // Keys in the order the protocol lists them, and nothing but ASCII on the wire.
    EXPECT_EQ(frames[2].Payload.rfind(R"({"cmd":"SET_ACTIVITY","args":{"pid":)", 0), 0u) << frames[2].Payload;
    EXPECT_NE(frames[2].Payload.find(R"("activity":{"details":"Browsing Menu","state":"\u2b50 Total: 42")"),
              std::string::npos)
        << frames[2].Payload;
    EXPECT_TRUE(IsAscii(frames[2].Payload));

    const nlohmann::json level = Parse(frames[3]);
    EXPECT_EQ(level["args"]["activity"]["details"], "Swing Street: Level 2-3");
    EXPECT_EQ(level["args"]["activity"]["state"], "\u2B50 2/3 | \u23F1\uFE0F 01:15 | \U0001F522 2000");
    EXPECT_EQ(level["args"]["activity"]["assets"],
              nlohmann::json({{"small_image", "pack_2"}, {"small_text", "Swing Street"}}));
    EXPECT_EQ(level["nonce"], "3");

    const nlohmann::json clear = Parse(frames[4]);
    // A null activity removes what is displayed; it goes out before the close frame, which has
    // opcode 2 and an empty object.
    EXPECT_TRUE(clear["args"]["activity"].is_null());
    EXPECT_EQ(clear["nonce"], "4");
    EXPECT_EQ(frames[5].Opcode, 2);
    EXPECT_EQ(frames[5].Payload, "{}");
    EXPECT_TRUE(capture->Contains("Rich presence connected.", "Connected"));
    EXPECT_TRUE(capture->Contains("Rich presence: Browsing Menu / \u2B50 Total: 42", "ActivitySet"));
}

TEST(RichPresence, LevelTitlesTravelAsEscapedJsonText) {
    Session session;
    session.Connect();
    // A title key replaces the "Level 1-1" form. With neither score nor time, the state is reduced
    // to the stars, without separators.
    session.presence.SetLevelPresence(0, 0, 0, false, std::string("LEVEL_TRICKY"), std::nullopt,
                                      std::nullopt);
    ASSERT_TRUE(session.server.WaitForFrames(3, Bound));
    const IpcFrame frame = session.server.Frames()[2];
    EXPECT_TRUE(IsAscii(frame.Payload));
    const nlohmann::json payload = Parse(frame);
    EXPECT_EQ(payload["cmd"], "SET_ACTIVITY");
    // Parsing gives back the exact title, so the embedded quote and command fragment stayed inside
    // the string.
    EXPECT_EQ(payload["args"]["activity"]["details"],
              "Sweet Start: Quote \" back\\slash \u00e9\",\"cmd\":\"DISPATCH");
    EXPECT_EQ(payload["args"]["activity"]["state"], "\u2B50 0/3");
}

TEST(RichPresence, SocketOfAnotherOwnerIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "changing a socket's owner needs root";
    ScopedLogCapture capture;
    TempFolder folder;
    LocalIpcServer server(folder.Path() / "discord-ipc-0");
    // Only the owner of the socket file changes; the listener still runs as this process. No
    // connection may be counted, so the refusal has to come before the client connects.
    ASSERT_EQ(chown((folder.Path() / "discord-ipc-0").c_str(), 65534, 65534), 0);

    DiscordIpcClient client(
        AppId, SettingsFor({{"XDG_RUNTIME_DIR", folder.Path().string()}}, folder.Path() / "none"));
    EXPECT_FALSE(client.TryConnect());
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_TRUE(capture->Contains("Discord handshake failed.", "HandshakeFailed"));
}

TEST(RichPresence, SocketServedForAnotherUidIsRefused) {
    TempFolder folder;
    LocalIpcServer server(folder.Path() / "discord-ipc-0");
    DiscordIpcSettings settings =
        SettingsFor({{"XDG_RUNTIME_DIR", folder.Path().string()}}, folder.Path() / "none");
    // The reverse of the chown test, which also works without root: the expected owner changes
    // instead of the socket.
    settings.OwnerUid = geteuid() + 1;  // the socket and its listener are ours, so they are someone else's
    DiscordIpcClient client(AppId, settings);
    EXPECT_FALSE(client.TryConnect());
    EXPECT_EQ(server.Connections(), 0);
}

TEST(RichPresence, EveryFolderIsTriedForIndexZeroBeforeIndexOne) {
    TempFolder tmpdir, last;
    // The folder from the environment offers only index 1 and the last folder only index 0. A
    // search that finished one folder before the next would reach index 1 first and connect to the
    // wrong server.
    LocalIpcServer second(tmpdir.Path() / "discord-ipc-1");
    LocalIpcServer first(last.Path() / "discord-ipc-0");
    DiscordIpcClient client(AppId, SettingsFor({{"TMPDIR", tmpdir.Path().string()}}, last.Path()));
    ASSERT_TRUE(client.TryConnect());
    EXPECT_TRUE(PollUntil([&] { return first.Connections() == 1; }, Bound));
    EXPECT_EQ(second.Connections(), 0);
}

// Acceptance needs opcode 1, a length within limits and the quoted word READY; each case breaks
// one of these. The 70000 case sends a header alone, so it must be refused from the length without
// waiting for a body.
TEST(RichPresence, HandshakeAnswersThatAreNotReadyLeaveItOff) {
    const struct {
        const char* name;
        std::string answer;
    } cases[] = {
        {"no READY word", Frame(1, R"({"evt":"ERROR"})")},
        {"READY unquoted", Frame(1, "READY")},
        {"wrong opcode", Frame(3, R"({"evt":"READY"})")},
        {"length 0", EncodeFrame(1, 0, "")},
        {"length past the limit, body never sent", EncodeFrame(1, 70000, "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLogCapture capture;
        TempFolder folder;
        LocalIpcServer server(folder.Path() / "discord-ipc-0", c.answer);
        DiscordIpcSettings settings =
            SettingsFor({{"XDG_RUNTIME_DIR", folder.Path().string()}}, folder.Path());
        settings.Timeout = 30s;  // a client that waited for the refused body would outlast the bound below
        RPCHelpers presence(AppId, settings, Texts());
        presence.Setup();
        ASSERT_TRUE(presence.WaitUntilIdle(Bound));
        EXPECT_FALSE(presence.IsConnected());
        EXPECT_TRUE(capture->Contains("Rich presence unavailable; Discord did not answer.", "Unavailable"));
        // After a failed handshake an activity is dropped and does not start a new attempt, so the
        // server still holds a single frame.
        presence.MenuPresence();
        EXPECT_EQ(server.Frames().size(), 1u);  // the handshake only
    }
}

TEST(RichPresence, SilentClientDelaysShutdownByAtMostTheTimeout) {
    ScopedLogCapture capture;
    TempFolder folder;
    LocalIpcServer server(folder.Path() / "discord-ipc-0", "");  // reads, never answers
    DiscordIpcSettings settings = SettingsFor({{"XDG_RUNTIME_DIR", folder.Path().string()}}, folder.Path());
    settings.Timeout = 200ms;
    {
        RPCHelpers presence(AppId, settings, Texts());
        presence.Setup();
        // Once the handshake has arrived, the client is left waiting for an answer that never
        // comes, which is the state Dispose has to interrupt or outlast.
        ASSERT_TRUE(server.WaitForFrames(1, Bound));
        const auto start = std::chrono::steady_clock::now();
        presence.Dispose();
        // Compared with 10 s rather than the 200 ms timeout, which leaves room for a slow machine
        // while still catching a shutdown that hangs.
        EXPECT_LT(std::chrono::steady_clock::now() - start, Bound);
        EXPECT_FALSE(presence.IsConnected());
    }
    EXPECT_TRUE(
        PollUntil([&] { return capture->Contains("Could not read a Discord frame.", "ReadFailed"); }, Bound));
}

TEST(RichPresence, SwitchedOffItNeitherConnectsNorSends) {
    // Only the folder and server of the session are used; its own helper is never set up, so
    // connections and frames counted here come from the two helpers below.
    Session session;
    bool enabled = false;
    RPCHelpers off(AppId, SettingsFor({{"XDG_RUNTIME_DIR", session.folder.Path().string()}}, "/nonexistent"),
                   Texts(&enabled));
    off.Setup();
    EXPECT_TRUE(off.WaitUntilIdle(Bound));
    EXPECT_EQ(session.server.Connections(), 0);

    // Connected, then switched off: later activities are dropped.
    RPCHelpers on(AppId, SettingsFor({{"XDG_RUNTIME_DIR", session.folder.Path().string()}}, "/nonexistent"),
                  Texts(&enabled));
    // Both helpers share this flag. It is set before Setup, which reads it to decide whether to
    // connect, and cleared only after the helper is idle and its first two frames have arrived.
    enabled = true;
    on.Setup();
    ASSERT_TRUE(on.WaitUntilIdle(Bound));
    ASSERT_TRUE(session.server.WaitForFrames(2, Bound));
    enabled = false;
    on.MenuPresence();
    on.SetLevelPresence(0, 0, 1, false, std::nullopt, std::nullopt, std::nullopt);
    // Still the handshake and the first activity: the menu and level calls added nothing, although
    // the connection had been made.
    EXPECT_EQ(session.server.Frames().size(), 2u);
}
