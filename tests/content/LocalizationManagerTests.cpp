// Localization tables: file format, fallbacks, failures and their log entries, and the cache.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "content/LocalizationManager.h"
#include "core/LanguageHelper.h"
#include "support/CapturingLog.h"
#include "support/TempContentFolder.h"

using namespace corvx;
using corvx::testing::ScopedLogCapture;
using corvx::testing::TempContentFolder;

namespace {

// Gives each test a small English and Russian table in a temporary content folder. The manager's
// cache is static, so the fixture clears it on both sides of a test; otherwise tables read from
// one test's folder would answer in the next.
class LocalizationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        LocalizationManager::ClearCache();
        content_.Write("locales/en.json",
                       R"({"PLAY": "Play", "OPTIONS": "Options", "ONLY_EN": "English only"})");
        // Russian holds PLAY alone, so OPTIONS and ONLY_EN can be answered only through the
        // fallback to English.
        content_.Write("locales/ru.json", R"({"PLAY": "Играть"})");
    }
    // The cache and the current language outlive the fixture, so both are put back here. The
    // temporary folder still exists at this point, as members are destroyed after TearDown.
    void TearDown() override {
        LocalizationManager::ClearCache();
        LanguageHelper::CurrentLanguage = Language::LANGEN;
    }

    TempContentFolder content_;
};

// Parses into a fresh table without files or cache. ReadTable fills the table it is handed, and
// its exceptions pass through to the caller.
LocalizationManager::Table Read(std::string_view bytes) {
    LocalizationManager::Table table;
    LocalizationManager::ReadTable(bytes, table);
    return table;
}

// A lookup tries the language's table, then English, and finally returns the key itself, so a
// missing text shows up as its key. Keys are matched exactly: "play" does not find PLAY. The empty
// key follows the same path and returns "".
TEST_F(LocalizationManagerTest, LooksUpTheLanguageThenEnglishThenTheKey) {
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "ru"), "Играть");
    EXPECT_EQ(LocalizationManager::GetString("ONLY_EN", "ru"), "English only");
    EXPECT_EQ(LocalizationManager::GetString("MISSING", "ru"), "MISSING");
    EXPECT_EQ(LocalizationManager::GetString("MISSING", "en"), "MISSING");
    EXPECT_EQ(LocalizationManager::GetString("play", "en"), "play");
    EXPECT_EQ(LocalizationManager::GetString("", "en"), "");
    // A code is matched exactly: "RU" has no file and falls back to English.
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "RU"), "Play");
}

// Groups are flattened by one level: INNER loses its group name and stands beside TOP, while DEEP,
// two levels down, is left out. Values that are neither a text nor a group are skipped without an
// error.
TEST(LocalizationTable, EntriesGroupsAndIgnoredValues) {
    const auto table = Read(R"({
        "TOP": "top",
        "group": {"INNER": "inner", "deeper": {"DEEP": "deep"}, "number": 5, "list": ["x"]},
        "list": ["a", {"IN_ARRAY": "no"}],
        "number": 1, "flag": true, "nothing": null,
        "escaped": "line\nbreak \u00e9"
    })");
    const LocalizationManager::Table expected{
        {"TOP", "top"}, {"INNER", "inner"}, {"escaped", "line\nbreak \xC3\xA9"}};
    EXPECT_EQ(table, expected);
}

// Top-level keys and group entries write into one table in the order of the file, so reading all
// the plain keys first and the groups afterwards would be wrong. In the fourth row A becomes 1,
// then 2 from the group, then 3. In the last row the closing number is ignored, and ignoring it
// does not erase the 2 set before.
TEST(LocalizationTable, LaterEntriesWinInDocumentOrder) {
    const struct {
        const char* json;
        const char* value;
    } cases[] = {
        {R"({"A": "1", "A": "2"})", "2"},
        {R"({"A": "1", "g": {"A": "2"}})", "2"},
        {R"({"g": {"A": "2"}, "A": "3"})", "3"},
        {R"({"A": "1", "g": {"A": "2"}, "A": "3"})", "3"},
        {R"({"g": {"A": "2"}, "h": {"A": "4"}})", "4"},
        {R"({"A": "1", "g": {"A": "2"}, "A": 5})", "2"},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.json).at("A"), c.value) << c.json;
}

// Comments, trailing commas, text after the root, an unclosed object and a root that is no object
// are all refused.
TEST(LocalizationTable, StrictJsonAndAnObjectRoot) {
    const char* rejected[] = {
        "// comment\n{\"A\": \"1\"}", "{\"A\": \"1\",}", "[\"A\"]", "\"text\"", "42",
        "{\"A\": \"1\"} x",           "{\"A\": \"1\"",   " ",
    };
    for (const char* json : rejected) {
        LocalizationManager::Table table;
        EXPECT_THROW(LocalizationManager::ReadTable(json, table), std::runtime_error) << json;
        // Some of these inputs contain a complete entry before the error, such as {"A": "1"} x.
        // The table must still be empty: a failed read leaves no half-filled table behind.
        EXPECT_TRUE(table.empty()) << json;
    }
    // No bytes, or a mark with nothing after it, counts as an empty table. A single space does
    // not, and is among the refused inputs above.
    EXPECT_TRUE(Read("").empty());
    EXPECT_TRUE(Read("\xEF\xBB\xBF").empty());
}

// The UTF-8 and both UTF-16 forms must give the same UTF-8 value. The s suffix keeps the zero
// bytes of the UTF-16 literals.
TEST(LocalizationTable, ByteOrderMarksSelectTheEncoding) {
    using namespace std::string_literals;
    EXPECT_EQ(Read("\xEF\xBB\xBF{\"A\": \"\xC3\xA9\"}").at("A"), "\xC3\xA9");
    EXPECT_EQ(Read("\xFF\xFE{\0\"\0A\0\"\0:\0\"\0\xE9\0\"\0}\0"s).at("A"), "\xC3\xA9");
    EXPECT_EQ(Read("\xFE\xFF\0{\0\"\0A\0\"\0:\0\"\0\xE9\0\"\0}"s).at("A"), "\xC3\xA9");
}

// One file has a comment in it and the other an array as its root. Either way the lookups still
// answer in English, and the warning appears once although several lookups follow.
TEST_F(LocalizationManagerTest, MalformedFileWarnsOnceAndFallsBackToEnglish) {
    const struct {
        const char* code;
        const char* json;
    } cases[] = {{"de", "{\"PLAY\": \"Spielen\" /* comment */}"}, {"fr", "[{\"PLAY\": \"Jouer\"}]"}};
    // The rows use different language codes because the empty table of a failed load stays in the
    // cache; a second row under the same code would not be read.
    for (const auto& c : cases) {
        content_.Write(std::string("locales/") + c.code + ".json", c.json);
        ScopedLogCapture capture;
        EXPECT_EQ(LocalizationManager::GetString("PLAY", c.code), "Play");
        EXPECT_EQ(LocalizationManager::GetString("OPTIONS", c.code), "Options");
        const auto entries = capture->Entries();
        // The two lookups above touch the broken table twice and also load English, so a single
        // entry shows that the failure is remembered and that English loads silently.
        ASSERT_EQ(entries.size(), 1u) << c.code;
        EXPECT_EQ(entries[0].category, "Localization");
        EXPECT_EQ(entries[0].level, LogLevel::Warning);
        EXPECT_EQ(entries[0].eventName, "LoadFailed");
        // rfind with position 0 can match only at the start, which makes this a prefix test. What
        // follows the prefix is left open, so the parser's own wording may change.
        EXPECT_EQ(entries[0].message.rfind(
                      std::string("Failed to load localization strings for '") + c.code + "': ", 0),
                  0u)
            << entries[0].message;
        // Unlike the note for a missing file, this warning carries no separate exception text.
        EXPECT_TRUE(entries[0].exception.empty());
        EXPECT_TRUE(LocalizationManager::GetLanguageStrings(c.code)->empty());
    }
}

// A language without a file is an expected state and is therefore noted at Debug level, where a
// malformed file is a Warning.
TEST_F(LocalizationManagerTest, MissingFileIsADebugNoteAndAnEmptyTable) {
    ScopedLogCapture capture;
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "ja"), "Play");
    const auto entries = capture->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, "Localization");
    EXPECT_EQ(entries[0].level, LogLevel::Debug);
    EXPECT_EQ(entries[0].eventName, "StringsUnavailable");
    EXPECT_EQ(entries[0].message, "No localization file 'locales/ja.json'");
    EXPECT_FALSE(entries[0].exception.empty());
    // The empty table is cached: no second attempt, no second note.
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "ja"), "Play");
    EXPECT_EQ(capture->Entries().size(), 1u);
}

// A file of zero bytes is neither missing nor malformed, so it leaves no entry of either kind.
TEST_F(LocalizationManagerTest, EmptyFileGivesAnEmptyTableWithoutWarning) {
    content_.Write("locales/it.json", "");
    ScopedLogCapture capture;
    EXPECT_TRUE(LocalizationManager::GetLanguageStrings("it")->empty());
    EXPECT_TRUE(capture->Entries().empty());
}

// The code becomes part of the path "locales/../../secret.json", which climbs from the content
// folder to the file written here. That file really exists, so "leaked" would be the answer if the
// path were followed. The refusal is logged in the same way as a missing file.
TEST_F(LocalizationManagerTest, LanguageCodesCannotReachFilesOutsideTheContentFolder) {
    TempContentFolder::WriteFile(content_.Outside() / "secret.json", R"({"PLAY": "leaked"})");
    ScopedLogCapture capture;
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "../../secret"), "Play");
    EXPECT_TRUE(capture->Contains("No localization file", "StringsUnavailable"));
}

// The absence of a file is cached too: Spanish stays English after es.json appears, just as
// Russian keeps its old text after ru.json changes. ClearCache makes the next lookup read both
// files again.
TEST_F(LocalizationManagerTest, CacheKeepsTablesUntilCleared) {
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "ru"), "Играть");
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "es"), "Play");
    content_.Write("locales/ru.json", R"({"PLAY": "changed"})");
    content_.Write("locales/es.json", R"({"PLAY": "Jugar"})");
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "ru"), "Играть");
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "es"), "Play");
    LocalizationManager::ClearCache();
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "ru"), "changed");
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "es"), "Jugar");
}

TEST_F(LocalizationManagerTest, EnsureLoadedReadsEnglishAndTheCurrentLanguage) {
    LanguageHelper::CurrentLanguage = Language::LANGRU;
    LocalizationManager::EnsureLoaded();
    // With the files gone, the answers below can come only from memory. OPTIONS exists in English
    // alone, so it shows that EnsureLoaded read that table as well as the current language's.
    std::filesystem::remove_all(content_.Root() / "locales");
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "ru"), "Играть");
    EXPECT_EQ(LocalizationManager::GetString("OPTIONS", "ru"), "Options");
}

// A clear may fall between or during lookups, which then have to load again, but it must not make
// them return the key or the wrong language. PLAY exercises the language's own table and ONLY_EN
// the fallback.
TEST_F(LocalizationManagerTest, ConcurrentLookupsAndClearsAgree) {
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&wrong, t] {
            for (int i = 0; i < 200; ++i) {
                // Thread 0 clears at i = 0, 20, up to 180, ten times in all, while it and the
                // other seven threads keep looking up.
                if (t == 0 && i % 20 == 0) LocalizationManager::ClearCache();
                if (LocalizationManager::GetString("PLAY", "ru") != "Играть") ++wrong;
                if (LocalizationManager::GetString("ONLY_EN", "ru") != "English only") ++wrong;
            }
        });
    }
    // The threads hold a reference to the counter, so they must end before it is read and goes out
    // of scope. Destroying a std::thread that was not joined would also end the process.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
