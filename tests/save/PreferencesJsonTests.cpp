// The file format of the preference tables: slot file names, the JSON writer and reader, value kinds.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "save/Preferences.h"

using namespace corvx;

// Pins down the text form of the preference tables by calling static functions of Preferences,
// without touching a file. Slot numbers go to file names and back, keys are told apart by prefix,
// and tables pass through the JSON writer and reader. The reader is tried first on single values,
// then on whole documents, and the last test feeds the writer's output to the reader and expects
// the same table. There is no fixture: each test builds its own tables, so none depends on the
// order they run in.
TEST(PreferencesJson, SlotFileNamesHaveAtLeastTwoDigits) {
    EXPECT_EQ(Preferences::GetBoxSaveFileName(0), "qvrsave_slot00.json");
    EXPECT_EQ(Preferences::GetBoxSaveFileName(7), "qvrsave_slot07.json");
    EXPECT_EQ(Preferences::GetBoxSaveFileName(123), "qvrsave_slot123.json");
}

// The parser takes more spellings than the writer produces: letter case and the number of leading
// zeros do not matter. What follows the prefix must be ASCII digits only, and the number must fit
// an int32_t, so 2147483647 is read and 2147483648 is refused.
TEST(PreferencesJson, SlotNumbersAreReadOnlyFromWellFormedNames) {
    struct Case {
        const char* name;
        std::optional<int32_t> slot;
    };
    const Case cases[] = {
        {"qvrsave_slot00.json", 0},
        {"qvrsave_slot7.json", 7},
        {"QVRSAVE_SLOT7.JSON", 7},
        {"QvrSave_Slot12.Json", 12},
        {"qvrsave_slot0000000000000000001.json", 1},
        {"qvrsave_slot2147483647.json", 2147483647},
        {"qvrsave_slot2147483648.json", std::nullopt},
        {"qvrsave_slot99999999999999999999999.json", std::nullopt},
        {"qvrsave_slot.json", std::nullopt},
        {"qvrsave_slot-1.json", std::nullopt},
        {"qvrsave_slot+1.json", std::nullopt},
        {"qvrsave_slot1a.json", std::nullopt},
        {"qvrsave_slot 1.json", std::nullopt},
        {"qvrsave_slot\xd9\xa3.json", std::nullopt},  // ARABIC-INDIC DIGIT THREE
        {"qvrsave_slot01.json.tmp", std::nullopt},
        {"qvrsave_slot01.jso", std::nullopt},
        {"xqvrsave_slot01.json", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        // No case expects -99, so a parse that returns true without storing a slot is caught.
        int32_t slot = -99;
        const bool parsed = Preferences::TryParseBoxSlotFromFileName(c.name, slot);
        EXPECT_EQ(parsed, c.slot.has_value()) << c.name;
        if (c.slot) {
            EXPECT_EQ(slot, *c.slot) << c.name;
        }
    }
}

// The underscore belongs to the prefix: "STARS_" alone is game data, "STARS" is not. Letter case
// counts here, unlike in slot file names.
TEST(PreferencesJson, GameDataKeysAreRecognisedByTheirExactPrefix) {
    for (const char* key : {"STARS_2_14", "SCORE_0_0", "UNLOCKED_1_1", "UNLOCKED_STATE_1_1", "STARS_"})
        EXPECT_TRUE(Preferences::IsGameDataKey(key)) << key;
    for (const char* key : {"stars_2_14", "PREFS_EXIST", "STARS", "XSTARS_1_1", "SOUND_ON", ""})
        EXPECT_FALSE(Preferences::IsGameDataKey(key)) << key;
}

TEST(PreferencesJson, WriterOrdersKeysByUtf16UnitsWithoutWhitespace) {
    PreferenceTable table{{"SOUND_ON", true}, {"PREFS_EXIST", true}, {"MUSIC_ON", false}, {"a", 1}, {"B", 2}};
    // Capitals come before small letters because code units are compared, not the alphabet: "B" is
    // 0x42 and "a" is 0x61.
    EXPECT_EQ(Preferences::SerializeToJson(table),
              "{\"B\":2,\"MUSIC_ON\":false,\"PREFS_EXIST\":true,\"SOUND_ON\":true,\"a\":1}");
    // U+1F600 is written as a surrogate pair starting D83D, which sorts before U+E000 and U+FF21,
    // although its UTF-8 bytes sort after theirs.
    PreferenceTable wide{{"\xef\xbc\xa1", 1}, {"\xee\x80\x80", 2}, {"\xf0\x9f\x98\x80", 3}, {"\xc3\xa9", 4}};
    // The first units are 00E9, D83D, E000 and FF21, so the values must come out as 4, 3, 2, 1.
    EXPECT_EQ(Preferences::SerializeToJson(wide),
              "{\"\\u00e9\":4,\"\\ud83d\\ude00\":3,\"\\ue000\":2,\"\\uff21\":1}");
    EXPECT_EQ(Preferences::SerializeToJson({}), "{}");
}

TEST(PreferencesJson, WriterEscapesEverythingOutsidePrintableAscii) {
    PreferenceTable table{{"T", std::string("a\"b\\c\n\t\x01\x7f\xc3\xa9/")}};
    EXPECT_EQ(Preferences::SerializeToJson(table), "{\"T\":\"a\\\"b\\\\c\\n\\t\\u0001\\u007f\\u00e9/\"}");
}

TEST(PreferencesJson, WriterSurvivesTextThatIsNotUtf8) {
    // Byte 0xff cannot occur in UTF-8. It must turn into U+FFFD instead of making the writer
    // throw, or one bad string would keep the whole table from being saved.
    PreferenceTable table{{"PREFS_LOCALE", std::string("e\xff")}};
    const std::string text = Preferences::SerializeToJson(table);
    EXPECT_EQ(text, "{\"PREFS_LOCALE\":\"e\\ufffd\"}");
}

// The kind depends on the key as well as the number. Under UNLOCKED_ an integer becomes a bool
// that is true when positive, so -4 gives false. SOUND_ON converts only 0 and 1 and keeps 2 as a
// number. Other whole numbers take int32_t if they fit, then int64_t, and are refused beyond that.
TEST(PreferencesJson, ReaderDecidesValueKindsAndConversions) {
    struct Case {
        const char* key;
        const char* json;
        std::optional<PreferenceValue> value;
        bool converted;
    };
    const Case cases[] = {
        {"PREFS_LOCALE", "\"fr\"", PreferenceValue(std::string("fr")), false},
        {"SOUND_ON", "true", PreferenceValue(true), false},
        {"SOUND_ON", "0", PreferenceValue(false), true},
        {"SOUND_ON", "1", PreferenceValue(true), true},
        {"SOUND_ON", "2", PreferenceValue(int32_t{2}), false},
        {"UNLOCKED_3_5", "1", PreferenceValue(true), true},
        {"UNLOCKED_3_5", "0", PreferenceValue(false), true},
        {"UNLOCKED_3_5", "-4", PreferenceValue(false), true},
        {"UNLOCKED_3_5", "9000000000", PreferenceValue(true), true},
        {"unlocked_3_5", "1", PreferenceValue(int32_t{1}), false},
        {"STARS_0_0", "3", PreferenceValue(int32_t{3}), false},
        {"PREFS_X", "-2147483648", PreferenceValue(int32_t{-2147483647 - 1}), false},
        {"PREFS_X", "2147483648", PreferenceValue(int64_t{2147483648}), false},
        {"PREFS_X", "9223372036854775807", PreferenceValue(std::numeric_limits<int64_t>::max()), false},
        {"PREFS_X", "9223372036854775808", std::nullopt, false},
        {"PREFS_X", "1.5", std::nullopt, false},
        // Whole numbers in another form are read, and the file is rewritten in the plain one.
        {"PREFS_X", "1.0", PreferenceValue(int32_t{1}), true},
        {"PREFS_X", "1e2", PreferenceValue(int32_t{100}), true},
        {"SOUND_ON", "1.0", PreferenceValue(true), true},
        {"PREFS_X", "1e30", std::nullopt, false},
        {"PREFS_X", "null", std::nullopt, false},
        {"PREFS_X", "[1]", std::nullopt, false},
        {"PREFS_X", "{\"a\":1}", std::nullopt, false},
    };
    for (const Case& c : cases) {
        PreferenceValue value;
        // Starts as true so that a reader which forgets to clear it fails the cases that expect
        // false.
        bool converted = true;
        const bool got =
            Preferences::TryReadJsonValue(c.key, nlohmann::json::parse(c.json), value, converted);
        EXPECT_EQ(got, c.value.has_value()) << c.key << " " << c.json;
        // After a refused value neither output is checked, so callers should not use them.
        if (got && c.value) {
            EXPECT_EQ(value, *c.value) << c.key << " " << c.json;
            EXPECT_EQ(converted, c.converted) << c.key << " " << c.json;
        }
    }
}

TEST(PreferencesJson, ReaderRoutesGameDataToTheSlotTable) {
    PreferenceTable global, slot;
    // The 1 under UNLOCKED_0_1 becomes true, which is enough to report a conversion. Of the two
    // PREFS_X entries the later one wins.
    const bool converted = Preferences::DeserializeFromJsonRouted(
        "{\"SOUND_ON\":true,\"STARS_0_1\":2,\"UNLOCKED_0_1\":1,\"PREFS_X\":1,\"PREFS_X\":7}", global, slot);
    EXPECT_TRUE(converted);
    EXPECT_EQ(global, (PreferenceTable{{"SOUND_ON", true}, {"PREFS_X", 7}}));
    EXPECT_EQ(slot, (PreferenceTable{{"STARS_0_1", 2}, {"UNLOCKED_0_1", true}}));
}

TEST(PreferencesJson, ReaderStoresNothingFromBadOrNonObjectDocuments) {
    // Several of these texts hold a valid "A":1 before the fault, so a reader that stored entries
    // while parsing would leave it behind. Trailing commas and comments count as faults, and so
    // does 1e400, which is too large for a double.
    for (const char* text : {"{\"A\":1,\"B\":}", "{\"A\":1,}", "{\"A\":1} // note", "", "{\"A\":\"\xff\"}",
                             "{\"A\":\"\\ud800\"}", "{\"A\":1e400}"}) {
        PreferenceTable global, slot;
        EXPECT_THROW(Preferences::DeserializeFromJsonRouted(text, global, slot), nlohmann::json::exception)
            << text;
        EXPECT_TRUE(global.empty()) << text;
    }
    // Valid JSON of another shape does not throw. The result is false, the same as for an object
    // that needed no conversion, so the return value alone cannot tell the two apart.
    for (const char* text : {"[1,2]", "3", "\"text\"", "null"}) {
        PreferenceTable global, slot;
        EXPECT_FALSE(Preferences::DeserializeFromJsonRouted(text, global, slot)) << text;
        EXPECT_TRUE(global.empty() && slot.empty()) << text;
    }
}

TEST(PreferencesJson, EveryValueKindSurvivesAWriteAndARead) {
    // Each number is given in the kind the reader would pick. A small number stored as int64_t
    // would be read back as int32_t.
    const PreferenceTable table{
        {"PREFS_INT", int32_t{-17}},
        {"PREFS_INT_MAX", std::numeric_limits<int32_t>::max()},
        {"PREFS_LONG", int64_t{-5000000000}},
        {"PREFS_LONG_MAX", std::numeric_limits<int64_t>::max()},
        {"SOUND_ON", false},
        {"PREFS_FLAG", true},
        {"PREFS_TEXT", std::string("quote\" slash\\ tab\t \xc3\xa9 \xf0\x9f\x98\x80 \xe4\xb8\xad")},
        {"PREFS_EMPTY", std::string()},
        {"\xc3\xa9_KEY", int32_t{1}},
    };
    PreferenceTable global, slot;
    // The writer's own output must not count as converted, because a conversion makes a load
    // rewrite the file.
    EXPECT_FALSE(Preferences::DeserializeFromJsonRouted(Preferences::SerializeToJson(table), global, slot));
    EXPECT_EQ(global, table);
    EXPECT_TRUE(slot.empty());
}
