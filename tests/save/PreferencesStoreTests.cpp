// The file store: atomic replacement, folder creation, the slot file listing and unsafe names.
#include <gtest/gtest.h>

#include <algorithm>
#include <system_error>

#include "save/FilePreferenceStore.h"
#include "save/PreferencesFixture.h"

using namespace corvx;
using corvx::testing::ReadTextFile;
using corvx::testing::TempFolder;
using corvx::testing::WriteTextFile;
namespace fs = std::filesystem;

namespace {

// Every entry of a folder, sorted.
std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The order in which directory_iterator yields entries is unspecified, so sorting is what
    // makes a comparison with a literal list reliable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// The first write has to create two missing folder levels, and the second finds the file already
// there. The listing is compared as a whole, so one extra entry beside the file fails the test.
TEST(FilePreferenceStore, WriteCreatesTheFolderAndReplacesTheFileWithoutLeavingATemporary) {
    TempFolder temp;
    FilePreferenceStore store((temp.Path() / "a" / "b").string());
    store.Write("qvr_preferences.json", "{\"A\":1}");
    store.Write("qvr_preferences.json", "{\"B\":2}");
    EXPECT_EQ(ReadTextFile(temp.Path() / "a" / "b" / "qvr_preferences.json"), "{\"B\":2}");
    EXPECT_EQ(FolderEntries(temp.Path() / "a" / "b"), std::vector<std::string>{"qvr_preferences.json"});
}

TEST(FilePreferenceStore, TemporariesLeftByKilledWritesAreRemovedByTheNextWrite) {
    TempFolder temp;
    FilePreferenceStore store(temp.Path().string());
    WriteTextFile(temp.Path() / "qvrsave_slot00.json", "{\"STARS_0_0\":3}");
    // Both leftovers belong to the slot 0 file: one has the plain suffix, the other an extra part
    // between the name and the suffix. Their text stops in the middle of the JSON, as a write cut
    // short would leave it.
    for (const char* leftover : {"qvrsave_slot00.json.tmp", "qvrsave_slot00.json.a1B2c3.tmp"})
        WriteTextFile(temp.Path() / leftover, "{\"STARS_0_0\":");
    WriteTextFile(temp.Path() / "other.json.x.tmp", "kept");  // another file's: not ours to remove
    store.Write("qvrsave_slot00.json", "{\"STARS_0_0\":2}");
    EXPECT_EQ(ReadTextFile(temp.Path() / "qvrsave_slot00.json"), "{\"STARS_0_0\":2}");
    // The slot file is back to a single entry, and the foreign temporary, which differs only in
    // the name it starts with, is still there.
    EXPECT_EQ(FolderEntries(temp.Path()),
              (std::vector<std::string>{"other.json.x.tmp", "qvrsave_slot00.json"}));
}

TEST(FilePreferenceStore, APlantedLinkIsNeverWrittenThrough) {
    TempFolder temp;
    const fs::path victim = temp.Path() / "victim.txt";
    WriteTextFile(victim, "precious");
    FilePreferenceStore store((temp.Path() / "saves").string());
    fs::create_directories(temp.Path() / "saves");
    // Links at the old fixed temporary name and at the file itself.
    fs::create_symlink(victim, temp.Path() / "saves" / "qvrsave_slot00.json.tmp");
    // Here the link sits at the final name, so the write has to replace the link itself with a
    // regular file instead of following it to the victim.
    fs::create_symlink(victim, temp.Path() / "saves" / "qvrsave_slot01.json");
    store.Write("qvrsave_slot00.json", "{\"A\":1}");
    store.Write("qvrsave_slot01.json", "{\"B\":2}");
    EXPECT_EQ(ReadTextFile(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(temp.Path() / "saves" / "qvrsave_slot01.json"));
    EXPECT_EQ(ReadTextFile(temp.Path() / "saves" / "qvrsave_slot01.json"), "{\"B\":2}");
    // symlink_status looks at the name without following it, so even a link with a missing target
    // would count as present.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp.Path() / "saves" / "qvrsave_slot00.json.tmp")));
}

TEST(FilePreferenceStore, AFailedWriteThrowsAndLeavesNoTemporaryBehind) {
    TempFolder temp;
    FilePreferenceStore store(temp.Path().string());
    // A folder in the file's place makes the final rename fail.
    fs::create_directory(temp.Path() / "qvr_preferences.json");
    // The file inside keeps the folder from being replaced or removed as an empty one.
    WriteTextFile(temp.Path() / "qvr_preferences.json" / "inside", "x");
    EXPECT_THROW(store.Write("qvr_preferences.json", "{\"NEW\":1}"), std::system_error);
    // FolderEntries does not tell folders from files, so the one name expected here is the
    // blocking folder. A temporary left by the failed write would be a second entry.
    EXPECT_EQ(FolderEntries(temp.Path()), std::vector<std::string>{"qvr_preferences.json"});
}

TEST(FilePreferenceStore, WriteRejectsNamesThatLeaveTheFolder) {
    TempFolder temp;
    FilePreferenceStore store((temp.Path() / "saves").string());
    // The names cover a climb out of the folder, a subfolder, the parent, the folder itself and no
    // name at all. Each is streamed into the assertion so that a failure shows which one got
    // through.
    for (const char* name : {"../escape.json", "sub/file.json", "..", ".", ""})
        EXPECT_THROW(store.Write(name, "{}"), std::invalid_argument) << name;
    // Seen from "saves", "../escape.json" lands directly in the temporary folder, so that is where
    // a stray file would appear.
    EXPECT_FALSE(fs::exists(temp.Path() / "escape.json"));
}

TEST(FilePreferenceStore, EnumerateListsMatchingFilesOfTheFolderOnly) {
    TempFolder temp;
    for (const char* name :
         {"qvrsave_slot00.json", "QVRSAVE_SLOT7.JSON", "qvrsave_slot.json", "qvrsave_slot1a.json",
          "qvrsave_slot03.json.tmp", "other.json", "qvr_preferences.json", "xqvrsave_slot01.json"})
        WriteTextFile(temp.Path() / name, "{}");
    fs::create_directory(temp.Path() / "qvrsave_slot05.json");         // a folder, not a file
    WriteTextFile(temp.Path() / "sub" / "qvrsave_slot06.json", "{}");  // in a subfolder
    // A name matches when it starts with the slot prefix and ends in .json, whatever the letter
    // case. What lies between is not checked: nothing at all and "1a" both pass, while a leading
    // "x" or a trailing ".tmp" does not.
    std::vector<std::string> names = FilePreferenceStore(temp.Path().string()).EnumerateBoxSlots();
    std::sort(names.begin(), names.end());
    // The sort compares character codes: capitals come before small letters, and "." before "0",
    // which puts "qvrsave_slot.json" ahead of "qvrsave_slot00.json".
    EXPECT_EQ(names, (std::vector<std::string>{"QVRSAVE_SLOT7.JSON", "qvrsave_slot.json",
                                               "qvrsave_slot00.json", "qvrsave_slot1a.json"}));
}

TEST(FilePreferenceStore, EnumerateOfAMissingFolderIsEmpty) {
    TempFolder temp;
    EXPECT_TRUE(FilePreferenceStore((temp.Path() / "missing").string()).EnumerateBoxSlots().empty());
}
