// Another program holding the save folder's lock: the game's saves never wait for it on the main
// thread; they are tried again later, and the last save at the end writes all the same.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "save/PreferencesFixture.h"
#include "support/CapturingLog.h"

using namespace corvx;
using corvx::testing::PreferencesTest;
using corvx::testing::ScopedLogCapture;

namespace {

// The lock another copy of the game (or any program) takes on the folder.
class HeldFolderLock {
public:
    explicit HeldFolderLock(const std::filesystem::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    }
    ~HeldFolderLock() { Release(); }
    void Release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

class PreferencesFolderLock : public PreferencesTest {
protected:
    // Runs the update on a worker and gives it ten seconds: a save that waits for the lock is released
    // (so the worker can end) and reported instead of hanging the test.
    bool UpdateReturns(bool force, HeldFolderLock& lock) {
        auto update = std::async(std::launch::async, [force] { Preferences::Update(force); });
        if (update.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return true;
        lock.Release();
        update.wait();
        return false;
    }
};

TEST_F(PreferencesFolderLock, ASaveIsTriedAgainLaterWithoutWaitingAndTheLastOneWritesAllTheSame) {
    Preferences::SetIntForKey(1280, "PREFS_WINDOW_WIDTH", true);
    Preferences::RequestSave();
    HeldFolderLock lock(Folder());
    ScopedLogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(UpdateReturns(false, lock)) << "the save waited for the lock";
        EXPECT_TRUE(Preferences::GameSaveRequested);
        EXPECT_FALSE(Exists("qvr_preferences.json"));
    }
    int busy = 0;
    for (const auto& entry : log->Entries()) {
        busy += entry.eventName == "SaveFolderBusy";
        EXPECT_NE(entry.eventName, "SaveRetrying") << "a busy folder is no failed attempt";
    }
    EXPECT_EQ(busy, 1) << "logged once while it lasts";

    // The last save before the end cannot wait for a later frame.
    Preferences::SetIntForKey(720, "PREFS_WINDOW_HEIGHT", true);
    ASSERT_TRUE(UpdateReturns(true, lock)) << "the last save waited for the lock";
    EXPECT_FALSE(Preferences::GameSaveRequested);
    EXPECT_EQ(ReadJson("qvr_preferences.json")["PREFS_WINDOW_HEIGHT"], 720);
}

TEST_F(PreferencesFolderLock, ASaveGoesThroughOnTheFirstFrameAfterTheLockIsReleased) {
    Preferences::SetIntForKey(1280, "PREFS_WINDOW_WIDTH", true);
    Preferences::RequestSave();
    HeldFolderLock lock(Folder());
    ASSERT_TRUE(UpdateReturns(false, lock));
    EXPECT_FALSE(Exists("qvr_preferences.json"));
    lock.Release();
    Preferences::Update(false);
    EXPECT_FALSE(Preferences::GameSaveRequested);
    EXPECT_EQ(ReadJson("qvr_preferences.json")["PREFS_WINDOW_WIDTH"], 1280);
}

// What a kill left in the middle of a save goes at every load (every kind of start loads), never a file
// of another name, never the temporary another running copy is writing now, and nothing at all while
// another copy holds the folder's lock.
TEST_F(PreferencesFolderLock, LeftoversOfKilledSavesGoAtEveryLoadButNeverOneBeingWritten) {
    Write("qvr_preferences.json", "{\"SOUND_ON\":true}");
    const std::vector<std::string> leftovers = {"qvr_preferences.json.a1B2c3.tmp", "qvrsave_slot00.json.tmp",
                                                "QVRSAVE_SLOT3.JSON.zz99ZZ.tmp"};
    const std::vector<std::string> others = {"notes.txt.a1B2c3.tmp", "qvrsave_slot00.json.a1B2c3.tmp.bak",
                                             "other.tmp", "qvrsave_slot.json.a1B2c3.tmp"};
    for (const std::string& name : leftovers) Write(name, "{\"STARS_0_0\":");
    for (const std::string& name : others) Write(name, "kept");
    // A planted link goes as a link: what it points at stays.
    Write("outside.txt", "not the game's");
    std::filesystem::create_symlink(Folder() / "outside.txt", Folder() / "qvrsave_slot02.json.L1nk00.tmp");
    // Another copy of the game is writing this one now: its writer holds the lock on it.
    const std::string writing = "qvrsave_slot01.json.Wr1t3n.tmp";
    Write(writing, "{\"STARS_1_0\":");
    const int writer = ::open((Folder() / writing).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    Preferences::LoadPreferences();
    for (const std::string& name : leftovers) EXPECT_FALSE(Exists(name)) << name;
    for (const std::string& name : others) EXPECT_TRUE(Exists(name)) << name;
    EXPECT_FALSE(std::filesystem::is_symlink(Folder() / "qvrsave_slot02.json.L1nk00.tmp"));
    EXPECT_EQ(Read("outside.txt"), "not the game's");
    EXPECT_TRUE(Exists(writing)) << "a write under way in another copy was cut short";
    EXPECT_TRUE(Preferences::GetBooleanForKey("SOUND_ON"));
    ::close(writer);

    // While another copy holds the folder's lock (it is saving), nothing is removed.
    Write(leftovers[0], "{");
    {
        HeldFolderLock lock(Folder());
        Preferences::LoadPreferences();
        EXPECT_TRUE(Exists(leftovers[0]));
        EXPECT_TRUE(Exists(writing));
    }
    Preferences::LoadPreferences();
    EXPECT_FALSE(Exists(leftovers[0]));
    EXPECT_FALSE(Exists(writing)) << "its writer is gone";
}

}  // namespace
