// Lazy saving: only changed files are written, at most once a second through the save gate, at once
// when forced, and failed saves are retried with growing waits before they are given up.
#include <gtest/gtest.h>

#include <optional>
#include <system_error>

#include "save/PreferenceKeys.h"
#include "save/PreferencesFixture.h"
#include "save/SaveFolder.h"
#include "support/CapturingLog.h"

using namespace corvx;
using corvx::testing::PreferencesTest;
using corvx::testing::ReadTextFile;
using corvx::testing::ScopedLogCapture;
using corvx::testing::WriteTextFile;

namespace {

// Passes writes to a file store, records them, and fails while `failuresLeft` is above 0.
class RecordingStore : public IPreferenceStore {
public:
    explicit RecordingStore(std::string folder) : files_(std::move(folder)) {}
    std::string Directory() const override { return files_.Directory(); }
    void Write(const std::string& fileName, const std::string& text) override {
        attempts.push_back(fileName);
        if (failuresLeft > 0) {
            --failuresLeft;
            if (failure) throw std::system_error(std::make_error_code(*failure), "disk full");
            throw std::runtime_error("disk full");
        }
        files_.Write(fileName, text);
        written.push_back(fileName);
    }
    std::vector<std::string> EnumerateBoxSlots() const override { return files_.EnumerateBoxSlots(); }

    int failuresLeft = 0;
    std::optional<std::errc> failure;  // thrown as the system's error; none: a plain runtime_error
    std::vector<std::string> attempts;
    std::vector<std::string> written;

private:
    FilePreferenceStore files_;
};

class PreferencesSave : public PreferencesTest {
protected:
    void SetUp() override {
        PreferencesTest::SetUp();
        store_ = std::make_shared<RecordingStore>(Folder().string());
        PlatformServices::PreferenceStore = store_;
        Preferences::MonotonicMilliseconds = [this] { return now_; };
    }

    std::shared_ptr<RecordingStore> store_;
    int64_t now_ = 10000;
};

TEST_F(PreferencesSave, SettersOnlyMarkAndUpdateWritesOnlyTheChangedFilesOfARequest) {
    Preferences::SetIntForKey(4, PreferenceKeys::RopesCut, false);
    Preferences::SetBoxIntForKey(2, "STARS_1_0", 3);
    Preferences::Update(false);
    EXPECT_TRUE(store_->attempts.empty());  // nothing requested yet

    Preferences::RequestSave();
    Preferences::Update(false);
    // Slot files go first: progress is never only in a settings file about to forget it.
    EXPECT_EQ(store_->written, (std::vector<std::string>{"qvrsave_slot02.json", "qvr_preferences.json"}));
    EXPECT_FALSE(Preferences::GameSaveRequested);

    // A finished level rewrites its one slot file, not the others.
    store_->written.clear();
    Preferences::SetBoxIntForKey(0, "STARS_0_0", 2);
    Preferences::RequestSave();
    Preferences::Update(false);
    EXPECT_EQ(store_->written, (std::vector<std::string>{"qvrsave_slot00.json"}));
    EXPECT_EQ(Read("qvrsave_slot02.json"), "{\"STARS_1_0\":3}");

    // Removing a missing key changes nothing.
    store_->written.clear();
    Preferences::RemoveBoxKey(0, "STARS_9_9");
    Preferences::RemoveBoxKey(40, "STARS_9_9");
    Preferences::RequestSave();
    Preferences::Update(false);
    EXPECT_TRUE(store_->written.empty());
}

TEST_F(PreferencesSave, TheSaveGateWritesAtMostOnceASecond) {
    PreferencesSaveGate gate(0);
    for (int64_t t = 0; t < 1000; t += 100) {
        Preferences::SetIntForKey(Preferences::GetIntForKey(PreferenceKeys::RopesCut) + 1,
                                  PreferenceKeys::RopesCut, true);
        EXPECT_FALSE(gate.Tick(t)) << t;
    }
    EXPECT_TRUE(store_->attempts.empty());
    EXPECT_TRUE(gate.Tick(1000));
    EXPECT_EQ(store_->written, (std::vector<std::string>{"qvr_preferences.json"}));
    EXPECT_EQ(ReadJson("qvr_preferences.json")[PreferenceKeys::RopesCut], 10);

    Preferences::SetIntForKey(11, PreferenceKeys::RopesCut, true);
    EXPECT_FALSE(gate.Tick(1999));
    EXPECT_EQ(store_->written.size(), 1u);
    EXPECT_TRUE(gate.Tick(2000));
    EXPECT_EQ(store_->written.size(), 2u);
    // A late tick schedules the next one a second after itself.
    EXPECT_TRUE(gate.Tick(3500));
    EXPECT_FALSE(gate.Tick(4499));
    EXPECT_TRUE(gate.Tick(4500));
}

TEST_F(PreferencesSave, FailedSavesRetryAfterGrowingWaitsThenGiveUpKeepingTheMarks) {
    ScopedLogCapture capture;
    store_->failuresLeft = 5;
    Preferences::SetBooleanForKey(false, PreferenceKeys::SoundOn, true);

    const int64_t waits[] = {250, 500, 1000, 2000};
    for (int attempt = 1; attempt <= 4; ++attempt) {
        Preferences::Update(false);
        EXPECT_EQ(store_->attempts.size(), static_cast<size_t>(attempt));
        EXPECT_TRUE(capture->Contains("attempt " + std::to_string(attempt) + " of 5", "SaveRetrying"));
        now_ += waits[attempt - 1] - 1;
        Preferences::Update(false);  // still waiting
        EXPECT_EQ(store_->attempts.size(), static_cast<size_t>(attempt));
        now_ += 1;
    }
    Preferences::Update(false);
    EXPECT_TRUE(capture->Contains("giving up after 5 attempts", "SaveGaveUp"));
    EXPECT_FALSE(Preferences::GameSaveRequested);
    const auto entries = capture->Entries();
    EXPECT_NE(entries.back().exception.find("disk full"), std::string::npos);

    now_ += 100000;
    Preferences::Update(false);
    EXPECT_EQ(store_->attempts.size(), 5u);

    // The next request writes what is still pending, without waiting.
    Preferences::RequestSave();
    Preferences::Update(false);
    EXPECT_EQ(ReadJson("qvr_preferences.json")[PreferenceKeys::SoundOn], false);
}

// A disk that fills up during play: after the fifth failure the progress stays in memory, the player is
// told once where saving fails, each later change and the last save try again, and a save that gets
// through ends it all.
TEST_F(PreferencesSave, SavesThatKeepFailingKeepTheProgressTellOnceAndRecover) {
    ScopedLogCapture capture;
    store_->failure = std::errc::no_space_on_device;
    store_->failuresLeft = 1000;
    const auto giveUp = [this] {
        for (int attempt = 0; attempt < Preferences::MaxSaveAttempts; ++attempt) {
            Preferences::Update(false);
            now_ += 5000;
        }
    };
    Preferences::SetBoxIntForKey(0, "STARS_0_0", 3);
    Preferences::RequestSave();
    giveUp();
    EXPECT_TRUE(capture->Contains("giving up after 5 attempts", "SaveGaveUp"));
    ASSERT_TRUE(Preferences::SaveFailing());
    const std::optional<std::string> notice = Preferences::TakeSaveFailedNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(*notice, "Cannot save progress in\n" +
                           BreakPathIntoLines(Folder().string(), Preferences::NoticePathWidth) +
                           "\n(the disk is full).\nNo folder can take it: it is in memory only.");
    EXPECT_FALSE(Preferences::TakeSaveFailedNotice()) << "told once";

    // The next change tries once, without a new round of retries or log lines, and keeps everything.
    const size_t attempts = store_->attempts.size();
    const size_t logged = capture->Entries().size();
    Preferences::SetBoxIntForKey(0, "STARS_0_1", 2);
    Preferences::RequestSave();
    Preferences::Update(false);
    EXPECT_EQ(store_->attempts.size(), attempts + 1);
    EXPECT_EQ(capture->Entries().size(), logged);
    EXPECT_FALSE(Preferences::GameSaveRequested);
    EXPECT_FALSE(Preferences::TakeSaveFailedNotice());

    // The last save still fails: logged as lost, naming the folder.
    Preferences::RequestSave();
    Preferences::Update(true);
    EXPECT_TRUE(capture->Contains(Folder().string() + " before the game ends", "SaveLostAtExit"));

    // Room again: the last save writes everything kept in memory and the failing ends.
    store_->failuresLeft = 0;
    Preferences::RequestSave();
    Preferences::Update(true);
    EXPECT_EQ(ReadJson("qvrsave_slot00.json"), nlohmann::json::parse(R"({"STARS_0_0":3,"STARS_0_1":2})"));
    EXPECT_TRUE(capture->Contains("saved again in " + Folder().string(), "SaveRecovered"));
    EXPECT_FALSE(Preferences::SaveFailing());

    // A later spell of failures is told again, with its own reason.
    store_->failure = std::errc::read_only_file_system;
    store_->failuresLeft = 5;
    Preferences::SetBoxIntForKey(0, "STARS_0_2", 1);
    Preferences::RequestSave();
    giveUp();
    ASSERT_TRUE(Preferences::SaveFailing());
    // A save that gets through before the notice was shown takes it back.
    Preferences::RequestSave();
    Preferences::Update(false);
    EXPECT_FALSE(Preferences::SaveFailing());
    EXPECT_FALSE(Preferences::TakeSaveFailedNotice());
    store_->failuresLeft = 5;
    Preferences::SetBoxIntForKey(0, "STARS_0_3", 1);
    Preferences::RequestSave();
    giveUp();
    const std::optional<std::string> again = Preferences::TakeSaveFailedNotice();
    ASSERT_TRUE(again);
    EXPECT_NE(again->find("\n(the disk is read-only)."), std::string::npos) << *again;
}

// The save folder beside the program keeps failing during play: the whole progress goes on to the next
// folder the start-up would choose (documents, then the local data folder, one that cannot be made passed
// over), the player is told once where it is kept now, and later saves go there.
TEST_F(PreferencesSave, SavesThatKeepFailingMoveTheProgressToTheNextFolderTheStartWouldChoose) {
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        bool documentsBlocked;
        bool force;  // the failure comes with the last save, at the end
    } cases[] = {
        {"documents after five failures", false, false},
        {"the data folder when the documents cannot be made", true, false},
        {"documents at the last save", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::Reset();
        Preferences::MonotonicMilliseconds = [this] { return now_; };
        ScopedLogCapture capture;
        const fs::path root = Folder() / c.name;
        fs::create_directories(root);
        if (c.documentsBlocked) WriteTextFile(root / "documents", "a file where a folder should be");
        const SaveFolderPlaces places{(root / "program").string(), (root / "documents").string(),
                                      (root / "data").string()};
        const std::string beside = Preferences::DetermineSaveDirectory(places);
        ASSERT_EQ(beside, (root / "program" / Preferences::SaveFolderName).string());
        auto full = std::make_shared<RecordingStore>(beside);
        full->failure = std::errc::no_space_on_device;
        full->failuresLeft = 1000;
        PlatformServices::PreferenceStore = full;

        Preferences::SetBooleanForKey(false, PreferenceKeys::MusicOn, true);
        Preferences::SetBoxIntForKey(0, "STARS_0_0", 3);
        Preferences::SetBoxBoolForKey(0, "UNLOCKED_0_1", true);
        Preferences::RequestSave();
        for (int attempt = 0; attempt < (c.force ? 1 : Preferences::MaxSaveAttempts); ++attempt) {
            Preferences::Update(c.force);
            now_ += 5000;
        }
        const fs::path kept =
            (c.documentsBlocked ? root / "data" : root / "documents") / Preferences::SaveFolderName;
        ASSERT_TRUE(fs::is_regular_file(kept / "qvrsave_slot00.json"));
        EXPECT_EQ(nlohmann::json::parse(ReadTextFile(kept / "qvrsave_slot00.json")),
                  nlohmann::json::parse(R"({"STARS_0_0":3,"UNLOCKED_0_1":true})"));
        EXPECT_EQ(nlohmann::json::parse(ReadTextFile(kept / "qvr_preferences.json"))[PreferenceKeys::MusicOn],
                  false);
        EXPECT_EQ(Preferences::Store()->Directory(), kept.string());
        EXPECT_TRUE(capture->Contains("The save folder " + beside +
                                          " cannot be written (the disk is full); "
                                          "progress is kept in " +
                                          kept.string() + " now",
                                      "SaveFolderMoved"));
        EXPECT_FALSE(capture->Contains("are lost", "SaveLostAtExit"));
        EXPECT_FALSE(Preferences::SaveFailing());
        EXPECT_FALSE(Preferences::GameSaveRequested);
        EXPECT_EQ(Preferences::TakeSaveFailedNotice(),
                  "The disk is full.\nProgress is now kept in\n" +
                      BreakPathIntoLines(kept.string(), Preferences::NoticePathWidth));
        EXPECT_FALSE(Preferences::TakeSaveFailedNotice()) << "told once";

        // Later saves go to the new folder, only what changed.
        Preferences::SetBoxIntForKey(0, "STARS_0_1", 2);
        Preferences::RequestSave();
        Preferences::Update(false);
        EXPECT_EQ(nlohmann::json::parse(ReadTextFile(kept / "qvrsave_slot00.json"))["STARS_0_1"], 2);
        EXPECT_FALSE(fs::exists(beside + "/qvrsave_slot00.json"));
        EXPECT_TRUE(fs::is_regular_file(kept / Preferences::MovedHereFileName));

        // The next start finds room beside the program again: the progress comes back there, and the
        // mark of the folder that held it goes, so that a later start does not bring it back again.
        Preferences::Reset();
        PlatformServices::PreferenceStore.reset();
        ASSERT_EQ(Preferences::DetermineSaveDirectory(places), beside);
        PlatformServices::PreferenceStore = std::make_shared<FilePreferenceStore>(beside);
        ScopedLogCapture again;
        Preferences::LoadPreferences();
        EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_0"), 3);
        EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_1"), 2);
        EXPECT_TRUE(
            again->Contains(kept.string() + " were carried over to " + beside, "ProgressCarriedOver"));
        EXPECT_EQ(nlohmann::json::parse(ReadTextFile(fs::path(beside) / "qvrsave_slot00.json"))["STARS_0_0"],
                  3);
        EXPECT_FALSE(fs::exists(kept / Preferences::MovedHereFileName));
        Preferences::ClearAllBoxData();
        Preferences::WritePreferenceFiles();
        Preferences::LoadPreferences();
        EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_0"), 0) << "a reset stays a reset";
    }
}

TEST_F(PreferencesSave, AForcedUpdateDoesNotWaitForTheRetryTime) {
    store_->failuresLeft = 1;
    Preferences::SetBooleanForKey(true, PreferenceKeys::MusicOn, true);
    Preferences::Update(false);
    EXPECT_FALSE(Exists("qvr_preferences.json"));
    Preferences::RequestSave();  // the host's shutdown
    Preferences::Update(true);
    EXPECT_EQ(ReadJson("qvr_preferences.json")[PreferenceKeys::MusicOn], true);
    EXPECT_FALSE(Preferences::GameSaveRequested);
}

TEST_F(PreferencesSave, AFailureMidwayKeepsTheMarksOfWhatWasNotWritten) {
    Preferences::SetBooleanForKey(true, PreferenceKeys::MusicOn, false);
    Preferences::SetBoxIntForKey(0, "STARS_0_0", 1);
    Preferences::SetBoxIntForKey(1, "STARS_2_0", 2);
    store_->failuresLeft = 0;
    // The second file fails (a folder holds its name): the first stays written, slot 1 and the
    // settings stay marked.
    Write("qvrsave_slot01.json/inside", "x");
    EXPECT_THROW(Preferences::WritePreferenceFiles(), std::system_error);
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / "qvrsave_slot00.json"));
    EXPECT_FALSE(Exists("qvr_preferences.json"));

    std::filesystem::remove_all(Folder() / "qvrsave_slot01.json");
    store_->written.clear();
    Preferences::WritePreferenceFiles();
    EXPECT_EQ(store_->written, (std::vector<std::string>{"qvrsave_slot01.json", "qvr_preferences.json"}));
}

TEST_F(PreferencesSave, ChangesToImpossibleSlotsAreIgnoredWithAWarning) {
    ScopedLogCapture capture;
    Preferences::SetBoxIntForKey(-1, "STARS_0_0", 3);
    Preferences::SetBoxBoolForKey(2000000000, "UNLOCKED_0_0", true);
    EXPECT_TRUE(capture->Contains("Ignoring a change of STARS_0_0 in save slot -1", "SlotOutOfRange"));
    EXPECT_TRUE(capture->Contains("save slot 2000000000", "SlotOutOfRange"));
    EXPECT_EQ(Preferences::BoxCount(), 0);
    EXPECT_EQ(Preferences::GetBoxIntForKey(-1, "STARS_0_0"), 0);
    EXPECT_FALSE(Preferences::GetBoxBoolForKey(2000000000, "UNLOCKED_0_0"));
}

TEST_F(PreferencesSave, SlotGettersDoNotGrowTheListAndReadOtherKindsAsDefaults) {
    Preferences::SetBoxStringForKey(1, "STARS_0_0", "3");
    EXPECT_EQ(Preferences::GetBoxIntForKey(1, "STARS_0_0"), 0);
    EXPECT_FALSE(Preferences::GetBoxBoolForKey(1, "STARS_0_0"));
    EXPECT_EQ(Preferences::GetBoxStringForKey(1, "STARS_0_0"), "3");
    EXPECT_EQ(Preferences::GetBoxStringForKey(5, "STARS_0_0"), "");
    EXPECT_EQ(Preferences::BoxCount(), 2);
    Preferences::ClearAllBoxData();
    EXPECT_EQ(Preferences::BoxCount(), 2);
    Preferences::RequestSave();
    Preferences::Update(false);
    EXPECT_EQ(Read("qvrsave_slot00.json"), "{}");
    EXPECT_EQ(Read("qvrsave_slot01.json"), "{}");
}

}  // namespace
