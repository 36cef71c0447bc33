// Content root, path builders, content path normalisation and containment, stream, text and XML reading.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "content/ContentPaths.h"
#include "content/FileContentStore.h"
#include "platform/PlatformServices.h"
#include "support/CapturingLog.h"
#include "support/TempContentFolder.h"

using namespace corvx;
using corvx::testing::ScopedLogCapture;
using corvx::testing::TempContentFolder;
namespace fs = std::filesystem;

namespace {

// Reads from the stream's current position to its end through raw buffer iterators, so white
// space, zero bytes and line ends arrive unchanged; formatted input with >> would skip white
// space. The tests pass a dereferenced temporary from OpenStream, which lives until the end of the
// full expression, so the stream outlasts the read.
std::string ReadAll(std::istream& stream) {
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

}  // namespace

// Ties the test to Linux: /proc/self/exe is a symbolic link to the running binary, which gives an
// answer independent of the code under test.
TEST(ContentPaths, RootIsTheContentFolderBesideTheExecutable) {
    const fs::path root = ContentPaths::GetContentRootAbsolute();
    EXPECT_TRUE(root.is_absolute());
    EXPECT_EQ(root, fs::read_symlink("/proc/self/exe").parent_path() / "content");
    // The test binary sits in the build folder, next to the generated content.
    EXPECT_EQ(root.lexically_normal(), fs::path(CORVX_CONTENT_DIR).lexically_normal());
}

// The answers depend on the path text, as no folder is created here. A bundle needs three folders
// in a row: a name ending in .app, then Contents, then MacOS, compared without regard to case.
// Whatever lies below MacOS is dropped, so ".../MacOS/bin/x64" and ".../MacOS" share one root. The
// spelling of the kept folders stays as given: "/opt/Game.APP/contents/macos" gives
// "/opt/Game.APP/contents/Resources/content". If one of the three does not match, "content" is
// simply added to the executable's folder.
TEST(ContentPaths, RootInsideAnApplicationBundle) {
    const struct {
        const char* executableFolder;
        const char* root;
    } cases[] = {
        {"/opt/Game.app/Contents/MacOS", "/opt/Game.app/Contents/Resources/content"},
        {"/opt/Game.app/Contents/MacOS/", "/opt/Game.app/Contents/Resources/content"},
        {"/opt/Game.app/Contents/MacOS/bin/x64", "/opt/Game.app/Contents/Resources/content"},
        {"/opt/Game.APP/contents/macos", "/opt/Game.APP/contents/Resources/content"},
        {"/opt/Game/Contents/MacOS", "/opt/Game/Contents/MacOS/content"},
        {"/opt/Game.app/Other/MacOS", "/opt/Game.app/Other/MacOS/content"},
        {"/opt/game/bin", "/opt/game/bin/content"},
        {"/", "/content"},
    };
    // The folder is streamed into the message because the rows share this one assertion, and the
    // failing one could not be told apart otherwise.
    for (const auto& c : cases)
        EXPECT_EQ(ContentPaths::ContentRootFor(c.executableFolder), fs::path(c.root)) << c.executableFolder;
}

TEST(ContentPaths, PathBuilders) {
    EXPECT_EQ(ContentPaths::GetStringsPath("pt_br"), "locales/pt_br.json");
    EXPECT_EQ(ContentPaths::GetImagePath("candies/obj_candy_02", ".json"),
              "content/images/candies/obj_candy_02.json");
    EXPECT_EQ(ContentPaths::GetSoundEffectPath("tap.wav"), "sounds/sfx/tap.wav");
    EXPECT_EQ(ContentPaths::GetVideoPath("intro"), "video_hd/intro.mp4");
    EXPECT_EQ(ContentPaths::BackgroundsFolder, "images/backgrounds");
    EXPECT_EQ(ContentPaths::AnimationsFolder, "images/animations");
}

// The last folder named content, in whatever case, marks the cut:
// "/home/a/Content/old/CONTENT/maps/1_1.xml" is cut after CONTENT and leaves "maps/1_1.xml". The
// whole folder name has to match, so "contented" and "mycontent" stay. Backslashes become slashes
// even where nothing is cut, as in the last row.
TEST(ContentPaths, NormalizeReRootsPathsIntoTheContentFolder) {
    const struct {
        const char* path;
        const char* normalized;
    } cases[] = {
        {"/home/a/Content/old/CONTENT/maps/1_1.xml", "maps/1_1.xml"},
        {"C:\\Games\\content\\maps\\1_1.xml", "maps/1_1.xml"},
        {"Content/maps/1_1.xml", "maps/1_1.xml"},
        {"content\\images\\hud_ui.json", "images/hud_ui.json"},
        {"contented/maps/1.xml", "contented/maps/1.xml"},
        {"mycontent/maps/1.xml", "mycontent/maps/1.xml"},
        {"maps\\1_1.xml", "maps/1_1.xml"},
    };
    for (const auto& c : cases) EXPECT_EQ(ContentPaths::NormalizeContentPath(c.path), c.normalized) << c.path;
}

// Resolve works on the text of the path and needs no file on disk. It does not tidy its input:
// "./" stays in the result. "..hidden.xml" is an ordinary name that begins with two dots, so a
// plain search for ".." would refuse too much.
TEST(FileContentStore, ResolvesBelowTheRoot) {
    FileContentStore store("/game/content");
    EXPECT_EQ(store.Root(), "/game/content");
    EXPECT_EQ(store.Resolve("maps/1_1.xml"), "/game/content/maps/1_1.xml");
    EXPECT_EQ(store.Resolve("maps\\1_1.xml"), "/game/content/maps/1_1.xml");
    EXPECT_EQ(store.Resolve("maps/..hidden.xml"), "/game/content/maps/..hidden.xml");
    EXPECT_EQ(store.Resolve("./maps/1_1.xml"), "/game/content/./maps/1_1.xml");
    EXPECT_EQ(FileContentStore("/game/content/").Resolve("a.json"), "/game/content/a.json");
}

// A ".." segment is refused wherever it stands, even in "a/../b", which would end inside the root.
// The rule is thus about the segments, not about where the path would lead. Backslashes count as
// separators, and a leading separator of either kind is refused as well.
TEST(FileContentStore, RefusesPathsThatLeaveTheRoot) {
    FileContentStore store("/game/content");
    // The last entry is built with an explicit length to keep the zero byte inside it. Built from
    // the bare literal it would end at "maps/1.xml", a path that Resolve accepts, and the row
    // would test nothing.
    const std::string refused[] = {
        "/etc/passwd",
        "\\etc\\passwd",
        "..",
        "../secret.txt",
        "maps/../../secret.txt",
        "maps\\..\\..\\x",
        "maps/..",
        "a/../b",
        std::string("maps/1.xml\0../x", 16),
    };
    for (const auto& path : refused) EXPECT_THROW(store.Resolve(path), std::invalid_argument) << path;
}

TEST(ContentPaths, OpenStreamReadsTheWholeFile) {
    TempContentFolder content;
    // Eight bytes with a zero, a CR LF pair and a byte that is not valid UTF-8. The explicit
    // length is needed because the literal alone would end at the zero; the comparison then shows
    // that OpenStream neither cuts nor translates.
    const std::string bytes("ab\0\r\ncd\xff", 8);
    content.Write("maps/1_1.xml", bytes);
    content.Write("images/hud_ui.json", "{}");
    EXPECT_EQ(ReadAll(*ContentPaths::OpenStream("maps/1_1.xml")), bytes);
    EXPECT_EQ(ReadAll(*ContentPaths::OpenStream("maps\\1_1.xml")), bytes);
    // GetImagePath returns "content/images/hud_ui.json", but the file was written as
    // "images/hud_ui.json". This passes because OpenStream normalises the path before it asks the
    // store.
    EXPECT_EQ(ReadAll(*ContentPaths::OpenStream(ContentPaths::GetImagePath("hud_ui", ".json"))), "{}");
    // An absolute path into a content folder is re-rooted in the store.
    EXPECT_EQ(ReadAll(*ContentPaths::OpenStream((content.Root() / "maps" / "1_1.xml").string())), bytes);
}

// Two kinds of failure are kept apart: std::invalid_argument for a blank path or one the store
// refuses, and filesystem_error for an acceptable path that cannot be opened as a file.
TEST(ContentPaths, OpenStreamFailures) {
    TempContentFolder content;
    content.Write("maps/1_1.xml", "<map/>");
    TempContentFolder::WriteFile(content.Outside() / "secret.txt", "secret");
    EXPECT_THROW(ContentPaths::OpenStream(""), std::invalid_argument);
    EXPECT_THROW(ContentPaths::OpenStream(" \t "), std::invalid_argument);
    EXPECT_THROW(ContentPaths::OpenStream("maps/none.xml"), fs::filesystem_error);
    // "maps" exists, since writing maps/1_1.xml created it. A folder has to fail at the opening
    // and not at the first read.
    EXPECT_THROW(ContentPaths::OpenStream("maps"), fs::filesystem_error);
    // The file exists, but outside the content folder.
    EXPECT_THROW(ContentPaths::OpenStream("../secret.txt"), std::invalid_argument);
    EXPECT_THROW(ContentPaths::OpenStream("maps/../../secret.txt"), std::invalid_argument);
    // With no content folder in it to cut at, this absolute path keeps its leading slash and is
    // refused by the store.
    EXPECT_THROW(ContentPaths::OpenStream((content.Outside() / "secret.txt").string()),
                 std::invalid_argument);
}

// With the static store empty, GetContentStore has to create the default one, so the test first
// sets the current store aside.
TEST(ContentPaths, DefaultStoreServesTheContentRoot) {
    const auto previous = PlatformServices::ContentStore;
    PlatformServices::ContentStore.reset();
    auto store = std::dynamic_pointer_cast<FileContentStore>(PlatformServices::GetContentStore());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Root(), ContentPaths::GetContentRootAbsolute());
    // The second call must return the same object: the default store is created once and then
    // kept.
    EXPECT_EQ(PlatformServices::GetContentStore(), store);
    // The store is shared by the whole process, so later tests depend on its being put back.
    PlatformServices::ContentStore = previous;
}

// Runs in two halves: the inner block loads and copies, and the checks follow once the loaded
// object is gone.
TEST(ContentPaths, LoadXmlGivesTheRootElement) {
    TempContentFolder content;
    content.Write("maps/1_1.xml",
                  "<?xml version=\"1.0\"?>\n<level>\n  <layer name=\"settings\">\n"
                  "    <map width=\"853\"/>\n  </layer>\n</level>\n");
    // Declared outside the block so that it outlives the object it is copied from. A pugi node is
    // a mere handle into its document's memory, so the nodes read below are valid only while
    // something still owns that document.
    XmlContent copy;
    {
        XmlContent loaded = ContentPaths::LoadXml("maps/1_1.xml");
        ASSERT_TRUE(loaded);
        copy = loaded;
    }
    // The copy keeps the document alive; white space between elements is not kept as text.
    EXPECT_STREQ(copy.Root().name(), "level");
    // Were white space kept, the first child would be the text node holding the line break and
    // indent before <layer>.
    EXPECT_EQ(copy.Root().first_child().type(), pugi::node_element);
    // A missing child or attribute gives an empty pugi handle whose value is "", so a wrong step
    // in this chain fails the comparison and does not crash.
    EXPECT_STREQ(copy.Root().child("layer").child("map").attribute("width").value(), "853");
}

// A blank path means "no content" and stays silent; a path that names something which cannot be
// loaded leaves one error entry. Both return an empty XmlContent and throw nothing.
TEST(ContentPaths, LoadXmlLogsFailuresAndIgnoresBlankPaths) {
    TempContentFolder content;
    content.Write("maps/broken.xml", "<level><layer></level>");
    ScopedLogCapture capture;
    EXPECT_FALSE(ContentPaths::LoadXml(""));
    EXPECT_FALSE(ContentPaths::LoadXml("   "));
    EXPECT_TRUE(capture->Entries().empty());

    // One path for each way to fail: no such file, XML that does not parse, and a path the store
    // refuses. The three must end in the same entry, which names the path as the caller gave it.
    const std::string failing[] = {"maps/none.xml", "maps/broken.xml", "../outside.xml"};
    for (const auto& path : failing) {
        // Cleared for each path, so that the count of one below belongs to this path alone.
        capture->Clear();
        EXPECT_FALSE(ContentPaths::LoadXml(path));
        const auto entries = capture->Entries();
        ASSERT_EQ(entries.size(), 1u) << path;
        EXPECT_EQ(entries[0].category, "Content.Xml");
        EXPECT_EQ(entries[0].level, LogLevel::Error);
        EXPECT_EQ(entries[0].eventName, "XmlLoadFailed");
        EXPECT_EQ(entries[0].message, "Could not load XML content '" + path + "'");
        EXPECT_FALSE(entries[0].exception.empty());
    }
}

// The same text is given in several encodings and must come out as the same UTF-8. The mark itself
// is removed, and input without a mark is read as UTF-8.
TEST(ContentPaths, DecodeTextHonoursByteOrderMarks) {
    using namespace std::string_literals;
    // The characters take one, two and four bytes in UTF-8. The last lies beyond U+FFFF, so in
    // UTF-16 it needs a surrogate pair.
    const std::string expected = "A\xC3\xA9\xF0\x9F\x98\x80";  // "Aé😀"
    // Two details of the literals matter. The mark stands in a literal of its own because a hex
    // escape takes in every hex digit after it and would swallow the "A". Rows with zero bytes
    // carry the s suffix, without which they would end at the first zero. The UTF-32 little-endian
    // mark begins with the UTF-16 little-endian one, so the decoder has to look for the longer
    // mark first.
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"\xEF\xBB\xBF"
         "A\xC3\xA9\xF0\x9F\x98\x80",
         expected},
        {"A\xC3\xA9\xF0\x9F\x98\x80", expected},
        {"\xFF\xFE"
         "A\0\xE9\0\x3D\xD8\x00\xDE"s,
         expected},
        {"\xFE\xFF"
         "\0A\0\xE9\xD8\x3D\xDE\x00"s,
         expected},
        {"\xFF\xFE\0\0"
         "A\0\0\0\xE9\0\0\0\x00\xF6\x01\0"s,
         expected},
        {"\0\0\xFE\xFF"
         "\0\0\0A\0\0\0\xE9\0\x01\xF6\x00"s,
         expected},
        {"\xEF\xBB\xBF", ""},
        // Malformed input becomes U+FFFD, one per broken sequence.
        {"\xC3(", "\xEF\xBF\xBD("},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"x\xE2\x82", "x\xEF\xBF\xBD"},
        {"\xFF\xFE"
         "\x00\xD8"
         "A\0"s,
         "\xEF\xBF\xBD"
         "A"},
        {"\xFF\xFE"
         "A\0B"s,
         "A\xEF\xBF\xBD"},
        {"\xFF\xFE\0\0"
         "\0\0\x11\0"s,
         "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(ContentPaths::DecodeText(c.bytes), c.text);
}

TEST(ContentPaths, ReadAllTextDecodesTheRestOfAStream) {
    using namespace std::string_literals;
    // Six bytes, mark included. The s suffix covers the joined literal and keeps its zero bytes.
    std::istringstream utf16(
        "\xFF\xFE"
        "h\0i\0"s);
    EXPECT_EQ(ContentPaths::ReadAllText(utf16), "hi");
    // A stream with nothing in it gives an empty text and no error.
    std::istringstream empty;
    EXPECT_EQ(ContentPaths::ReadAllText(empty), "");
}
