// The crash marker: what is read as a kind, which kind the filter drops, and what each step writes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "render/RendererMemory.h"
#include "save/PreferencesFixture.h"
#include "support/CapturingLog.h"

namespace corvx {
namespace {

using K = GraphicsBackendKind;

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct MarkerCase {
    const char* text;
    std::optional<K> expected;
};

TEST(RendererMemory, ReadsOneKindNameTrimmedInExactCase) {
    testing::TempFolder folder;
    const MarkerCase cases[] = {{"Software", K::Software},
                                {"  Software \r\n", K::Software},
                                {"OpenGL\n", K::OpenGL},
                                {"software", std::nullopt},
                                {"", std::nullopt},
                                {"2", std::nullopt},
                                {"OpenGL,Software", std::nullopt}};
    for (const MarkerCase& c : cases) {
        std::ofstream(folder.Path() / "renderer.txt", std::ios::binary | std::ios::trunc) << c.text;
        RendererMemory memory((folder.Path() / "renderer.txt").string());
        EXPECT_EQ(memory.Read(), c.expected) << "'" << c.text << "'";
    }
    RendererMemory missing((folder.Path() / "absent.txt").string());
    EXPECT_EQ(missing.Read(), std::nullopt);
}

TEST(RendererMemory, FilterDropsTheRememberedKindOnlyFromAChoice) {
    testing::TempFolder folder;
    std::ofstream(folder.Path() / "renderer.txt") << "OpenGL";
    RendererMemory memory((folder.Path() / "renderer.txt").string());
    memory.Read();
    EXPECT_EQ(memory.Filter({K::Vulkan, K::OpenGL, K::Software}), (std::vector<K>{K::Vulkan, K::Software}));
    EXPECT_EQ(memory.Filter({K::OpenGL}), (std::vector<K>{K::OpenGL})) << "a kind asked for by name is tried";
    EXPECT_EQ(memory.Filter({K::OpenGL, K::OpenGL}), (std::vector<K>{K::OpenGL, K::OpenGL}))
        << "nothing would be left";
}

TEST(RendererMemory, TheMarkerNamesAKindOnlyWhileItIsBroughtUp) {
    testing::TempFolder folder;
    const auto file = folder.Path() / "sub" / "renderer.txt";
    RendererMemory memory(file.string());
    memory.BeginAttempt(K::OpenGL);
    EXPECT_EQ(ReadAll(file), "OpenGL");
    memory.Absolve();
    EXPECT_EQ(ReadAll(file), "");
    memory.BeginAttempt(K::Software);
    memory.RecordSuccess();
    EXPECT_EQ(ReadAll(file), "");
    EXPECT_EQ(memory.Remembered(), std::nullopt);
}

// A marker that is no regular file of sensible size is refused without waiting on it or reading it
// whole; the read is logged as failed and nothing is remembered.
TEST(RendererMemory, OnlyASmallRegularFileIsReadAsAMarker) {
    testing::TempFolder folder;
    const auto file = folder.Path() / "renderer.txt";
    const std::function<void()> plant[] = {
        [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },  // a read would wait for a writer for ever
        [&] { std::filesystem::create_directory(file); },
        [&] {  // far larger than any kind's name, and sparse so the test stays cheap
            std::ofstream(file, std::ios::binary) << "OpenGL";
            std::filesystem::resize_file(file, uintmax_t{2} << 30);
        },
    };
    for (const auto& make : plant) {
        std::filesystem::remove_all(file);
        make();
        testing::ScopedLogCapture log;
        RendererMemory memory(file.string());
        EXPECT_EQ(memory.Read(), std::nullopt);
        EXPECT_TRUE(log->Contains(file.string(), "MarkerReadFailed"));
    }
}

// A link planted at the marker's name is replaced by the marker, and the file it points to keeps its
// text.
TEST(RendererMemory, WritingNeverFollowsALinkAtTheMarkersName) {
    testing::TempFolder folder;
    const auto target = folder.Path() / "precious.txt";
    std::ofstream(target, std::ios::binary) << "keep me";
    const auto file = folder.Path() / "renderer.txt";
    std::filesystem::create_symlink(target, file);
    RendererMemory memory(file.string());
    memory.BeginAttempt(K::Software);
    EXPECT_EQ(ReadAll(target), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    EXPECT_EQ(ReadAll(file), "Software");
}

}  // namespace
}  // namespace corvx
