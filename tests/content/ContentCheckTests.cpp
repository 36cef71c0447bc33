// Checks the built content folder against the engine's own tables: every resource the code may ask
// for is there, every atlas parses with the engine's parser and holds the quads the code indexes,
// and every level, table and animation file is readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/Resources.h"
#include "content/TexturePackerAtlasParser.h"
#include "core/LanguageHelper.h"

namespace corvx {
namespace {

namespace fs = std::filesystem;

// Walks the resource tables, the pack list and the animation folder, and opens the content file
// behind each entry to test it. Small readers at the top turn a file into text, JSON, a picture
// size or sound samples, and mostly report a bad file through an empty or zero result that the
// tests then reject. The tests share no changing state and can run in any order, but the content
// folder must have been built first. Failures inside loops carry the resource's name through a
// scoped trace or a message.
const fs::path kContent{CORVX_CONTENT_DIR};

// Opens in binary mode so that no platform changes line ends or stops early inside a picture or
// sound. A file that cannot be opened gives an empty string rather than an error, so callers
// notice it through a failed parse or signature check.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

nlohmann::json ReadJson(const fs::path& path) {
    return nlohmann::json::parse(ReadFile(path));
}

// Width and height from a PNG's header chunk; (0, 0) when the file is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    // Needs 24 bytes: 8 of signature, 8 for the first chunk's length and type, then width and
    // height at 16 and 20. The comparison starts at byte 1 because the signature's first byte is
    // not a letter.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        // PNG numbers have their highest byte first, so 00 00 01 00 gives 256. The cast to
        // unsigned char matters where char is signed: a byte of 0x80 or more would otherwise widen
        // to a negative number and spoil the upper bits.
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

// The fewest quads per atlas, shared with the content generator.
nlohmann::json QuadCounts() {
    // Read from the source tree and not from the content folder, so the built files are measured
    // against a list that is not part of them.
    return ReadJson(fs::path(CORVX_SOURCE_DIR) / "tools/contentgen/quad_counts.json");
}

TEST(ContentCheck, EveryRegistryImageIsAnAtlasWithTheQuadsTheCodeIndexes) {
    const nlohmann::json counts = QuadCounts();
    // Equal sizes here, together with the lookup of each row below, also catch an entry in the
    // counts that has no image in the registry.
    EXPECT_EQ(counts.size(), std::size(Resources::Img::Rows));
    for (const ResourceRow& row : Resources::Img::Rows) {
        SCOPED_TRACE(std::string(row.Name));
        const fs::path base = kContent / "images" / std::string(row.Name);
        const auto [w, h] = PngSize(base.string() + ".png");
        ASSERT_GT(w, 0u) << "missing or broken PNG";
        ParsedTexturePackerAtlas atlas;
        // Uses the engine's own parser, so a layout it cannot read fails here. An absent atlas
        // file arrives as empty text and has to fail as well.
        ASSERT_NO_THROW(atlas = TexturePackerAtlasParser::Parse(ReadFile(base.string() + ".json")));
        ASSERT_TRUE(counts.contains(std::string(row.Name)));
        // A lower bound only: further quads do no harm, while too few would let the code index
        // past the end.
        EXPECT_GE(atlas.Frames.size(), counts[std::string(row.Name)].get<size_t>());
        for (size_t i = 0; i < atlas.Frames.size(); ++i) {
            const Rectangle& f = atlas.Frames[i];
            // A quad may touch the border but not cross it: in a picture 64 wide, x = 32 with w =
            // 32 fits and x = 33 does not.
            EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.x + f.w <= w && f.y + f.h <= h) << "quad " << i;
            // The source size is read at the same index as the frame and may not be smaller than
            // it, since a frame is a piece cut from its source picture.
            EXPECT_GE(atlas.SourceSizes[i].X, f.w) << "quad " << i;
            EXPECT_GE(atlas.SourceSizes[i].Y, f.h) << "quad " << i;
        }
    }
}

TEST(ContentCheck, ImageDimensionsListEveryPictureAtItsRealSize) {
    const nlohmann::json dims = ReadJson(kContent / "images/image_dimensions.json").at("images");
    // The assertion inside leaves only this lambda, so one missing entry does not keep the
    // remaining pictures from being checked. A missing PNG has size (0, 0) and shows up as a
    // mismatch with its listed size.
    auto expectSize = [&](const std::string& key) {
        SCOPED_TRACE(key);
        const auto [w, h] = PngSize(kContent / "images" / (key + ".png"));
        ASSERT_TRUE(dims.contains(key));
        EXPECT_EQ(dims[key].at("w").get<uint32_t>(), w);
        EXPECT_EQ(dims[key].at("h").get<uint32_t>(), h);
    };
    for (const ResourceRow& row : Resources::Img::Rows) expectSize(std::string(row.Name));
    for (std::string_view name : Resources::BackgroundImgNames)
        expectSize("backgrounds/" + std::string(name));
}

TEST(ContentCheck, EverySoundMusicFontAndCursorFileExists) {
    for (const ResourceRow& row : Resources::Snd::Rows) {
        const std::string wav = ReadFile(kContent / "sounds/sfx" / (std::string(row.Name) + ".wav"));
        EXPECT_EQ(wav.substr(0, 4), "RIFF") << row.Name;
    }
    for (const ResourceRow& row : Resources::Music::Rows) {
        const fs::path base = kContent / "sounds" / std::string(row.Name);
        // Music may come in either format, and one of the two is enough.
        EXPECT_TRUE(fs::exists(base.string() + ".wav") || fs::exists(base.string() + ".flac")) << row.Name;
    }
    for (const ResourceRow& font : Resources::Fnt::Rows) {
        // The numbers 0 to 11 are cast to Language, and each may choose a different font file. The
        // bound is written out here, so a language numbered 12 or higher needs it raised.
        for (int lang = 0; lang < 12; ++lang) {
            const FontConfiguration config =
                Resources::FontConfig::GetConfiguration(font.Name, static_cast<Language>(lang));
            EXPECT_TRUE(fs::is_regular_file(kContent / "fonts" / config.fontFile))
                << font.Name << " " << lang;
        }
    }
    for (const char* cursor : {"images/cursor.png", "images/cursor_active.png"}) {
        EXPECT_EQ(PngSize(kContent / cursor), std::make_pair(64u, 64u)) << cursor;
    }
}

// Each event has a sound of its own: two names sharing one file means one of them plays the wrong sound.
TEST(ContentCheck, NoTwoSoundEffectsAreTheSameFile) {
    // Keyed by the whole content of a file, with the first name that had it as the value. Names
    // are thus compared byte for byte, with no hash that could collide.
    std::map<std::string, std::string> firstNameOf;
    for (const ResourceRow& row : Resources::Snd::Rows) {
        std::string wav = ReadFile(kContent / "sounds/sfx" / (std::string(row.Name) + ".wav"));
        // When the content is already present, emplace adds nothing and returns the older entry,
        // which supplies the other name for the message. Two missing files would meet here too,
        // since both read as empty.
        auto [it, added] = firstNameOf.emplace(std::move(wav), std::string(row.Name));
        EXPECT_TRUE(added) << row.Name << " is the same file as " << it->second;
    }
}

// A 16-bit PCM WAV file's rate, channels and samples (frames of `channels` interleaved), read chunk by chunk;
// rate 0 when the file is no such WAV.
struct Pcm {
    uint32_t rate = 0;
    uint32_t channels = 0;
    std::vector<int16_t> samples;
};

Pcm ReadPcm(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    // Reads n bytes with the lowest first, as WAV stores them, by starting at the highest one: 44
    // AC 00 00 gives 0xAC44, which is 44100. It does not check the range, so callers have to.
    auto le = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
        return v;
    };
    Pcm pcm;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return pcm;
    uint32_t rate = 0, channels = 0, bits = 0;
    // Starts behind the 12-byte file header. A chunk is an id of 4 bytes, a size of 4 and then its
    // data, and the condition keeps both fields inside the file before they are read.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const size_t size = le(at + 4, 4);
        // A chunk that claims more than the file holds ends the walk. If it is the sample data,
        // the rate stays 0 and the file counts as unreadable.
        if (at + 8 + size > bytes.size()) break;
        if (id == "fmt " && size >= 16) {
            // Offsets count from the chunk's start, so the 8 header bytes are included: channels
            // at 2, rate at 4 and bits at 14 within the data become 10, 12 and 22.
            channels = le(at + 10, 2);
            rate = le(at + 12, 4);
            bits = le(at + 22, 2);
        } else if (id == "data" && channels >= 1 && bits == 16) {
            // The result is filled only here, once a format chunk has been seen: before that,
            // channels is 0 and the data is passed over. A non-zero rate therefore comes with at
            // least one channel.
            pcm.rate = rate;
            pcm.channels = channels;
            pcm.samples.resize(size / 2);
            for (size_t i = 0; i < pcm.samples.size(); ++i)
                pcm.samples[i] = static_cast<int16_t>(le(at + 8 + 2 * i, 2));
        }
        // Chunks begin at even offsets, so an odd size is followed by one padding byte: a size of
        // 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return pcm;
}

// The loudness role of a music loop: the seasonal tracks, the menus' and the levels' each sit at one level.
std::string MusicRole(std::string_view name) {
    // Tested before the menu prefix, because a seasonal menu track would match both and belongs
    // with the seasonal ones.
    if (name.find("xmas") != std::string_view::npos || name.find("halloween") != std::string_view::npos)
        return "seasonal";
    return name.starts_with("menu") ? "menu" : "game";
}

// Effects and music are heard whole at the rate the game plays (44.1 kHz): at 22.05 kHz nothing above 11 kHz
// is left for bells, sparkles, hats and hiss. Music loops are stereo, never fall into digital silence for 5
// ms or more (a drop-out the ear hears), over their loop point too, and sit within 1 dB of their role's
// loudness (menus, levels, seasonal), the menus under the levels' music.
TEST(ContentCheck, SoundsKeepTheirRatesAndMusicLoopsTheirLevelWithoutSilences) {
    for (const ResourceRow& row : Resources::Snd::Rows) {
        const Pcm pcm = ReadPcm(kContent / "sounds/sfx" / (std::string(row.Name) + ".wav"));
        EXPECT_EQ(pcm.rate, 44100u) << row.Name;
    }
    std::map<std::string, std::vector<std::pair<std::string, double>>> loudness;
    for (const ResourceRow& row : Resources::Music::Rows) {
        const fs::path wav = kContent / "sounds" / (std::string(row.Name) + ".wav");
        // Only WAV files can be measured here, so a track present just as FLAC is skipped. The
        // count of roles after the loop makes sure that each role still had something to measure.
        if (!fs::exists(wav)) continue;
        const Pcm pcm = ReadPcm(wav);
        EXPECT_EQ(pcm.rate, 44100u) << row.Name;
        EXPECT_EQ(pcm.channels, 2u) << row.Name;
        // Must stop the test here: for an unreadable file the channel count is 0, and the division
        // on the next line would divide by it.
        ASSERT_FALSE(pcm.samples.empty()) << row.Name;
        const size_t frames = pcm.samples.size() / pcm.channels;
        // A frame is silent only when every channel is exactly 0, so quiet noise or one sounding
        // side does not count.
        auto silent = [&](size_t frame) {
            for (size_t c = 0; c < pcm.channels; ++c)
                if (pcm.samples[frame * pcm.channels + c] != 0) return false;
            return true;
        };
        size_t longest = 0, run = 0;
        // Going round twice joins the end to the start: with 100 frames, 3 silent at the end and 4
        // at the start form one run of 7. The cap below keeps a wholly silent track at its real
        // length instead of double.
        for (size_t i = 0; i < 2 * frames; ++i) {  // round the loop point once
            run = silent(i % frames) ? run + 1 : 0;
            longest = std::max(longest, std::min(run, frames));
        }
        // At 44.1 kHz, 220 silent frames last 4.99 ms and pass, while 221 last 5.01 ms and fail.
        EXPECT_LT(static_cast<double>(longest) * 1000 / pcm.rate, 5.0) << row.Name;
        double sum = 0;
        for (const int16_t v : pcm.samples) sum += static_cast<double>(v) * v;
        // The mean square of all samples relative to full scale, in decibels: a root mean square
        // of 3276.8, a tenth of 32768, gives -20 dB. Both channels go into one mean, so stereo
        // tracks are compared as a whole.
        loudness[MusicRole(row.Name)].emplace_back(
            std::string(row.Name),
            10 * std::log10(sum / static_cast<double>(pcm.samples.size()) / (32768.0 * 32768.0)));
    }
    // Has to hold before the comparisons below, because indexing a map with an absent role would
    // create an empty list, and front() on that is undefined.
    ASSERT_EQ(loudness.size(), 3u);
    // The first track of a role is the yardstick for the others in it, in the order of the music
    // table.
    for (const auto& [role, loops] : loudness)
        for (const auto& [name, db] : loops)
            EXPECT_NEAR(db, loops.front().second, 1.0) << role << ": " << name;
    EXPECT_LT(loudness["menu"].front().second, loudness["game"].front().second);
}

TEST(ContentCheck, EveryLevelOfEveryPackIsALevelDocument) {
    const nlohmann::json list = ReadJson(kContent / "packlist.json");
    // Counts packs across all entries and never restarts, since the map files are numbered that
    // way: if the first entry holds 2 packs, the next entry begins with 3_1.xml.
    int pack = 0;
    for (const nlohmann::json& entry : list.at("entries")) {
        const nlohmann::json config = ReadJson(kContent / entry.at("boxDataName").get<std::string>());
        for (const nlohmann::json& box : config.at("packs")) {
            ++pack;
            // A box without a level count has no maps to check, but it has already taken its pack
            // number, so later packs keep theirs.
            const int levels = box.value("levelCount", 0);
            for (int level = 1; level <= levels; ++level) {
                const std::string file =
                    "maps/" + std::to_string(pack) + "_" + std::to_string(level) + ".xml";
                SCOPED_TRACE(file);
                pugi::xml_document doc;
                ASSERT_TRUE(doc.load_file((kContent / file).c_str()));
                // The searches below go through the whole tree under this node at any depth, so
                // the check does not depend on how the elements are nested.
                const pugi::xml_node root = doc.document_element();
                EXPECT_TRUE(root.find_node([](pugi::xml_node n) { return std::string(n.name()) == "map"; }));
                EXPECT_TRUE(root.find_node([](pugi::xml_node n) {
                    return std::string(n.name()) == "gameDesign" && n.attribute("ropePhysicsSpeed");
                }));
                // A candy, or the two halves of a split one.
                const auto named = [&](const char* name) {
                    return root.find_node([&](pugi::xml_node n) { return std::string(n.name()) == name; });
                };
                EXPECT_TRUE(named("candy") || (named("candyL") && named("candyR")));
                EXPECT_TRUE(
                    root.find_node([](pugi::xml_node n) { return std::string(n.name()) == "target"; }));
            }
        }
    }
    // Guards against a pass with nothing checked, which an empty or shortened pack list would
    // otherwise give.
    EXPECT_GE(pack, 2);
}

TEST(ContentCheck, EveryLanguageHasALocalizationTable) {
    for (std::string_view code : LanguageHelper::UiLanguageCodes) {
        SCOPED_TRACE(std::string(code));
        nlohmann::json table;
        // A missing table reads as empty text, which is no valid JSON, so the parser throws and
        // the assertion reports it under the language's code.
        ASSERT_NO_THROW(table = ReadJson(kContent / "locales" / (std::string(code) + ".json")));
        EXPECT_TRUE(table.is_object());
    }
}

TEST(ContentCheck, AnimationsShowOnlyQuadsTheirAtlasesHave) {
    int files = 0;
    for (const auto& item : fs::directory_iterator(kContent / "images/animations")) {
        if (item.path().extension() != ".xml") continue;
        ++files;
        SCOPED_TRACE(item.path().filename().string());
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(item.path().c_str()));
        const pugi::xml_node root = doc.child("FlashAnimation");
        ASSERT_TRUE(root);
        EXPECT_TRUE(Resources::IsImage(root.attribute("src").as_string()));
        for (pugi::xml_node part : root.children("Image")) {
            const std::string src = part.attribute("src").as_string();
            // Stops before the atlas is read, because a name outside the registry has no atlas to
            // parse and the parse below is not guarded.
            ASSERT_TRUE(Resources::IsImage(src)) << src;
            const ParsedTexturePackerAtlas atlas =
                TexturePackerAtlasParser::Parse(ReadFile(kContent / "images" / (src + ".json")));
            // Quads count from 0, so an atlas with 5 frames allows 0 to 4. A part without the
            // attribute reads as 0 and still needs an atlas with at least one frame.
            EXPECT_LT(part.attribute("quadToDraw").as_int(), static_cast<int>(atlas.Frames.size())) << src;
        }
    }
    EXPECT_TRUE(fs::exists(kContent / "images/animations/brenn_splash.xml"));
    EXPECT_GE(files, 1);
}

}  // namespace
}  // namespace corvx
