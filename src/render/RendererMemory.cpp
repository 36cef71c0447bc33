// Reading, filtering with and writing the crash marker.
#include "render/RendererMemory.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/BoundedFile.h"
#include "core/SystemEnvironment.h"

namespace corvx {

namespace fs = std::filesystem;

namespace {

// A kind's name is a few bytes; anything much longer is no marker of ours.
constexpr uintmax_t MarkerLimit = 4096;

std::string Trim(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

std::optional<GraphicsBackendKind> RendererMemory::Read() {
    remembered_.reset();
    std::error_code error;
    if (!fs::exists(path_, error)) {
        if (error) Log::Write(*Log::For("Sdl.Graphics"), RendererMemoryLog::MarkerReadFailed, path_);
        return std::nullopt;
    }
    // Like every save-folder file: a FIFO, a folder or a huge file there is refused, never waited on or
    // read whole.
    std::string text;
    try {
        text = BoundedFile::Read(path_, MarkerLimit);
    } catch (const std::exception& ex) {
        Log::WriteException(*Log::For("Sdl.Graphics"), RendererMemoryLog::MarkerReadFailed, ex, path_);
        return std::nullopt;
    }
    remembered_ = TryParseKind(Trim(text));
    return remembered_;
}

std::vector<GraphicsBackendKind> RendererMemory::Filter(const std::vector<GraphicsBackendKind>& order) const {
    if (!remembered_ || order.size() < 2) return order;
    std::vector<GraphicsBackendKind> kept;
    std::copy_if(order.begin(), order.end(), std::back_inserter(kept),
                 [this](GraphicsBackendKind kind) { return kind != *remembered_; });
    return kept.empty() ? order : kept;
}

void RendererMemory::BeginAttempt(GraphicsBackendKind kind) {
    Write(KindName(kind));
}

void RendererMemory::RecordSuccess() {
    remembered_.reset();
    Write("");
}

void RendererMemory::Absolve() {
    remembered_.reset();
    Write("");
}

void RendererMemory::Write(const std::string& text) {
    std::error_code error;
    const fs::path file(path_);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
    // Replaced through a new file of our own: a link planted at the name is replaced, never written
    // through. The marker must be on the disk before the device is created, so a folder lock held by
    // another program is not waited for.
    try {
        SystemEnvironment::Current().ReplaceFileEvenIfLocked(file, text);
    } catch (const std::exception& ex) {
        Log::WriteException(*Log::For("Sdl.Graphics"), RendererMemoryLog::MarkerWriteFailed, ex, path_);
    }
}

}  // namespace corvx
