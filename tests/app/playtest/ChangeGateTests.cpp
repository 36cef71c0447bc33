// The change gate's quiet interval, the reload decision, the handshake line, and a real inotify watch
// feeding the gate.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/playtest/CustomLevelWatcher.h"
#include "app/playtest/PendingChangeGate.h"
#include "app/playtest/PlaytestHandshake.h"
#include "host/DesktopFileWatcherFactory.h"
#include "save/PreferencesFixture.h"

using namespace corvx;
using namespace corvx::testing;
using namespace std::chrono_literals;

namespace {

using Clock = PendingChangeGate::Clock;
// The gate is told the time by its caller, so its test counts from this fixed moment and never
// sleeps. The tests on real files further down use real time and wait with a bound.
const Clock::time_point T0 = Clock::time_point(std::chrono::hours(500000));

TEST(PendingChangeGate, ABurstOfNoticesGivesOneChangeAfterTheLastIsQuiet) {
    PendingChangeGate gate(100ms);
    EXPECT_FALSE(gate.TryConsume(T0));
    // Ten notices 20 ms apart, each checked 99 ms later, one short of the interval. A check that
    // fails must leave the change pending, and each new notice must start the wait again.
    for (int i = 0; i < 10; ++i) {
        gate.NotifyChanged(T0 + i * 20ms);
        EXPECT_FALSE(gate.TryConsume(T0 + i * 20ms + 99ms)) << i;
    }
    // The last notice came at i = 9, so 9 * 20 = 180 ms after T0.
    const auto last = T0 + 180ms;
    EXPECT_FALSE(gate.TryConsume(last + 99ms));
    // The interval is inclusive: exactly 100 ms of quiet opens the gate. Opening it uses up the
    // change, so the check ten seconds later finds nothing.
    EXPECT_TRUE(gate.TryConsume(last + 100ms));
    EXPECT_FALSE(gate.TryConsume(last + 10s));
    gate.NotifyChanged(last + 20s);  // a notice after consuming is a new change
    EXPECT_TRUE(gate.TryConsume(last + 21s));
}

TEST(CustomLevelReloadDecision, OnlyAMissingNamedResourceNeedsTheLoadingScreen) {
    const std::set<std::string> loaded = {"obj_candy", "bg_box"};
    const std::vector<std::string> known = {"obj_candy", "bg_box"};
    // Empty and blank names are skipped and do not count as missing.
    const std::vector<std::string> blanks = {"obj_candy", "", "  "};
    const std::vector<std::string> fresh = {"obj_candy", "obj_new_picture"};
    // The two null cases differ. With no list of names there is nothing to load, so the reload is
    // instant; with no set of loaded resources, at the end, even known names count as missing.
    EXPECT_EQ(CustomLevelReloadDecision::Decide(nullptr, &loaded), CustomLevelReloadKind::Instant);
    EXPECT_EQ(CustomLevelReloadDecision::Decide(&known, &loaded), CustomLevelReloadKind::Instant);
    EXPECT_EQ(CustomLevelReloadDecision::Decide(&blanks, &loaded), CustomLevelReloadKind::Instant);
    EXPECT_EQ(CustomLevelReloadDecision::Decide(&fresh, &loaded), CustomLevelReloadKind::LoadingScreen);
    EXPECT_EQ(CustomLevelReloadDecision::Decide(&known, nullptr), CustomLevelReloadKind::LoadingScreen);
    EXPECT_STREQ(CustomLevelReloadKindName(CustomLevelReloadKind::LoadingScreen), "LoadingScreen");
}

TEST(PlaytestHandshake, LineCarriesTheTrimmedVersionOrUnknown) {
    EXPECT_EQ(PlaytestHandshake::FormatLine("  1.2.3+abc \t"), "corvx-playtest 1 1.2.3+abc");
    EXPECT_EQ(PlaytestHandshake::FormatLine(" "), "corvx-playtest 1 unknown");
    // Announce writes the line with a newline and returns it without one.
    std::ostringstream out;
    const std::string line = PlaytestHandshake::Announce(out);
    EXPECT_EQ(out.str(), line + "\n");
}

// Polls until the condition holds, for at most a generous bound; it never assumes how fast events come.
template <typename Condition>
bool WaitUntil(Condition condition) {
    // 2000 waits of 5 ms give at least ten seconds. The check after the loop covers a condition
    // that came true during the last wait.
    for (int i = 0; i < 2000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return condition();
}

TEST(DesktopFileWatcherFactory, RenamesIntoPlaceCountOnlyForTheWatchedNameAndDeletionsNotAtAll) {
    TempFolder folder;
    // Written before the watch starts, so creating them gives no notice. Each is later renamed
    // once.
    for (const char* name : {"a.tmp", "b.tmp", "c.tmp"}) WriteTextFile(folder.Path() / name, "<level/>");
    // Atomic because the callback may run on another thread, and shared so that the callback owns
    // the counter too.
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto watch =
        DesktopFileWatcherFactory().Watch(folder.Path().string(), "level.xml", [calls] { ++*calls; });
    ASSERT_TRUE(watch);
    // A rename into place is one notice for its new name. Identical notices still unread are merged
    // by the kernel, so each step waits for its own.
    std::filesystem::rename(folder.Path() / "a.tmp", folder.Path() / "other.xml");
    // The rename to other.xml comes first. Had it counted, the total at the end would be above 2.
    std::filesystem::rename(folder.Path() / "b.tmp", folder.Path() / "level.xml");
    EXPECT_TRUE(WaitUntil([&] { return calls->load() >= 1; }));
    // Removing the file makes room for the second rename and must not add a notice of its own.
    std::filesystem::remove(folder.Path() / "level.xml");
    std::filesystem::rename(folder.Path() / "c.tmp", folder.Path() / "level.xml");
    EXPECT_TRUE(WaitUntil([&] { return calls->load() >= 2; }));
    watch->Dispose();
    // Dispose may be called twice. The count is read after it, when the watch has ended.
    watch->Dispose();
    EXPECT_EQ(calls->load(), 2);
}

TEST(CustomLevelWatcher, AWriteToTheLevelOpensTheGate) {
    TempFolder folder;
    const auto level = folder.Path() / "level.xml";
    // The file exists before the watcher starts, so the change it reports is the write below.
    WriteTextFile(level, "<level/>");
    CustomLevelWatcher watcher(level.string(), 100ms, std::make_shared<DesktopFileWatcherFactory>());
    ASSERT_TRUE(watcher.IsWatching());
    WriteTextFile(level, "<level a='1'/>");
    // A far-future "now" asks only whether a change is pending.
    EXPECT_TRUE(WaitUntil([&] { return watcher.Gate().TryConsume(Clock::now() + 1h); }));
    watcher.Dispose();
    watcher.Dispose();
    EXPECT_FALSE(watcher.IsWatching());
}

TEST(CustomLevelWatcher, NoFactoryOrNoFolderMeansNoWatch) {
    // In none of these cases does the constructor throw; the caller learns of it through
    // IsWatching. The first has no factory, the second a name without a folder, and the third a
    // folder that does not exist.
    CustomLevelWatcher withoutFactory("/tmp/level.xml", 100ms, nullptr);
    EXPECT_FALSE(withoutFactory.IsWatching());
    CustomLevelWatcher bareName("level.xml", 100ms, std::make_shared<DesktopFileWatcherFactory>());
    EXPECT_FALSE(bareName.IsWatching());
    CustomLevelWatcher missingFolder("/no/such/folder/level.xml", 100ms,
                                     std::make_shared<DesktopFileWatcherFactory>());
    EXPECT_FALSE(missingFolder.IsWatching());
}

}  // namespace
