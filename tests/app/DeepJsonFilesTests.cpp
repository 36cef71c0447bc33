// Every JSON file the game reads from outside, nested 100,000 levels deep where a value may stand: each
// reader refuses it with a message naming the file instead of recursing until the stack runs out, and
// a damaged settings or slot file is set aside like any other damaged one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/HeadlessAssetPlatform.h"
#include "content/LocalizationManager.h"
#include "content/PackConfig.h"
#include "content/TexturePackerAtlasParser.h"
#include "core/JsonNesting.h"
#include "presentation/MimboSkinRegistry.h"
#include "save/PreferencesFixture.h"
#include "support/CapturingLog.h"
#include "support/TempContentFolder.h"

using namespace corvx;
using corvx::testing::CapturingLogFactory;
using corvx::testing::ScopedLogCapture;
using corvx::testing::TempContentFolder;

namespace {

// Feeds one oversized but balanced JSON value to eight readers and checks how each one refuses it.
// A table pairs a reader's name with a function that writes the input, clears cached state where
// needed, runs the reader and checks the outcome. Readers that recover are judged by their log
// entry and fallback result, the others by the exception they throw. The value has matching
// brackets, so its depth is the only thing wrong with it.
const std::string kDeep = std::string(100000, '[') + std::string(100000, ']');

bool Logged(const CapturingLogFactory& log, const std::string& text, const std::string& eventName) {
    // Event name and text must match in the same entry; the text may stand in either the message
    // or the exception, since readers may report the refusal in either place.
    for (const auto& entry : log.Entries())
        if (entry.eventName == eventName && (entry.message.find(text) != std::string::npos ||
                                             entry.exception.find(text) != std::string::npos))
            return true;
    return false;
}

std::string TooDeep(const std::string& file) {
    // Built from the reader's own limit, so changing MaxDepth does not break the expectations,
    // while changing the wording does.
    return file + " nests arrays or objects deeper than " + std::to_string(JsonNesting::MaxDepth) + " levels";
}

class DeepJsonFiles : public corvx::testing::PreferencesTest {
protected:
    // These classes keep static state that would outlive the temporary folders and reach later
    // tests, so it is cleared before the base fixture tears down.
    void TearDown() override {
        LocalizationManager::ClearCache();
        PackConfig::Reset();
        MimboSkinRegistry::Reset();
        PreferencesTest::TearDown();
    }
};

TEST_F(DeepJsonFiles, AreRefusedByEveryReaderNamingTheFile) {
    // Left without its closing brace on purpose: the cases either close it or first append another
    // property.
    const std::string playable =
        R"({"levelCount": 3, "boxBackground": "bgr_01_p1", "boxCover": "bgr_01_cover")";
    // The functions capture by reference, which is sound because the table is run before this test
    // body returns.
    const struct {
        const char* reader;
        std::function<void()> run;
    } cases[] = {
        {"settings",
         [&] {
             // The deep value follows a valid entry, so the reader meets it partway through an
             // otherwise normal object.
             Write("qvr_preferences.json", R"({"SOUND_ON":true,"PREFS_X":)" + kDeep + "}");
             // Capturing starts after the file is written, so only entries from the load under
             // test are searched.
             ScopedLogCapture log;
             Preferences::LoadPreferences();
             EXPECT_TRUE(Logged(*log, TooDeep("qvr_preferences.json"), "GlobalLoadFailed"));
             // Both checks are needed: the damaged file must exist under its new name and be gone
             // from the old one.
             EXPECT_TRUE(Exists("qvr_preferences.json.corrupt"));
             EXPECT_FALSE(Exists("qvr_preferences.json"));
         }},
        {"save slot",
         [&] {
             Write("qvrsave_slot00.json", R"({"STARS_0_0":3,"SCORE_0_0":)" + kDeep + "}");
             ScopedLogCapture log;
             Preferences::LoadPreferences();
             EXPECT_TRUE(Logged(*log, TooDeep("qvrsave_slot00.json"), "SlotLoadFailed"));
             EXPECT_TRUE(Exists("qvrsave_slot00.json.corrupt"));
         }},
        {"pack list",
         [&] {
             TempContentFolder content;
             // The extra property sits in the pack list itself, so the list is refused before
             // a.json, which this case never writes, could matter.
             content.Write("packlist.json", R"([{"boxDataName": "a.json", "x": )" + kDeep + "}]");
             content.Write("qvroriginal_packs.json", R"({"packs": [)" + playable + "}]}");
             // Clears any configuration loaded earlier, so the next access reads from this case's
             // folder.
             PackConfig::Reset();
             ScopedLogCapture log;
             EXPECT_EQ(PackConfig::Packs().size(), 1u);  // the default pack file stands in
             EXPECT_TRUE(Logged(*log, TooDeep("packlist.json"), "LoadFailed"));
         }},
        {"pack file",
         [&] {
             TempContentFolder content;
             content.Write("packlist.json", R"([{"boxDataName": "a.json"}])");
             content.Write("a.json", R"({"packs": [)" + playable + R"(, "boxHoleBgColor": )" + kDeep + "}]}");
             PackConfig::Reset();
             ScopedLogCapture log;
             // Here the list is valid and the pack file it names is the damaged one; that ends in
             // an exception, not in a fallback to the default pack file.
             EXPECT_THROW(PackConfig::PackCount(), InvalidDataError);
             EXPECT_TRUE(Logged(*log, TooDeep("a.json"), "LoadFailed"));
         }},
        {"atlas",
         [&] {
             try {
                 // The parser receives text and no path, so its message carries a fixed
                 // description in place of a file name.
                 TexturePackerAtlasParser::Parse(R"({"frames": )" + kDeep + "}");
                 // Reached only if parsing returns normally; without it, a reader that accepted
                 // the input would pass unnoticed.
                 ADD_FAILURE() << "no refusal";
             } catch (const JsonTooDeepError& error) {
                 EXPECT_EQ(std::string(error.what()), TooDeep("TexturePacker atlas"));
             }
         }},
        {"locale",
         [&] {
             TempContentFolder content;
             content.Write("locales/en.json", R"({"PLAY": "Play", "DEEP": )" + kDeep + "}");
             LocalizationManager::ClearCache();
             ScopedLogCapture log;
             // The refusal does not escape to the caller: the language simply comes back with no
             // strings.
             EXPECT_TRUE(LocalizationManager::LoadLanguageFile("en").empty());
             EXPECT_TRUE(Logged(*log, TooDeep("The localization file"), "LoadFailed"));
         }},
        {"image sizes",
         [&] {
             TempContentFolder content;
             content.Write("images/image_dimensions.json", R"({"images": {"hud_ui": )" + kDeep + "}}");
             HeadlessAssetPlatform platform(content.Root().string());
             try {
                 // Asking for one image's size is what makes the platform read the file, so the
                 // exception is expected here and not from the constructor.
                 platform.ImageDimensions("hud_ui");
                 ADD_FAILURE() << "no refusal";
             } catch (const JsonTooDeepError& error) {
                 EXPECT_EQ(std::string(error.what()), TooDeep("image_dimensions.json"));
             }
         }},
        {"skin manifest",
         [&] {
             TempContentFolder content;
             content.Write("images/animations/mimbo_skins.json",
                           R"([{"id": "MIMBO_A", "animationXml": "a.xml", "timelines": )" + kDeep + "}]");
             MimboSkinRegistry::Reset();
             ScopedLogCapture log;
             // A refused manifest leaves no skins at all, not even the entry whose id and
             // animation come before the deep value.
             EXPECT_TRUE(MimboSkinRegistry::Skins().empty());
             EXPECT_TRUE(Logged(*log, TooDeep("mimbo_skins.json"), "ManifestUnavailable"));
         }},
    };
    for (const auto& c : cases) {
        // Adds the reader's name to any failure, since all cases run inside a single test. The
        // EXPECT checks do not stop the loop, so one failing reader does not hide the others.
        SCOPED_TRACE(c.reader);
        c.run();
    }
}

}  // namespace
