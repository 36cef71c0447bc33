// Font files as the font cache opens them: the face reads its file on demand, so a large fallback font
// holds only what its drawn glyphs needed, and a file that cannot be used is refused naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "content/FileContentStore.h"
#include "content/Resources.h"
#include "content/TexturePackerAtlasParser.h"
#include "render/SdlFont.h"
#include "render/SdlFontCache.h"
#include "render/SdlFontFace.h"
#include "support/TempContentFolder.h"

namespace corvx::testing {
namespace {

namespace fs = std::filesystem;

class SdlFontFile : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(content.Root() / "fonts");
        cache = std::make_unique<SdlFontCache>(std::make_shared<FileContentStore>(content.Root().string()));
    }

    // A copy of the shipped Latin font under another name, so that no other test's file is touched.
    fs::path CopyLatinFont(const std::string& name) {
        const fs::path to = content.Root() / "fonts" / name;
        fs::copy_file(fs::path(CORVX_CONTENT_DIR) / "fonts" / Resources::FontConfig::LatinFontFile, to);
        return to;
    }

    static bool Renders(SdlFontFace& face, char32_t c) {
        SdlFontFace::Bitmap bitmap;
        return face.Render(face.GlyphIndex(c), 40, bitmap) && bitmap.width > 0 && bitmap.height > 0;
    }

    TempContentFolder content;
    std::unique_ptr<SdlFontCache> cache;
};

TEST_F(SdlFontFile, TheFaceReadsTheGlyphsOutlinesFromItsFileWhenTheyAreDrawn) {
    const fs::path file = CopyLatinFont("latin.ttf");
    const auto face = cache->GetTypeface("fonts/latin.ttf");
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(Renders(*face, U'A'));
    // The face holds no copy of the file: cut short under it, the outlines are no longer there to read.
    // Nothing crashes; the glyphs are simply not drawn.
    fs::resize_file(file, 1024);
    EXPECT_FALSE(Renders(*face, U'W'));
    EXPECT_FALSE(Renders(*face, U'A'));
    // The face and its metrics stay usable.
    EXPECT_GT(face->Ascender100(), 0);
}

// The ink of a glyph: its summed coverage.
double Ink(SdlFontFace& face, char32_t c, int pixelSize) {
    SdlFontFace::Bitmap bitmap;
    if (!face.Render(face.GlyphIndex(c), pixelSize, bitmap)) return 0;
    double sum = 0;
    for (const unsigned char v : bitmap.coverage) sum += v;
    return sum;
}

// The game's text is bold; a face without a bold cut (the CJK fallback, the regular Latin face) is drawn with
// its strokes thickened, so its letters weigh about what the bold face's letters weigh.
TEST_F(SdlFontFile, AFaceWithoutABoldCutIsDrawnAsHeavyAsTheBoldFace) {
    const fs::path shipped(CORVX_CONTENT_DIR);
    for (const char* file : {Resources::FontConfig::LatinFontFile,
                             Resources::FontConfig::LatinRegularFontFile, Resources::FontConfig::CjkFontFile})
        fs::copy_file(shipped / "fonts" / file, content.Root() / "fonts" / file);
    const auto bold = cache->GetTypeface(std::string("fonts/") + Resources::FontConfig::LatinFontFile);
    const auto regular =
        cache->GetTypeface(std::string("fonts/") + Resources::FontConfig::LatinRegularFontFile);
    const auto cjk = cache->GetTypeface(std::string("fonts/") + Resources::FontConfig::CjkFontFile);
    ASSERT_NE(bold, nullptr);
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(cjk, nullptr);
    EXPECT_FALSE(bold->Emboldened());
    EXPECT_TRUE(regular->Emboldened());
    EXPECT_TRUE(cjk->Emboldened());
    // Plain, the regular letters carry about two thirds of the bold ones' ink; thickened, four fifths or
    // more.
    for (const char32_t c : {U'A', U'e', U'M', U'8'}) {
        const double ratio = Ink(*regular, c, 48) / Ink(*bold, c, 48);
        EXPECT_GT(ratio, 0.8) << static_cast<uint32_t>(c);
        EXPECT_LT(ratio, 1.25) << static_cast<uint32_t>(c);
    }
}

TEST_F(SdlFontFile, OneFileOpensOneFaceSharedByEveryFontThatUsesIt) {
    CopyLatinFont("latin.ttf");
    EXPECT_EQ(cache->GetTypeface("fonts/latin.ttf"), cache->GetTypeface("fonts/latin.ttf"));
}

struct RefusedFont {
    const char* name;
    std::string expected;  // in the error's message
};

class SdlFontFileRefusal : public SdlFontFile, public ::testing::WithParamInterface<RefusedFont> {};

TEST_P(SdlFontFileRefusal, IsContentThatCannotBeUsedNamingTheFile) {
    const std::string which = GetParam().name;
    const fs::path file = content.Root() / "fonts" / "bad.ttf";
    if (which == "Folder") {
        fs::create_directories(file);
    } else if (which == "NotAFont") {
        std::ofstream(file) << "these bytes are no font";
    } else if (which == "Empty") {
        std::ofstream{file};
    } else if (which == "Huge") {
        std::ofstream{file};
        fs::resize_file(file, (64u << 20) + 1);  // sparse: nothing is written
    }
    try {
        cache->GetTypeface("fonts/bad.ttf");
        FAIL() << "the font was accepted";
    } catch (const InvalidDataError& error) {
        EXPECT_NE(std::string(error.what()).find("Font file 'fonts/bad.ttf'"), std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().expected), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SdlFontFileRefusal,
                         ::testing::Values(RefusedFont{"Missing", "is missing."},
                                           RefusedFont{"Folder", "is missing."},
                                           RefusedFont{"NotAFont", "Could not decode font 'fonts/bad.ttf'."},
                                           RefusedFont{"Empty", "Could not decode font 'fonts/bad.ttf'."},
                                           RefusedFont{"Huge", "bytes allowed"}),
                         [](const ::testing::TestParamInfo<RefusedFont>& info) { return info.param.name; });

}  // namespace
}  // namespace corvx::testing
