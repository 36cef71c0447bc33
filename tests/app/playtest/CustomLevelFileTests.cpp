// Loading a playtest level file and the session it starts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/playtest/CustomLevelFile.h"
#include "app/playtest/CustomLevelSession.h"
#include "save/PreferencesFixture.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

// Files are written to a temporary folder and loaded into members that last for the whole test. A
// second load therefore meets the root and error of the one before, which shows whether they are
// replaced.
class CustomLevelFileTest : public ::testing::Test {
protected:
    // Returns the full path, since the loader takes it and the error messages repeat it word for
    // word.
    std::string Write(const std::string& name, const std::string& text) {
        WriteTextFile(folder.Path() / name, text);
        return (folder.Path() / name).string();
    }
    // The optional path lets a test pass "no path at all" as well as a blank one. Both results
    // come back through the members.
    bool Load(const std::optional<std::string>& path) { return CustomLevelFile::TryLoad(path, root, error); }

    TempFolder folder;
    XmlContent root;
    std::string error;
};

TEST_F(CustomLevelFileTest, AReadableLevelGivesItsRootElement) {
    // The candy is the candyL element in the second layer; the settings layer holds none. One
    // candy in one layer is enough.
    EXPECT_TRUE(Load(Write("level.xml", "<map><layer name='settings'/><layer><candyL/></layer></map>")));
    EXPECT_STREQ(root.Root().name(), "map");
    EXPECT_TRUE(error.empty());
}

TEST_F(CustomLevelFileTest, RefusalsNameTheirReasonAndLeaveNoRoot) {
    const std::string missing = (folder.Path() / "missing.xml").string();
    // There is a candy element here, but it stands beside the layer and not inside it, so the
    // level still counts as having none.
    const std::string noCandy = Write("nocandy.xml", "<map><layer><star/></layer><candy/></map>");
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, "No level path was supplied."},
        {"   ", "No level path was supplied."},
        {missing, "Level file not found: " + missing},
        {noCandy, "Level file " + noCandy + " has no candy to play."},
    };
    for (const auto& [path, message] : cases) {
        // The root is given a document before each load, so finding it empty afterwards proves
        // that a refusal clears it and does not just leave it alone.
        root = XmlContent(std::make_shared<pugi::xml_document>());
        EXPECT_FALSE(Load(path));
        EXPECT_EQ(error, message);
        EXPECT_FALSE(root);
    }
    // Not well-formed: empty, only a comment, truncated, not XML at all, or a folder.
    std::filesystem::create_directories(folder.Path() / "folder.xml");
    for (const auto& [name, text] :
         std::vector<std::pair<std::string, std::string>>{{"empty.xml", ""},
                                                          {"comment.xml", "<!-- nothing -->"},
                                                          {"broken.xml", "<map><layer>"},
                                                          {"text.xml", "not a level"}}) {
        const std::string path = Write(name, text);
        EXPECT_FALSE(Load(path));
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix. The reason after the colon is left open, as it depends on how the text is
        // broken.
        EXPECT_EQ(error.rfind("Could not read level file " + path + ": ", 0), 0u) << error;
    }
}

// What stands at the path is named: a folder, a FIFO or a device is there, not missing. A FIFO is
// refused without being opened (an open for reading would wait for a writer).
TEST_F(CustomLevelFileTest, APathThatIsNoFileSaysWhatItIs) {
    const std::string directory = (folder.Path() / "folder.xml").string();
    std::filesystem::create_directories(directory);
    const std::string fifo = (folder.Path() / "fifo.xml").string();
    // Fatal, because without the FIFO the case below would only meet a missing file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The devices must be recognised by what they are and not by reading them: /dev/zero never
    // comes to an end, and /dev/null would look like an empty file.
    const std::pair<std::string, std::string> cases[] = {
        {directory, "Level path " + directory + " is a folder, not a level file."},
        {fifo, "Level path " + fifo + " is a named pipe (FIFO), not a level file."},
        {"/dev/zero", "Level path /dev/zero is a device, not a level file."},
        {"/dev/null", "Level path /dev/null is a device, not a level file."},
    };
    for (const auto& [path, message] : cases) {
        EXPECT_FALSE(Load(path));
        EXPECT_EQ(error, message);
        EXPECT_FALSE(root);
    }
}

TEST(CustomLevelSession, IsActiveOnlyForAPathThatIsNotBlank) {
    CustomLevelSession::Activate(std::string("  \t"));
    EXPECT_FALSE(CustomLevelSession::IsActive());
    // No file is written at this path. Being active means only that a path was given, not that it
    // can be read.
    CustomLevelSession::Activate(std::string("/levels/a.xml"));
    EXPECT_TRUE(CustomLevelSession::IsActive());
    EXPECT_EQ(CustomLevelSession::LevelPath(), "/levels/a.xml");
    // The session is static and outlives the test. Left active, it would turn a later boot in the
    // same process into a playtest.
    CustomLevelSession::Reset();
    EXPECT_FALSE(CustomLevelSession::IsActive());
}

}  // namespace
