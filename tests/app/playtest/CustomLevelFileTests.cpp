// Loading a playtest level file and the session it starts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/playtest/CustomLevelFile.h"
#include "app/playtest/CustomLevelSession.h"
#include "save/PreferencesFixture.h"

using namespace corvx;
using namespace corvx::testing;

namespace {

class CustomLevelFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        WriteTextFile(folder.Path() / name, text);
        return (folder.Path() / name).string();
    }
    bool Load(const std::optional<std::string>& path) { return CustomLevelFile::TryLoad(path, root, error); }

    TempFolder folder;
    XmlContent root;
    std::string error;
};

TEST_F(CustomLevelFileTest, AReadableLevelGivesItsRootElement) {
    EXPECT_TRUE(Load(Write("level.xml", "<map><layer name='settings'/><layer><candyL/></layer></map>")));
    EXPECT_STREQ(root.Root().name(), "map");
    EXPECT_TRUE(error.empty());
}

TEST_F(CustomLevelFileTest, RefusalsNameTheirReasonAndLeaveNoRoot) {
    const std::string missing = (folder.Path() / "missing.xml").string();
    const std::string noCandy = Write("nocandy.xml", "<map><layer><star/></layer><candy/></map>");
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, "No level path was supplied."},
        {"   ", "No level path was supplied."},
        {missing, "Level file not found: " + missing},
        {noCandy, "Level file " + noCandy + " has no candy to play."},
    };
    for (const auto& [path, message] : cases) {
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
        EXPECT_EQ(error.rfind("Could not read level file " + path + ": ", 0), 0u) << error;
    }
    EXPECT_FALSE(Load((folder.Path() / "folder.xml").string()));
    EXPECT_EQ(error, "Level file not found: " + (folder.Path() / "folder.xml").string());
    // A FIFO is refused without being opened (an open for reading would wait for a writer).
    const std::string fifo = (folder.Path() / "fifo.xml").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(Load(fifo));
    EXPECT_EQ(error, "Level file not found: " + fifo);
}

TEST(CustomLevelSession, IsActiveOnlyForAPathThatIsNotBlank) {
    CustomLevelSession::Activate(std::string("  \t"));
    EXPECT_FALSE(CustomLevelSession::IsActive());
    CustomLevelSession::Activate(std::string("/levels/a.xml"));
    EXPECT_TRUE(CustomLevelSession::IsActive());
    EXPECT_EQ(CustomLevelSession::LevelPath(), "/levels/a.xml");
    CustomLevelSession::Reset();
    EXPECT_FALSE(CustomLevelSession::IsActive());
}

}  // namespace
