// Reading a level file from anywhere on disk (not through the content store).
#include "app/playtest/CustomLevelFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string_view>

#include "core/BoundedFile.h"
#include "levels/LevelDocumentLimits.h"

namespace corvx {

bool CustomLevelFile::HasCandy(const pugi::xml_node& root) {
    for (const pugi::xml_node layer : root.children()) {
        for (const pugi::xml_node element : layer.children()) {
            const std::string_view name = element.name();
            if (name == "candy" || name == "candyL" || name == "candyR") return true;
        }
    }
    return false;
}

std::optional<std::string> CustomLevelFile::NotALevelFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code statusError;
    const fs::file_status status = fs::status(path, statusError);
    switch (status.type()) {
        case fs::file_type::regular:
            return std::nullopt;
        case fs::file_type::directory:
            return "Level path " + path + " is a folder, not a level file.";
        case fs::file_type::fifo:
            return "Level path " + path + " is a named pipe (FIFO), not a level file.";
        case fs::file_type::character:
        case fs::file_type::block:
            return "Level path " + path + " is a device, not a level file.";
        case fs::file_type::socket:
            return "Level path " + path + " is a socket, not a level file.";
        case fs::file_type::not_found:
            return "Level file not found: " + path;
        default:
            break;
    }
    if (statusError && statusError != std::errc::no_such_file_or_directory)
        return "Could not read level file " + path + ": " + statusError.message();
    return "Level file not found: " + path;
}

bool CustomLevelFile::TryLoad(const std::optional<std::string>& path, XmlContent& root, std::string& error) {
    root = XmlContent();
    error.clear();
    if (!path || std::all_of(path->begin(), path->end(), [](unsigned char c) { return std::isspace(c); })) {
        error = "No level path was supplied.";
        return false;
    }
    // A folder, a FIFO or a device is no level file (a FIFO would block the read for ever); the refusal
    // says what stands at the path, so the player is not sent looking for a file that is there.
    if (const std::optional<std::string> what = NotALevelFile(*path)) {
        error = *what;
        return false;
    }
    std::string bytes;
    try {
        bytes = BoundedFile::Read(*path, BoundedFile::ContentFileLimit);
    } catch (const std::exception& ex) {
        error = "Could not read level file " + *path + ": " + ex.what();
        return false;
    }
    return TryParse(bytes, *path, root, error);
}

bool CustomLevelFile::TryParse(std::string_view bytes, const std::string& path, XmlContent& root,
                               std::string& error) {
    root = XmlContent();
    error.clear();
    auto document = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result parsed = document->load_buffer(bytes.data(), bytes.size());
    // pugixml reports an empty or comment-only file as "no document element"; that is not well-formed
    // XML, so it is a read failure like any other malformed document.
    if (!parsed) {
        error = "Could not read level file " + path + ": " + parsed.description();
        return false;
    }
    if (!document->document_element()) {
        error = "Level file " + path + " contains no root element.";
        return false;
    }
    // What is beyond the document's bounds goes before anything reads it (said once, naming the file).
    LevelDocumentLimits::Apply(document->document_element(), path);
    if (!HasCandy(document->document_element())) {
        error = "Level file " + path + " has no candy to play.";
        return false;
    }
    root = XmlContent(std::move(document));
    return true;
}

}  // namespace corvx
