// Reading, filtering with and writing the crash marker.
#include "render/RendererMemory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace corvx {

namespace fs = std::filesystem;

namespace {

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
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        // An empty file also leaves the stream failed; only a file that could not be opened is a failure.
        if (!in.is_open()) Log::Write(*Log::For("Sdl.Graphics"), RendererMemoryLog::MarkerReadFailed, path_);
        return std::nullopt;
    }
    remembered_ = TryParseKind(Trim(text.str()));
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
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (error || !out) Log::Write(*Log::For("Sdl.Graphics"), RendererMemoryLog::MarkerWriteFailed, path_);
}

}  // namespace corvx
