// The resource name registry: table shape, the identifier rule, the name tests and font configuration.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "content/Resources.h"
#include "core/ParsingHelpers.h"

using namespace corvx;

namespace {

// The identifier a name gets by rule: '_' removed; the first character, letters after '_' and letters
// right after a digit upper-cased; a leading folder left out.
std::string PascalCase(std::string_view name) {
    // The cut is made at the last slash, so "candies/obj_candy_01_new" is read as
    // "obj_candy_01_new"; a name without a slash is left whole.
    if (auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    std::string identifier;
    bool upper = true;
    char previous = '\0';
    for (char c : name) {
        // An underscore adds nothing itself and only arms the flag for the next character, so
        // several in a row act like one.
        if (c == '_') {
            upper = true;
        } else {
            // A digit after '_' uses up the flag, so the letter behind the digits needs this
            // second condition. In "voice_star_00a" the flag is spent on the first '0', and the
            // 'a' is upper-cased because the character before it is '0', giving "VoiceStar00A".
            const bool afterDigit = previous >= '0' && previous <= '9';
            identifier += (upper || afterDigit) ? ParsingHelpers::ToUpperAscii(c) : c;
            upper = false;
        }
        // This keeps the raw character, underscores included, so a digit counts only when it
        // stands directly before the current letter.
        previous = c;
    }
    return identifier;
}

// A name that occurs twice in a table goes into the set once, so a set smaller than expected shows
// a duplicate. The set holds views, not copies: the text behind the rows must outlive it.
std::set<std::string_view> Names(std::span<const ResourceRow> rows) {
    std::set<std::string_view> names;
    for (const auto& row : rows) names.insert(row.Name);
    return names;
}

}  // namespace

// Pins PascalCase against identifiers written out by hand, because the next test uses that
// function to work out what the tables should contain. If both fail, start here.
TEST(Resources, IdentifierRuleOnATableOfNames) {
    const struct {
        const char* name;
        const char* identifier;
    } cases[] = {
        {"hud_ui", "HudUi"},
        {"bgr_01_cover", "Bgr01Cover"},
        {"voice_star_00a", "VoiceStar00A"},
        {"CorvantaLogo", "CorvantaLogo"},
        {"candies/obj_candy_01_new", "ObjCandy01New"},
        {"game_music2", "GameMusic2"},
    };
    for (const auto& c : cases) EXPECT_EQ(PascalCase(c.name), c.identifier);
}

TEST(Resources, TablesFollowTheIdentifierRuleExceptWhereFixed) {
    // Images whose identifier departs from the rule, keyed by resource name. By rule
    // "menu_options_packed" would give "MenuOptionsPacked", while the table has "MenuOptions". A
    // new image that breaks the rule needs an entry here.
    const std::map<std::string_view, std::string_view> fixedImages{
        {"brenn_loaderbar", "BrennixLogoLoading"},
        {"menu_options_packed", "MenuOptions"},
        {"menu_pack_ui", "MenuPackUI"},
        {"menu_pack_selection_vtl", "MenuVtlPackSelection"},
        {"menu_lock_vtl", "MenuVtlLock"},
        {"menu_audio_vtl", "MenuVtlAudio"},
        {"menu_loading_vtl_candy", "MenuVtlLoading"},
        {"menu_loading_vtl_scroll", "MenuVtlLoadingScroll"},
        {"menu_pause_top_horiz", "MenuVtlPauseTop"},
        {"char_animations_body_prehistoric", "CharAnimationsPrehistoric"},
        {"christmas_lights", "XmasLights"},
        {"obj_sock_xmas", "ObjSock"},
        {"xmas_hat_logo", "MenuLogoXmasHat"},
        {"obj_robohand", "ObjRoboHand"},
        {"fingertrace_skin", "FingerTraceSkinOptions"},
        {"traces_qvr2", "FingerTraces"},
        {"traces_qvr2_glow", "FingerTraceGlow"},
    };
    for (const auto& row : Resources::Img::Rows) {
        auto fixed = fixedImages.find(row.Name);
        // The two branches meet as string_view, and PascalCase returns a temporary string. The
        // view is valid until the comparison ends, so this expression must not be moved into a
        // string_view variable.
        EXPECT_EQ(row.Identifier, fixed != fixedImages.end() ? fixed->second : PascalCase(row.Name))
            << row.Name;
    }

    // Sounds whose identifier departs from the rule: some lose a zero from their number, the
    // transporter clicks become "Conv01" to "Conv04", and others take a "Vtl" prefix, as "gun"
    // does in "VtlGun".
    const std::map<std::string_view, std::string_view> fixedSounds{
        {"monster_sleep01", "MonsterSleep1"},
        {"monster_sleep02", "MonsterSleep2"},
        {"monster_sleep03", "MonsterSleep3"},
        {"star_light01", "StarLight1"},
        {"star_light02", "StarLight2"},
        {"transporter_click1", "Conv01"},
        {"transporter_click2", "Conv02"},
        {"transporter_click3", "Conv03"},
        {"transporter_click4", "Conv04"},
        {"gun", "VtlGun"},
        {"sucker_drop", "VtlSuckerDrop"},
        {"sucker_land", "VtlSuckerLand"},
        {"rocket_start", "VtlRocketStart"},
        {"rocket_fly", "VtlRocketFlyLooped"},
        {"rocket_in_water", "VtlRocketInWater"},
        {"water_splash", "VtlWaterSplash"},
        {"snail_in", "VtlSnailIn"},
        {"snail_out", "VtlSnailOut"},
        {"hand_catch", "VtlHandCatch"},
        {"hand_drop", "VtlHandDrop"},
        {"hand_rotate", "VtlHandRotate"},
        {"hand_clap", "VtlHandClap"},
        {"ants_take_candy", "VtlAntsTakeCandy"},
        {"ants_drop_candy", "VtlAntsDropCandy"},
        {"bamboo_chutes", "VtlBambooChute"},
    };
    // First segments of the skin sounds, compared with case: "Artist_chewing" matches "Artist",
    // while a lower-case "artist" would not.
    const std::set<std::string_view> skins{"Artist",  "Caesar",     "Disco",       "Medieval",
                                           "Pharaoh", "Pirate",     "Prehistoric", "Western",
                                           "China",   "Industrial", "Cyborg"};
    int skinRows = 0;
    for (const auto& row : Resources::Snd::Rows) {
        // Without an underscore find returns npos and substr keeps the whole name, so "tap" is its
        // own prefix and falls through to the plain rule.
        const std::string_view prefix = row.Name.substr(0, row.Name.find('_'));
        std::string expected;
        // The order of the branches matters: a fixed identifier wins over the "OW" prefix, and the
        // plain rule applies only when neither fits.
        if (auto fixed = fixedSounds.find(row.Name); fixed != fixedSounds.end()) {
            expected = fixed->second;
        } else if (skins.contains(prefix) || row.Name == "synchro_idle" || row.Name == "wings_bomb") {
            // Skin sounds and the two names listed above put "OW" before the rule's result:
            // "Industrial_sleep_02" becomes "OWIndustrialSleep02" and "synchro_idle" becomes
            // "OWSynchroIdle".
            expected = "OW" + PascalCase(row.Name);
            // The two single names share the prefix but are no skin sounds, so they stay out of
            // the count.
            skinRows += skins.contains(prefix) ? 1 : 0;
        } else {
            expected = PascalCase(row.Name);
        }
        EXPECT_EQ(row.Identifier, expected) << row.Name;
    }
    // The loop checks just the rows that exist, so a skin sound missing from the table would pass
    // it unnoticed; the count catches that. Adding or removing a skin sound means changing this
    // number.
    EXPECT_EQ(skinRows, 99);
    // Fonts have no exceptions to the rule. Music has one: "game_music_remake" would give
    // "GameMusicRemake" by rule, but its identifier is "GameMusic5".
    for (const auto& row : Resources::Fnt::Rows) EXPECT_EQ(row.Identifier, PascalCase(row.Name));
    for (const auto& row : Resources::Music::Rows)
        EXPECT_EQ(row.Identifier, row.Name == "game_music_remake" ? "GameMusic5" : PascalCase(row.Name));
}

TEST(Resources, TableSizesAndDistinctNames) {
    // std::size counts rows, duplicates included. The sums below count distinct names, so the two
    // together show whether a table repeats a name.
    EXPECT_EQ(std::size(Resources::Img::Rows), 181u);  // with the skins' parts atlas
    EXPECT_EQ(std::size(Resources::Snd::Rows), 202u);
    EXPECT_EQ(std::size(Resources::Music::Rows), 11u);
    EXPECT_EQ(std::size(Resources::Fnt::Rows), 3u);
    EXPECT_EQ(std::size(Resources::BackgroundImgNames), 34u);

    std::set<std::string_view> all;
    size_t total = 0;
    // The braces build an initializer_list, whose elements must share one type; that is why the
    // background names, a plain array, are wrapped in a set explicitly. The sets are temporaries
    // that live until the loop ends.
    for (const auto& names : {Names(Resources::Img::Rows), Names(Resources::Snd::Rows),
                              Names(Resources::Music::Rows), Names(Resources::Fnt::Rows),
                              std::set<std::string_view>(std::begin(Resources::BackgroundImgNames),
                                                         std::end(Resources::BackgroundImgNames))}) {
        total += names.size();
        all.insert(names.begin(), names.end());
    }
    // The sum is 431. A name repeated inside one table shrinks that table's set and leaves the
    // total below it.
    EXPECT_EQ(total, 181u + 202u + 11u + 3u + 34u);  // distinct within each table
    // A name shared by two tables is counted twice in the total but kept once in the joined set,
    // so the sizes would differ.
    EXPECT_EQ(all.size(), total);                    // and across the tables
}

// The rows hold identifiers as text; this ties the C++ constants to the same names, including ones
// that break the rule, such as Conv03. EXPECT_STREQ compares the characters, not the pointers.
TEST(Resources, ConstantsNameTheirRows) {
    EXPECT_STREQ(Resources::Img::HudUi, "hud_ui");
    EXPECT_STREQ(Resources::Img::ObjCandy52, "candies/obj_candy_52");
    EXPECT_STREQ(Resources::Img::MenuVtlPauseTop, "menu_pause_top_horiz");
    EXPECT_STREQ(Resources::Snd::Conv03, "transporter_click3");
    EXPECT_STREQ(Resources::Snd::OWIndustrialSleep02, "Industrial_sleep_02");
    EXPECT_STREQ(Resources::Snd::OWPirateMouthOpen, "Pirate_mouthOpen");
    EXPECT_STREQ(Resources::Music::GameMusic5, "game_music_remake");
    EXPECT_STREQ(Resources::Fnt::FontNumbersBig, "font_numbers_big");
}

TEST(Resources, NameTests) {
    // In these cases a valid name belongs to exactly one of image, sound, music and font, and a
    // background is an image as well: "bgr_05_p2" is both, while "bgr_05_cover" is just an image.
    // Case and folder are part of the name, so "HUD_UI" and "obj_candy_fx" without "candies/" are
    // unknown.
    const struct {
        const char* name;
        bool valid, image, background, sound, music, font;
    } cases[] = {
        {"menu_strings", false, false, false, false, false, false},
        {"bgr_05_p2", true, true, true, false, false, false},
        {"bgr_05_cover", true, true, false, false, false, false},
        {"candies/obj_candy_fx", true, true, false, false, false, false},
        {"obj_candy_fx", false, false, false, false, false, false},
        {"Artist_chewing", true, false, false, true, false, false},
        {"artist_chewing", false, false, false, false, false, false},
        {"HUD_UI", false, false, false, false, false, false},
        {"game_music_remake", true, false, false, false, true, false},
        {"small_font", true, false, false, false, false, true},
        {"", false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Resources::IsValidResourceName(c.name), c.valid) << c.name;
        EXPECT_EQ(Resources::IsImage(c.name), c.image) << c.name;
        EXPECT_EQ(Resources::IsBackgroundImg(c.name), c.background) << c.name;
        EXPECT_EQ(Resources::IsSound(c.name), c.sound) << c.name;
        EXPECT_EQ(Resources::IsMusic(c.name), c.music) << c.name;
        EXPECT_EQ(Resources::IsFont(c.name), c.font) << c.name;
    }
}

TEST(Resources, TryResolveSoundIdentifier) {
    // Either spelling resolves to the resource name: "Conv03" through its identifier, "rocket_fly"
    // as it stands. The lookup respects case, so "conv03" fails, and it covers sounds only, so the
    // image "hud_ui" fails under both of its spellings.
    const struct {
        const char* text;
        const char* name;  // nullptr: not resolved
    } cases[] = {
        {"MonsterSleep1", "monster_sleep01"},
        {"monster_sleep01", "monster_sleep01"},
        {"Conv03", "transporter_click3"},
        {"OWIndustrialSleep02", "Industrial_sleep_02"},
        {"VtlRocketFlyLooped", "rocket_fly"},
        {"rocket_fly", "rocket_fly"},
        {"OWSynchroIdle", "synchro_idle"},
        {"Tap", "tap"},
        {"hud_ui", nullptr},
        {"HudUi", nullptr},
        {"conv03", nullptr},
        {"", nullptr},
        {"   ", nullptr},
    };
    for (const auto& c : cases) {
        // The old text proves that a failed lookup clears the output: the name must come back
        // empty, not unchanged.
        std::string name = "stale";
        EXPECT_EQ(Resources::TryResolveSoundIdentifier(c.text, name), c.name != nullptr) << c.text;
        EXPECT_EQ(name, c.name ? c.name : "") << c.text;
    }
}

TEST(Resources, FontConfigurationPerFontAndLanguage) {
    const auto strokeAndShadow = FontEffectSettings::CreateStrokeAndShadow(2, 2, 3);
    // Language changes both file and height. Japanese, Russian, Korean and traditional Chinese
    // take "big_font" from 100 down to 90, and "small_font" shrinks from 72 to 64.8 for Chinese
    // and Russian. Language value 40 gets the same result as French, and "font_numbers_big" keeps
    // its Latin file and full height even for Chinese.
    const struct {
        const char* font;
        Language language;
        const char* file;
        float height;
        float extraHeight;
        Color color;
        FontEffectSettings effects;
    } cases[] = {
        {"big_font", Language::LANGJA, "DroidSansFallbackFull.ttf", 90, -10, Color::White, strokeAndShadow},
        {"big_font", Language::LANGRU, "DejaVuSans-Bold.ttf", 90, -10, Color::White, strokeAndShadow},
        {"big_font", Language::LANGKO, "NanumGothicBold.ttf", 90, -10, Color::White, strokeAndShadow},
        {"big_font", Language::LANGZHTW, "DroidSansFallbackFull.ttf", 90, -10, Color::White, strokeAndShadow},
        {"big_font", Language::LANGFR, "DejaVuSans-Bold.ttf", 100, -10, Color::White, strokeAndShadow},
        {"big_font", static_cast<Language>(40), "DejaVuSans-Bold.ttf", 100, -10, Color::White,
         strokeAndShadow},
        {"small_font", Language::LANGEN, "DejaVuSans-Bold.ttf", 72, 25, Color::Black, {}},
        {"small_font", Language::LANGZH, "DroidSansFallbackFull.ttf", 72.0f * 0.9f, 25, Color::Black, {}},
        {"small_font", Language::LANGRU, "DejaVuSans-Bold.ttf", 72.0f * 0.9f, 25, Color::Black, {}},
        {"font_numbers_big", Language::LANGZH, "DejaVuSans-Bold.ttf", 100, 5, Color::Black, {}},
    };
    for (const auto& c : cases) {
        const FontConfiguration config = Resources::FontConfig::GetConfiguration(c.font, c.language);
        // The expectations below do not say which case they belong to, so the trace adds font and
        // language number to a failure.
        SCOPED_TRACE(std::string(c.font) + " " + std::to_string(static_cast<int>(c.language)));
        EXPECT_EQ(config.fontFile, c.file);
        // This is an exact float comparison. The table therefore writes 72.0f * 0.9f instead of
        // 64.8f, which need not round to the same float.
        EXPECT_EQ(config.fontHeight, c.height);
        EXPECT_EQ(config.lineOffset, 5);
        EXPECT_EQ(config.extraHeight, c.extraHeight);
        EXPECT_EQ(config.textColor, c.color);
        EXPECT_EQ(config.effects, c.effects);
    }
    EXPECT_TRUE(strokeAndShadow.strokeEnabled && strokeAndShadow.shadowEnabled);
    EXPECT_EQ(strokeAndShadow.strokeColor, Color::Black);
    EXPECT_EQ(strokeAndShadow.shadowColor, Color::Black);
    // Default settings carry a stroke width of 1 with both effects switched off, so the empty
    // braces in the table above mean text without stroke or shadow.
    EXPECT_EQ(FontEffectSettings{}.strokeWidth, 1);
    EXPECT_FALSE(FontEffectSettings{}.strokeEnabled || FontEffectSettings{}.shadowEnabled);
}

// Droid Sans Fallback draws CJK in one regular weight: the Latin letters and digits it lacks come from the
// regular DejaVu beside it, from the bold one everywhere else.
TEST(Resources, FallbackFacesMatchThePrimaryFacesWeight) {
    using F = Resources::FontConfig;
    EXPECT_EQ(F::FallbackFiles(F::CjkFontFile),
              (std::vector<std::string>{F::LatinRegularFontFile, F::KoreanFontFile}));
    // Comparing vectors fixes the order too: behind the Latin face the CJK file comes before the
    // Korean one. In these lists a face is not its own fallback.
    EXPECT_EQ(F::FallbackFiles(F::LatinFontFile),
              (std::vector<std::string>{F::CjkFontFile, F::KoreanFontFile}));
    EXPECT_EQ(F::FallbackFiles(F::KoreanFontFile),
              (std::vector<std::string>{F::LatinFontFile, F::CjkFontFile}));
}

TEST(Resources, UnknownFontIsAnArgumentError) {
    for (const char* name : {"BIG_FONT", "", "hud_ui"}) {
        // A try block is used instead of EXPECT_THROW because the message is checked as well.
        // Reaching ADD_FAILURE means nothing was thrown; an exception of another type leaves the
        // test and fails it.
        try {
            Resources::FontConfig::GetConfiguration(name, Language::LANGEN);
            ADD_FAILURE() << name;
        } catch (const std::invalid_argument& error) {
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the message begins with the text and leaves its ending free. For the empty
            // name the expected start is just "Unknown font: ".
            EXPECT_EQ(std::string(error.what()).rfind(std::string("Unknown font: ") + name, 0), 0u)
                << error.what();
        }
    }
}
