// The crash marker "renderer.txt": it names a backend kind exactly while that kind is being brought up,
// so a kind that killed the process is skipped once at the next start.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Log.h"
#include "render/GraphicsBackendKind.h"

namespace corvx {

class RendererMemoryLog {
public:
    static constexpr LogEvent MarkerWriteFailed{1471981621, "MarkerWriteFailed", LogLevel::Debug,
                                                "Could not write the renderer marker '{Path}'"};
    static constexpr LogEvent MarkerReadFailed{908064906, "MarkerReadFailed", LogLevel::Debug,
                                               "Could not read the renderer marker '{Path}'"};
};

class RendererMemory {
public:
    static constexpr const char* FileName = "renderer.txt";

    explicit RendererMemory(std::string path) : path_(std::move(path)) {}

    // Reads the marker: its whole text, trimmed, as a kind name in exact case; none when the file is
    // missing, empty, unreadable (logged) or names no kind.
    std::optional<GraphicsBackendKind> Read();
    // Without the remembered kind when the order has at least two kinds and something would be left;
    // otherwise the order unchanged (a kind asked for by name is always tried).
    std::vector<GraphicsBackendKind> Filter(const std::vector<GraphicsBackendKind>& order) const;
    // Writes the kind's name just before its device is created.
    void BeginAttempt(GraphicsBackendKind kind);
    // Both forget the kind and leave the marker empty.
    void RecordSuccess();
    void Absolve();
    // Creates the folder when needed and replaces the file's text (UTF-8, no byte-order mark); failures
    // are logged and otherwise ignored.
    void Write(const std::string& text);

    const std::string& Path() const { return path_; }
    std::optional<GraphicsBackendKind> Remembered() const { return remembered_; }

private:
    std::string path_;
    std::optional<GraphicsBackendKind> remembered_;
};

}  // namespace corvx
