// libFuzzer target: "renderer.txt", the marker naming the drawing kind being set up. Whatever the file
// holds, it names one kind or none, and the order of kinds to try never loses a kind asked for or
// comes out empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "FuzzTempFolder.h"
#include "render/RendererMemory.h"

using namespace corvx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = fuzz::TempFolder() / RendererMemory::FileName;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    RendererMemory memory(path.string());
    const auto kind = memory.Read();
    const std::vector<GraphicsBackendKind> order = {GraphicsBackendKind::OpenGL,
                                                    GraphicsBackendKind::Software};
    const auto kept = memory.Filter(order);
    if (kept.empty() || kept.size() > order.size()) std::abort();
    if (!kind && kept != order) std::abort();
    if (memory.Filter({GraphicsBackendKind::Software}).size() != 1) std::abort();
    return 0;
}
