// What outside hands can do to the save folder: kills between writes, two copies of the game at once,
// planted FIFOs and huge files, hand-edited numbers and scores, and piles of unreadable files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "core/BoundedFile.h"
#include "core/SystemEnvironment.h"
#include "save/PreferenceKeys.h"
#include "save/PreferencesFixture.h"
#include "save/SaveFolder.h"
#include "support/CapturingLog.h"

using namespace corvx;
using corvx::testing::PreferencesTest;
using corvx::testing::ScopedLogCapture;
using corvx::testing::TempFolder;
using corvx::testing::WriteTextFile;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A file store that stops working after a number of writes, as a process killed between two renames.
class DyingStore : public IPreferenceStore {
public:
    DyingStore(std::string folder, int writesBeforeDeath)
        : inner_(std::move(folder)), left_(writesBeforeDeath) {}
    std::string Directory() const override { return inner_.Directory(); }
    void Write(const std::string& fileName, const std::string& text) override {
        if (left_-- <= 0) throw std::runtime_error("killed before writing " + fileName);
        inner_.Write(fileName, text);
    }
    std::vector<std::string> EnumerateBoxSlots() const override { return inner_.EnumerateBoxSlots(); }

private:
    FilePreferenceStore inner_;
    int left_;
};

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

class PreferencesHardening : public PreferencesTest {};

TEST_F(PreferencesHardening, ProgressMovingOutOfTheSettingsFileSurvivesAKillBetweenTheTwoWrites) {
    const std::string old = "{\"SOUND_ON\":true,\"STARS_0_0\":3,\"UNLOCKED_0_0\":true}";
    Write("qvr_preferences.json", old);
    // Only one file reaches the disk before the process dies.
    PlatformServices::PreferenceStore = std::make_shared<DyingStore>(Folder().string(), 1);
    Preferences::LoadPreferences();

    // The next start reads what is on the disk: the progress is in the slot file, and the settings
    // file still holds it too until it is rewritten.
    PlatformServices::PreferenceStore = std::make_shared<FilePreferenceStore>(Folder().string());
    Preferences::Reset();
    PlatformServices::PreferenceStore = std::make_shared<FilePreferenceStore>(Folder().string());
    Preferences::LoadPreferences();
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_0"), 3);
    EXPECT_EQ(ReadJson("qvrsave_slot00.json")["STARS_0_0"], 3);
    EXPECT_EQ(Read("qvr_preferences.json"), "{\"SOUND_ON\":true}");
}

TEST_F(PreferencesHardening, EditedScoresResetTheProgressOnlyAfterKeepingTheSlotFiles) {
    UseStandardPacks();
    const std::string slot0 = "{\"SCORE_0_0\":7000,\"STARS_0_0\":3,\"UNLOCKED_0_0\":true}";
    const std::string slot1 = "{\"STARS_2_0\":1,\"UNLOCKED_2_0\":true}";
    Write("qvrsave_slot00.json", slot0);
    Write("qvrsave_slot01.json", slot1);
    ScopedLogCapture capture;
    Preferences preferences;  // no settings file: the scores are checked
    EXPECT_FALSE(capture->Contains("saved progress kept"));
    EXPECT_TRUE(capture->Contains("progress reset", "ProgressReset"));
    EXPECT_TRUE(capture->Contains("qvrsave_slot00.json.reset", "ProgressReset"));
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_0"), 0);
    EXPECT_EQ(Read("qvrsave_slot00.json.reset"), slot0);
    EXPECT_EQ(Read("qvrsave_slot01.json.reset"), slot1);
}

TEST_F(PreferencesHardening, OnlyTheNewestUnreadableCopiesAreKept) {
    Write("qvr_preferences.json", "{}");
    for (int round = 0; round < Preferences::KeptAsideCopies + 3; ++round) {
        Write("qvrsave_slot00.json", "broken " + std::to_string(round));
        // Later rounds are newer; a set-aside copy keeps the time of the file it was.
        fs::last_write_time(Folder() / "qvrsave_slot00.json",
                            fs::file_time_type::clock::now() - std::chrono::hours(100 - round));
        Preferences::LoadPreferences();
    }
    std::vector<std::string> kept;
    for (const auto& name : Entries(Folder()))
        if (name.find(".corrupt") != std::string::npos) kept.push_back(Read(name));
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> expected;
    for (int round = 3; round < Preferences::KeptAsideCopies + 3; ++round)
        expected.push_back("broken " + std::to_string(round));
    EXPECT_EQ(kept, expected);
}

TEST_F(PreferencesHardening, WholeNumbersInOtherFormsAreReadAndFractionsAreLogged) {
    Write("qvrsave_slot00.json",
          "{\"STARS_0_0\":3.0,\"SCORE_0_0\":1e3,\"SCORE_0_1\":1.5,\"STARS_0_1\":1e30}");
    ScopedLogCapture capture;
    Preferences::LoadPreferences();
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_0"), 3);
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "SCORE_0_0"), 1000);
    EXPECT_TRUE(capture->Contains("SCORE_0_1", "ValueIgnored"));
    EXPECT_TRUE(capture->Contains("STARS_0_1", "ValueIgnored"));
    EXPECT_EQ(Read("qvrsave_slot00.json"), "{\"SCORE_0_0\":1000,\"STARS_0_0\":3}");
}

// Stars and scores a level cannot give, written into a slot file by hand: read as the nearest value a
// level can give, or dropped when they are no number, each said once naming the key and the file; what
// play can give is kept quietly, and the file itself is left as it is until its slot changes.
TEST_F(PreferencesHardening, SavedStarsAndScoresBeyondWhatPlayGivesAreClampedOrDroppedWithALine) {
    UseStandardPacks();
    const struct {
        const char* key;
        const char* json;
        int32_t read;
        const char* line;  // empty: no line
    } cases[] = {
        {"STARS_0_0", "99", 3, "STARS_0_0 in @ is 99, outside 0 to 3; it is read as 3"},
        {"STARS_0_1", "-5", 0, "STARS_0_1 in @ is -5, outside 0 to 3; it is read as 0"},
        {"STARS_0_2", "\"3\"", 0, "STARS_0_2 in @: \"3\" is not a whole number"},
        {"STARS_1_0", "true", 0, "STARS_1_0 in @: true is not a whole number"},
        {"STARS_1_1", "3", 3, ""},
        {"SCORE_0_0", "-5", 0, "SCORE_0_0 in @ is -5, outside 0 to 6000; it is read as 0"},
        {"SCORE_0_1", "2147483648", 6000,
         "SCORE_0_1 in @ is 2147483648, outside 0 to 6000; it is read as 6000"},
        {"SCORE_0_2", "6000", 6000, ""},
        {"SCORE_1_0", "0", 0, ""},
    };
    std::string text = "{\"PREFS_EXIST\":true,\"PREFS_VERSION\":2";
    for (const auto& c : cases) text += std::string(",\"") + c.key + "\":" + c.json;
    text += "}";
    Write("qvrsave_slot00.json", text);
    Write("qvr_preferences.json", "{\"PREFS_EXIST\":true,\"PREFS_VERSION\":2}");
    const std::string file = (Folder() / "qvrsave_slot00.json").string();

    ScopedLogCapture capture;
    Preferences preferences;
    Preferences::LoadPreferences();  // the files are read more than once at a start
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Preferences::GetBoxIntForKey(0, c.key), c.read);
        size_t lines = 0;
        for (const auto& entry : capture->Entries())
            if (entry.message.find(std::string(c.key) + " in ") != std::string::npos) ++lines;
        if (*c.line == 0) {
            EXPECT_EQ(lines, 0u);
            continue;
        }
        std::string line = c.line;
        line.replace(line.find('@'), 1, file);
        EXPECT_TRUE(capture->Contains(line)) << line;
        EXPECT_EQ(lines, 1u) << "said once";
    }
    // Pack 0 holds three of the levels: 3 + 0 + 0 stars, not 99.
    EXPECT_EQ(Preferences::GetTotalStarsInPack(0, 0), 3);
    EXPECT_EQ(Preferences::GetTotalStarsInBox(0), 6);
    EXPECT_EQ(Read("qvrsave_slot00.json"), text);

    // Once the slot changes, its file holds only what play can give.
    Preferences::SetBoxIntForKey(0, "STARS_0_1", 2);
    Preferences::WritePreferenceFiles();
    const json written = json::parse(Read("qvrsave_slot00.json"));
    EXPECT_EQ(written["STARS_0_0"], 3);
    EXPECT_EQ(written["SCORE_0_1"], 6000);
    EXPECT_FALSE(written.contains("STARS_0_2"));
}

TEST_F(PreferencesHardening, AHandEditedCounterAtTheLargestNumberStaysThereWhenCounted) {
    Write("qvr_preferences.json", "{\"PREFS_ROPES_CUT\":2147483647,\"PREFS_CANDIES_LOST\":5}");
    Preferences::LoadPreferences();
    Preferences::CountOne(PreferenceKeys::RopesCut, false);
    Preferences::CountOne(PreferenceKeys::CandiesLost, false);
    Preferences::CountOne(PreferenceKeys::SnailsGrabbed, false);  // missing: counts from 0
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::RopesCut), 2147483647);
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::CandiesLost), 6);
    EXPECT_EQ(Preferences::GetIntForKey(PreferenceKeys::SnailsGrabbed), 1);
}

TEST_F(PreferencesHardening, ASettingsFileThatIsNotARegularFileOrTooLargeIsRefusedWithoutReading) {
    ASSERT_EQ(::mkfifo((Folder() / "qvr_preferences.json").c_str(), 0600), 0);
    ScopedLogCapture capture;
    Preferences::LoadPreferences();  // a FIFO would block an open for reading for ever
    bool refused = false;
    for (const auto& entry : capture->Entries())
        refused = refused ||
                  (entry.eventName == "GlobalLoadFailed" &&
                   entry.exception.find("qvr_preferences.json is not a regular file") != std::string::npos);
    EXPECT_TRUE(refused);

    TempFolder other;
    WriteTextFile(other.Path() / "big.json", std::string(1000, ' '));
    EXPECT_THROW(BoundedFile::Read(other.Path() / "big.json", 999), UnreadableFileError);
    EXPECT_EQ(BoundedFile::Read(other.Path() / "big.json", 1000).size(), 1000u);
    try {
        BoundedFile::Read(other.Path() / "big.json", 10);
        FAIL();
    } catch (const UnreadableFileError& error) {
        EXPECT_NE(std::string(error.what()).find("big.json is 1000 bytes, more than the 10 bytes allowed"),
                  std::string::npos)
            << error.what();
    }
}

TEST(SaveFolderPlacesHardening, AFifoInPlaceOfTheDesktopFolderSettingsDoesNotHangTheStart) {
    TempFolder temp;
    fs::create_directories(temp.Path() / "config");
    ASSERT_EQ(::mkfifo((temp.Path() / "config" / "user-dirs.dirs").c_str(), 0600), 0);
    const char* oldHome = std::getenv("HOME");
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedHome = oldHome ? oldHome : "", savedConfig = oldConfig ? oldConfig : "";
    ::setenv("HOME", temp.Path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (temp.Path() / "config").c_str(), 1);
    const SaveFolderPlaces places = SaveFolderPlaces::FromEnvironment();
    oldHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
    oldConfig ? ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(places.DocumentsFolder, (temp.Path() / "Documents").string());
    bool noted = false;
    for (const StartupDiagnostic& note : Preferences::DrainStartupDiagnostics())
        noted = noted || note.Message.find("not a regular file") != std::string::npos;
    EXPECT_TRUE(noted);
}

// Two copies of the game saving into one folder at once: every file on the disk is always one whole
// save of one of them, and no temporary is left. A write that finds the folder locked by the other
// copy is tried again, as the game does on a later frame.
TEST(PreferencesConcurrentWriters, TwoProcessesWritingOneFolderNeverLeaveABrokenFile) {
    TempFolder temp;
    const fs::path folder = temp.Path();
    auto writer = [&](int id) {
        FilePreferenceStore store(folder.string());
        for (int i = 0; i < 200; ++i) {
            const std::string text = "{\"WRITER\":" + std::to_string(id) + ",\"N\":" + std::to_string(i) +
                                     ",\"PAD\":\"" + std::string(4000, 'x') + "\"}";
            for (;;) {
                try {
                    store.Write("qvrsave_slot00.json", text);
                    break;
                } catch (const std::system_error& busy) {
                    if (!ISystemEnvironment::IsFolderBusy(busy)) throw;
                }
            }
        }
    };
    pid_t children[2];
    for (int id = 0; id < 2; ++id) {
        children[id] = ::fork();
        ASSERT_GE(children[id], 0);
        if (children[id] == 0) {
            try {
                writer(id);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
    }
    // Read while they write.
    for (int i = 0; i < 200; ++i) {
        std::error_code error;
        if (fs::exists(folder / "qvrsave_slot00.json", error)) {
            const std::string text = corvx::testing::ReadTextFile(folder / "qvrsave_slot00.json");
            EXPECT_NO_THROW({ [[maybe_unused]] const json parsed = json::parse(text); })
                << "size " << text.size();
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"qvrsave_slot00.json"});
    EXPECT_EQ(json::parse(corvx::testing::ReadTextFile(folder / "qvrsave_slot00.json"))["N"], 199);
}

// A process that saves in a loop, killed at random moments: every file left parses, and no save that
// was acknowledged (its write returned) goes back.
TEST(PreferencesDurability, RandomKillsDuringSavesLoseNoAcknowledgedSave) {
    TempFolder temp;
    std::mt19937 random(20261214);
    for (int round = 0; round < 30; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            FilePreferenceStore store(temp.Path().string());
            for (int n = round * 100000;; ++n) {
                store.Write("qvrsave_slot00.json", "{\"N\":" + std::to_string(n) + ",\"PAD\":\"" +
                                                       std::string(static_cast<size_t>(n % 7000), 'p') +
                                                       "\"}");
                store.Write("qvr_preferences.json", "{\"N\":" + std::to_string(n) + "}");
                if (::write(pipeEnds[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(1);
            }
        }
        ::close(pipeEnds[1]);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(200, 40000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        int acknowledged = -1, n = 0;
        while (::read(pipeEnds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) acknowledged = n;
        ::close(pipeEnds[0]);
        if (acknowledged < 0) continue;  // killed before the first save returned
        for (const char* name : {"qvrsave_slot00.json", "qvr_preferences.json"}) {
            json document;
            ASSERT_NO_THROW(document = json::parse(corvx::testing::ReadTextFile(temp.Path() / name))) << name;
            EXPECT_GE(document["N"].get<int>(), acknowledged) << name << " in round " << round;
        }
    }
}
