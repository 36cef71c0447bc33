// The allocator setting of the game's process: large blocks leave the process when they are freed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/posix/ProcessMemory.h"

extern char** environ;

namespace corvx::testing {
namespace {

constexpr const char* kChildVariable = "CORVX_PROCESS_MEMORY_CHILD";

// Allocated, touched and read back, so that the compiler keeps the block.
uint8_t* Touched(size_t bytes) {
    auto* block = static_cast<uint8_t*>(std::malloc(bytes));
    for (size_t i = 0; i < bytes; i += 4096) block[i] = static_cast<uint8_t>(i >> 12);
    volatile uint8_t sink = block[bytes / 2];
    (void)sink;
    return block;
}

// Runs in a process of its own (started by the test below), whose allocator has no free space yet
// that a block could be taken from: a large block freed, then a picture-sized one, which must get pages
// of its own and hand them back when freed. Exit status 0 when it did, 1 when it stayed in the pools.
TEST(ProcessMemoryChild, PictureSizedBlockGetsPagesOfItsOwn) {
    if (!std::getenv(kChildVariable)) GTEST_SKIP() << "runs only as the child of the test below";
    ProcessMemory::ReturnLargeBlocksToSystem();
    malloc_trim(0);  // what the test program's start-up freed is not taken for the blocks below
    // Left to itself, the allocator would serve every block below this size from its pools from now on.
    std::free(Touched(size_t{30} << 20));
    const size_t mappedBefore = mallinfo2().hblkhd;
    const size_t picture = size_t{20} << 20;  // a large atlas
    uint8_t* block = Touched(picture);
    const bool own = mallinfo2().hblkhd >= mappedBefore + picture;
    std::free(block);
    const bool returned = mallinfo2().hblkhd < mappedBefore + picture;
    std::_Exit(own && returned ? 0 : 1);
}

// Runs in a process of its own: a frame's worth of small blocks (as a CPU rasteriser takes and frees every
// frame) freed again must stay with the heap, not be handed back to the system and asked for again next
// frame. Exit status 0 when the heap kept them, 1 when it shrank.
TEST(ProcessMemoryChild, FreedSmallBlocksStayWithTheHeap) {
    if (!std::getenv(kChildVariable)) GTEST_SKIP() << "runs only as the child of the test below";
    ProcessMemory::ReturnLargeBlocksToSystem();
    malloc_trim(0);
    const size_t heapBefore = mallinfo2().arena;
    // Blocks of 16 KiB until the heap has grown by 8 MiB: the test program's start-up leaves free space
    // inside the heap that serves the first of them.
    std::vector<uint8_t*> blocks;
    while (mallinfo2().arena < heapBefore + (size_t{8} << 20) && blocks.size() < 4096)
        blocks.push_back(Touched(16 << 10));
    const size_t heapGrown = mallinfo2().arena;
    for (auto at = blocks.rbegin(); at != blocks.rend(); ++at) std::free(*at);
    std::_Exit(heapGrown >= heapBefore + (size_t{8} << 20) && mallinfo2().arena >= heapGrown ? 0 : 1);
}

// The exit status of this test program run with `filter` as the child of ProcessMemoryChild.
int ChildStatus(const std::string& filter) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args{self, "--gtest_filter=" + filter};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables{std::string(kChildVariable) + "=1"};
    for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(ProcessMemoryTest, AFreedPictureSizedBlockLeavesTheProcessEvenAfterALargerOne) {
    if (!ProcessMemory::ReturnLargeBlocksToSystem()) GTEST_SKIP() << "the allocator takes no settings here";
    EXPECT_EQ(ChildStatus("ProcessMemoryChild.PictureSizedBlockGetsPagesOfItsOwn"), 0)
        << "the freed block stayed in the allocator's pools";
}

TEST(ProcessMemoryTest, SmallBlocksFreedEveryFrameDoNotShrinkAndRegrowTheHeap) {
    if (!ProcessMemory::ReturnLargeBlocksToSystem()) GTEST_SKIP() << "the allocator takes no settings here";
    EXPECT_EQ(ChildStatus("ProcessMemoryChild.FreedSmallBlocksStayWithTheHeap"), 0)
        << "the heap was trimmed after the blocks were freed";
}

}  // namespace
}  // namespace corvx::testing
