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

TEST(FilePreferenceStore, WriteCreatesTheFolderAndReplacesTheFileWithoutLeavingATemporary) {
    TempFolder temp;
    FilePreferenceStore store((temp.Path() / "a" / "b").string());
    store.Write("qvr_preferences.json", "{\"A\":1}");
    store.Write("qvr_preferences.json", "{\"B\":2}");
    EXPECT_EQ(ReadTextFile(temp.Path() / "a" / "b" / "qvr_preferences.json"), "{\"B\":2}");
    EXPECT_FALSE(
        fs::exists(temp.Path() / "a" / "b" / FilePreferenceStore::TemporaryName("qvr_preferences.json")));
}

TEST(FilePreferenceStore, AStrayTemporaryFromAnInterruptedWriteIsOverwrittenAndGone) {
    TempFolder temp;
    FilePreferenceStore store(temp.Path().string());
    WriteTextFile(temp.Path() / "qvrsave_slot00.json", "{\"STARS_0_0\":3}");
    WriteTextFile(temp.Path() / FilePreferenceStore::TemporaryName("qvrsave_slot00.json"), "{\"STARS_0_0\":");
    store.Write("qvrsave_slot00.json", "{\"STARS_0_0\":2}");
    EXPECT_EQ(ReadTextFile(temp.Path() / "qvrsave_slot00.json"), "{\"STARS_0_0\":2}");
    EXPECT_FALSE(fs::exists(temp.Path() / FilePreferenceStore::TemporaryName("qvrsave_slot00.json")));
}

TEST(FilePreferenceStore, AFailedWriteThrowsAndLeavesTheOldFileWhole) {
    TempFolder temp;
    FilePreferenceStore store(temp.Path().string());
    WriteTextFile(temp.Path() / "qvr_preferences.json", "{\"OLD\":1}");
    // The temporary name taken by a folder makes the write fail before anything is replaced.
    fs::create_directory(temp.Path() / FilePreferenceStore::TemporaryName("qvr_preferences.json"));
    EXPECT_THROW(store.Write("qvr_preferences.json", "{\"NEW\":1}"), std::system_error);
    EXPECT_EQ(ReadTextFile(temp.Path() / "qvr_preferences.json"), "{\"OLD\":1}");
}

TEST(FilePreferenceStore, WriteRejectsNamesThatLeaveTheFolder) {
    TempFolder temp;
    FilePreferenceStore store((temp.Path() / "saves").string());
    for (const char* name : {"../escape.json", "sub/file.json", "..", ".", ""})
        EXPECT_THROW(store.Write(name, "{}"), std::invalid_argument) << name;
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
    std::vector<std::string> names = FilePreferenceStore(temp.Path().string()).EnumerateBoxSlots();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"QVRSAVE_SLOT7.JSON", "qvrsave_slot.json",
                                               "qvrsave_slot00.json", "qvrsave_slot1a.json"}));
}

TEST(FilePreferenceStore, EnumerateOfAMissingFolderIsEmpty) {
    TempFolder temp;
    EXPECT_TRUE(FilePreferenceStore((temp.Path() / "missing").string()).EnumerateBoxSlots().empty());
}
