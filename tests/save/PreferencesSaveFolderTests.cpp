// Choosing the save folder, moving files left beside the program into it, and the start-up notes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "save/PreferencesFixture.h"
#include "save/SaveFolder.h"

using namespace corvx;
using corvx::testing::ReadTextFile;
using corvx::testing::TempFolder;
using corvx::testing::WriteTextFile;
namespace fs = std::filesystem;

class PreferencesSaveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::Reset();
        PlatformServices::Reset();
    }
    void TearDown() override {
        Preferences::Reset();
        PlatformServices::Reset();
    }

    std::vector<std::string> NoteTexts() {
        std::vector<std::string> texts;
        for (const StartupDiagnostic& note : Preferences::DrainStartupDiagnostics())
            texts.push_back(std::string(LogLevelName(note.Level)) + ": " + note.Message);
        return texts;
    }

    TempFolder temp_;
};

TEST_F(PreferencesSaveFolder, BesideTheProgramOldFilesMoveIntoTheNewFolder) {
    const fs::path base = temp_.Path() / "bin";
    WriteTextFile(base / "qvr_preferences.json", "{\"SOUND_ON\":true}");
    WriteTextFile(base / "qvrsave_slot00.json", "{\"STARS_0_0\":3}");
    WriteTextFile(base / "QVRSAVE_SLOT00.JSON", "{\"STARS_0_0\":1}");  // same name when case is ignored
    WriteTextFile(base / "qvrsave_slot01.json", "{\"STARS_2_0\":2}");
    WriteTextFile(base / "qvrsave_slotx.json", "{}");
    WriteTextFile(base / "Corvanta_SaveData" / "qvrsave_slot01.json", "{\"STARS_2_0\":3}");

    const std::string folder = Preferences::DetermineSaveDirectory({base.string(), "", ""});
    EXPECT_EQ(folder, (base / "Corvanta_SaveData").string());
    EXPECT_EQ(ReadTextFile(base / "Corvanta_SaveData" / "qvr_preferences.json"), "{\"SOUND_ON\":true}");
    EXPECT_EQ(ReadTextFile(base / "Corvanta_SaveData" / "QVRSAVE_SLOT00.JSON"), "{\"STARS_0_0\":1}");
    EXPECT_FALSE(fs::exists(base / "qvr_preferences.json"));
    // A file the new folder already has is not replaced; the old one stays where it is.
    EXPECT_EQ(ReadTextFile(base / "Corvanta_SaveData" / "qvrsave_slot01.json"), "{\"STARS_2_0\":3}");
    EXPECT_TRUE(fs::exists(base / "qvrsave_slot01.json"));
    EXPECT_TRUE(fs::exists(base / "qvrsave_slotx.json"));
    EXPECT_EQ(NoteTexts(),
              (std::vector<std::string>{"Information: Migrated qvr_preferences.json to new save directory",
                                        "Information: Migrated QVRSAVE_SLOT00.JSON to new save directory"}));
}

TEST_F(PreferencesSaveFolder, MigratedSlotFilesLoadUnderTheirOwnNames) {
    const fs::path base = temp_.Path() / "bin";
    WriteTextFile(base / "QVRSAVE_SLOT3.JSON", "{\"STARS_0_0\":2}");
    const std::string folder = Preferences::DetermineSaveDirectory({base.string(), "", ""});
    PlatformServices::PreferenceStore = std::make_shared<FilePreferenceStore>(folder);
    Preferences::LoadPreferences();
    EXPECT_EQ(Preferences::GetBoxIntForKey(3, "STARS_0_0"), 2);
    EXPECT_EQ(ReadTextFile(fs::path(folder) / "qvrsave_slot03.json"), "{\"STARS_0_0\":2}");
    EXPECT_FALSE(fs::exists(fs::path(folder) / "QVRSAVE_SLOT3.JSON"));
}

// Progress kept elsewhere than before must not seem lost: the move is logged naming both folders and
// told to the player once.
TEST_F(PreferencesSaveFolder, AnUnwritableProgramFolderFallsBackToDocumentsWithoutMigratingAndSaysSo) {
    // A regular file in place of the program folder: nothing can be created below it.
    const fs::path base = temp_.Path() / "program";
    WriteTextFile(base, "not a folder");
    const fs::path documents = temp_.Path() / "Documents";
    WriteTextFile(documents / "qvr_preferences.json", "{}");
    const std::string folder = Preferences::DetermineSaveDirectory(
        {base.string(), documents.string(), (temp_.Path() / "share").string()});
    EXPECT_EQ(folder, (documents / "Corvanta_SaveData").string());
    EXPECT_FALSE(fs::exists(documents / "Corvanta_SaveData" / "qvr_preferences.json"));
    const std::string refused = (base / "Corvanta_SaveData").string();
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"Warning: The save folder " + refused +
                                                     " cannot be written (full or read-only); progress is "
                                                     "kept in " +
                                                     folder + " now"}));
    // The popup's box is narrow: only where progress is kept now, on short lines (the log names both).
    EXPECT_EQ(TakeSaveFolderMovedNotice(),
              "Progress is now kept in\n" + BreakPathIntoLines(folder, Preferences::NoticePathWidth));
    EXPECT_EQ(TakeSaveFolderMovedNotice(), std::nullopt) << "told once";
    // Only the probe's own file was written, and it is gone.
    EXPECT_TRUE(fs::is_empty(documents / "Corvanta_SaveData"));
}

TEST_F(PreferencesSaveFolder, LocalDataIsTriedNextAndTheCurrentFolderLast) {
    const fs::path blocked = temp_.Path() / "blocked";
    WriteTextFile(blocked, "file");
    const std::string share = (temp_.Path() / "share").string();
    EXPECT_EQ(
        Preferences::DetermineSaveDirectory({blocked.string(), (blocked / "Documents").string(), share}),
        (fs::path(share) / "Corvanta_SaveData").string());
    EXPECT_EQ(Preferences::DetermineSaveDirectory(
                  {blocked.string(), (blocked / "a").string(), (blocked / "b").string()}),
              ".");
    EXPECT_EQ(Preferences::DetermineSaveDirectory({"", "", ""}), ".");
    const std::string refused = (blocked / "Corvanta_SaveData").string();
    auto moved = [&](const std::string& to) {
        return "Warning: The save folder " + refused +
               " cannot be written (full or read-only); progress is kept in " + to + " now";
    };
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{
                               moved((fs::path(share) / "Corvanta_SaveData").string()),
                               "Warning: All save directory options failed, using current directory",
                               moved(fs::current_path().string()),
                               "Warning: All save directory options failed, using current directory"}));
}

TEST_F(PreferencesSaveFolder, AProgramInsideAMacApplicationBundleSkipsTheProgramFolder) {
    struct Case {
        const char* folder;
        bool inside;
    };
    const Case cases[] = {
        {"/Applications/Corvanta.app/Contents/MacOS", true},
        {"/Applications/Corvanta.APP/contents/macos/", true},
        {"/x/Game.app/Contents/MacOS/sub/dir", true},
        {"/x/Game.app/Contents/Resources", false},
        {"/x/Game/Contents/MacOS", false},
        {"/x/Contents/MacOS", false},
        {"MacOS", false},
        {"/", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Preferences::IsInsideMacAppBundle(c.folder), c.inside) << c.folder;

    const fs::path base = temp_.Path() / "Game.app" / "Contents" / "MacOS";
    fs::create_directories(base);
    const fs::path documents = temp_.Path() / "Documents";
    EXPECT_EQ(Preferences::DetermineSaveDirectory({base.string(), documents.string(), ""}),
              (documents / "Corvanta_SaveData").string());
    EXPECT_FALSE(fs::exists(base / "Corvanta_SaveData"));
}

TEST_F(PreferencesSaveFolder, WritableProbeLeavesNothingBehind) {
    EXPECT_TRUE(Preferences::IsDirectoryWritable(temp_.Path().string()));
    EXPECT_TRUE(fs::is_empty(temp_.Path()));
    EXPECT_FALSE(Preferences::IsDirectoryWritable((temp_.Path() / "missing").string()));
    EXPECT_TRUE(Preferences::TryCreateDirectory((temp_.Path() / "a" / "b").string()));
    EXPECT_TRUE(fs::is_directory(temp_.Path() / "a" / "b"));
}

// A start killed between its write probe and the probe's removal left the probe behind; the next start
// removes it. A fresh probe may be another copy's, starting right now, and stays.
TEST_F(PreferencesSaveFolder, ProbesLeftByAKilledStartAreRemoved) {
    const fs::path folder = temp_.Path() / "bin" / "Corvanta_SaveData";
    const fs::path old = folder / ".write_test_0123456789abcdef0123456789abcdef";
    const fs::path fresh = folder / ".write_test_fedcba9876543210fedcba9876543210";
    WriteTextFile(old, "test");
    WriteTextFile(fresh, "test");
    WriteTextFile(folder / "qvr_preferences.json", "{}");
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(2));
    EXPECT_EQ(Preferences::DetermineSaveDirectory({(temp_.Path() / "bin").string(), "", ""}),
              folder.string());
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(folder / "qvr_preferences.json"));
}

TEST_F(PreferencesSaveFolder, DocumentsFolderComesFromTheUserDirsFile) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
         "/home/u/Dokumente"},
        {"  XDG_DOCUMENTS_DIR = \"/srv/docs\"", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"relative/docs\"", ""},
        {"XDG_DOCUMENTS_DIR=$HOME/unquoted", ""},
        {"#XDG_DOCUMENTS_DIR=\"$HOME/Docs\"", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveFolderPlaces::ParseDocumentsDir(c.text, "/home/u"), c.expected) << c.text;
    EXPECT_EQ(SaveFolderPlaces::ParseDocumentsDir("XDG_DOCUMENTS_DIR=\"$HOME/Docs\"", ""), "");
}

// The documents folder of this process, as the desktop names it: the variable XDG_DOCUMENTS_DIR (an
// absolute path), else the line of the desktop's "user-dirs.dirs", else ~/Documents; a save folder that
// cannot go beside the program is made there.
TEST_F(PreferencesSaveFolder, DocumentsFolderComesFromTheVariableThenTheUserDirsFileThenHome) {
    // Sets the variables for one case and puts the process's own values back after it.
    class Variables {
    public:
        explicit Variables(const std::vector<std::pair<const char*, std::optional<std::string>>>& values) {
            for (const auto& [name, value] : values) {
                const char* old = std::getenv(name);
                saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
                value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
            }
        }
        ~Variables() {
            for (const auto& [name, value] : saved_)
                value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
        }

    private:
        std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
    };
    const fs::path home = temp_.Path() / "home";
    const fs::path config = temp_.Path() / "config";
    const fs::path fromVariable = temp_.Path() / "variable-docs";
    WriteTextFile(config / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    fs::create_directories(home);
    const struct {
        std::optional<std::string> variable;
        std::optional<std::string> configHome;
        fs::path expected;
    } cases[] = {
        {fromVariable.string(), config.string(), fromVariable},
        {fromVariable.string(), std::nullopt, fromVariable},
        {std::nullopt, config.string(), home / "Dokumente"},
        {"", config.string(), home / "Dokumente"},
        // Not an absolute path: passed over, as the desktop's own tools do.
        {"Documents-relative", config.string(), home / "Dokumente"},
        // No settings file ($HOME/.config has none): the folder in the home folder.
        {std::nullopt, std::nullopt, home / "Documents"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable.value_or("(unset)") + " | " + c.configHome.value_or("(unset)"));
        const Variables variables(
            {{"HOME", home.string()}, {"XDG_CONFIG_HOME", c.configHome}, {"XDG_DOCUMENTS_DIR", c.variable}});
        const SaveFolderPlaces places = SaveFolderPlaces::FromEnvironment();
        EXPECT_EQ(places.DocumentsFolder, c.expected.string());
        // The program's folder cannot take the save folder: it goes into the documents folder.
        const fs::path program = temp_.Path() / "program-is-a-file";
        WriteTextFile(program, "");
        EXPECT_EQ(Preferences::DetermineSaveDirectory({program.string(), places.DocumentsFolder, ""}),
                  (c.expected / "Corvanta_SaveData").string());
        EXPECT_TRUE(fs::is_directory(c.expected / "Corvanta_SaveData"));
        fs::remove_all(c.expected);
        NoteTexts();
    }
}

TEST_F(PreferencesSaveFolder, NotesAreDrainedInOrderFromAnyThread) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) Preferences::NoteStartup(LogLevel::Debug, std::to_string(t));
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(Preferences::DrainStartupDiagnostics().size(), 400u);
    EXPECT_TRUE(Preferences::DrainStartupDiagnostics().empty());

    Preferences::NoteStartup(LogLevel::Warning, "a");
    Preferences::NoteStartup(LogLevel::Information, "b");
    const std::vector<StartupDiagnostic> notes = Preferences::DrainStartupDiagnostics();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], (StartupDiagnostic{LogLevel::Warning, "a"}));
    EXPECT_NE(notes[0], (StartupDiagnostic{LogLevel::Information, "a"}));
    EXPECT_EQ(notes[1].ToString(), "StartupDiagnostic { Level = Information, Message = b }");
}

namespace {

bool CanCreateIn(const fs::path& folder) {
    const fs::path probe = folder / "probe";
    {
        std::ofstream out(probe);
        out << "x";
        if (!out.good()) return false;
    }
    fs::remove(probe);
    return true;
}

// A folder the game cannot write in, as a read-only folder is to a player: its mode for a normal user,
// the immutable flag for a superuser where the file system has one. Undone when it goes.
class UnwritableFolder {
public:
    explicit UnwritableFolder(fs::path folder) : folder_(std::move(folder)) {
        ::chmod(folder_.c_str(), 0555);
        if (!CanCreateIn(folder_)) return;
        SetImmutable(true);
    }
    ~UnwritableFolder() {
        SetImmutable(false);
        ::chmod(folder_.c_str(), 0755);
    }
    bool Holds() const { return !CanCreateIn(folder_); }

private:
    void SetImmutable(bool on) {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    fs::path folder_;
};

}  // namespace

// A save folder that cannot be written hides nothing: what it holds is read and carried over into the
// folder the game moves to, stars, scores, unlocked levels and settings, and never replaces more.
TEST_F(PreferencesSaveFolder, ProgressInAnUnwritableSaveFolderIsReadAndCarriedOver) {
    const fs::path base = temp_.Path() / "bin";
    const fs::path old = base / "Corvanta_SaveData";
    WriteTextFile(old / "qvr_preferences.json",
                  R"({"PREFS_EXIST":true,"PREFS_ROPES_CUT":41,"SOUND_ON":false})");
    WriteTextFile(
        old / "qvrsave_slot00.json",
        R"({"STARS_0_0":3,"STARS_0_1":2,"SCORE_0_0":4100,"UNLOCKED_0_0":true,"UNLOCKED_0_1":true})");
    WriteTextFile(old / "qvrsave_slot02.json", R"({"STARS_5_0":1})");
    // A start before this one, in the documents folder: a new game and one star more on a level.
    const fs::path documents = temp_.Path() / "Documents";
    WriteTextFile(documents / "Corvanta_SaveData" / "qvr_preferences.json",
                  R"({"PREFS_EXIST":true,"SOUND_ON":true})");
    WriteTextFile(documents / "Corvanta_SaveData" / "qvrsave_slot00.json",
                  R"({"STARS_0_1":3,"SCORE_0_0":100,"UNLOCKED_0_0":true,"UNLOCKED_0_1":false})");
    const std::string oldGlobal = ReadTextFile(old / "qvr_preferences.json");
    const std::string oldSlot = ReadTextFile(old / "qvrsave_slot00.json");
    UnwritableFolder readOnly(old);
    if (!readOnly.Holds()) GTEST_SKIP() << "no way to make a folder unwritable here";

    const std::string folder = Preferences::DetermineSaveDirectory({base.string(), documents.string(), ""});
    ASSERT_EQ(folder, (documents / "Corvanta_SaveData").string());
    PlatformServices::PreferenceStore = std::make_shared<FilePreferenceStore>(folder);
    Preferences::LoadPreferences();
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_0"), 3);
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_1"), 3) << "more stars where the player is now";
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "SCORE_0_0"), 4100);
    EXPECT_TRUE(Preferences::GetBoxBoolForKey(0, "UNLOCKED_0_1"));
    EXPECT_EQ(Preferences::GetBoxIntForKey(2, "STARS_5_0"), 1);
    EXPECT_EQ(Preferences::GetIntForKey("PREFS_ROPES_CUT"), 41);
    EXPECT_TRUE(Preferences::GetBooleanForKey("SOUND_ON")) << "a setting made since is kept";

    // Written where the game saves now, in the files' own format; the old folder is left as it was.
    Preferences::Update(true);
    EXPECT_EQ(ReadTextFile(fs::path(folder) / "qvrsave_slot00.json"),
              R"({"SCORE_0_0":4100,"STARS_0_0":3,"STARS_0_1":3,"UNLOCKED_0_0":true,"UNLOCKED_0_1":true})");
    EXPECT_EQ(ReadTextFile(fs::path(folder) / "qvrsave_slot02.json"), R"({"STARS_5_0":1})");
    EXPECT_EQ(ReadTextFile(old / "qvr_preferences.json"), oldGlobal);
    EXPECT_EQ(ReadTextFile(old / "qvrsave_slot00.json"), oldSlot);
}

// The program's folder, where an older version kept its files, holds a plain file in place of the
// save folder: its files cannot be moved into it, so they are read from where they are.
TEST_F(PreferencesSaveFolder, ProgressBesideTheProgramIsReadWhenItsSaveFolderIsAPlainFile) {
    const fs::path base = temp_.Path() / "bin";
    WriteTextFile(base / "Corvanta_SaveData", "a plain file");
    WriteTextFile(base / "qvr_preferences.json", R"({"PREFS_EXIST":true})");
    WriteTextFile(base / "qvrsave_slot00.json", R"({"STARS_0_0":3,"STARS_0_4":1,"UNLOCKED_0_0":true})");
    const fs::path documents = temp_.Path() / "Documents";
    const std::string folder = Preferences::DetermineSaveDirectory({base.string(), documents.string(), ""});
    ASSERT_EQ(folder, (documents / "Corvanta_SaveData").string());
    EXPECT_EQ(SaveFoldersToCarryOver(), std::vector<std::string>{base.string()});
    PlatformServices::PreferenceStore = std::make_shared<FilePreferenceStore>(folder);
    Preferences::LoadPreferences();
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_0"), 3);
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_4"), 1);
    EXPECT_TRUE(Preferences::GetBooleanForKey("PREFS_EXIST")) << "not a first start";
    Preferences::Update(true);
    EXPECT_EQ(ReadTextFile(fs::path(folder) / "qvrsave_slot00.json"),
              R"({"STARS_0_0":3,"STARS_0_4":1,"UNLOCKED_0_0":true})");
    EXPECT_TRUE(fs::exists(base / "qvrsave_slot00.json")) << "copied, never moved away";

    // When no folder at all can be written, the tables still show what is on disk.
    Preferences::Reset();
    PlatformServices::Reset();
    WriteTextFile(temp_.Path() / "blocked", "file");
    const std::string none =
        Preferences::DetermineSaveDirectory({base.string(), (temp_.Path() / "blocked" / "a").string(), ""});
    EXPECT_EQ(none, ".");
    PlatformServices::PreferenceStore =
        std::make_shared<FilePreferenceStore>((temp_.Path() / "empty").string());
    Preferences::LoadPreferences();
    EXPECT_EQ(Preferences::GetBoxIntForKey(0, "STARS_0_0"), 3);
}

TEST_F(PreferencesSaveFolder, ANoticePathIsBrokenAfterItsSeparatorsIntoShortLines) {
    const std::pair<std::string, std::string> cases[] = {
        {"/home/player/Documents/Corvanta_SaveData", "/home/player/Documents/\nCorvanta_SaveData"},
        {"/a/b", "/a/b"},
        {"", ""},
        // A piece longer than a line starts a line of its own and is cut there.
        {"/tmp/" + std::string(40, 'x') + "/c",
         "/tmp/\n" + std::string(32, 'x') + "\n" + std::string(8, 'x') + "/c"},
        {".", "."},
    };
    for (const auto& [path, lines] : cases) EXPECT_EQ(BreakPathIntoLines(path, 32), lines) << path;
    // Whatever the path, no line is longer than asked and nothing is lost.
    const std::string deep =
        "/" + std::string(70, 'd') + "/e/" + std::string(31, 'f') + "/" + std::string(33, 'g');
    const std::string broken = BreakPathIntoLines(deep, 32);
    std::string joined;
    std::istringstream in(broken);
    for (std::string line; std::getline(in, line);) {
        EXPECT_LE(line.size(), 32u) << line;
        joined += line;
    }
    EXPECT_EQ(joined, deep);
}
