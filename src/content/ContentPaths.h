// Where the content folder lies, the path builders for its sub-folders, and how content files are
// opened: as in-memory streams, as decoded text and as XML documents.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "core/Log.h"

namespace corvx {

class IContentStore;

class ContentPathsLog {
public:
    static constexpr LogEvent XmlLoadFailed{1041, "XmlLoadFailed", LogLevel::Error,
                                            "Could not load XML content '{FileName}'"};
};

// The root element of a loaded XML content file. It shares ownership of its document, so the element
// and every node reached from it stay valid while any copy lives. Empty when nothing was loaded.
class XmlContent {
public:
    XmlContent() = default;
    explicit XmlContent(std::shared_ptr<pugi::xml_document> document) : document_(std::move(document)) {}

    pugi::xml_node Root() const { return document_ ? document_->document_element() : pugi::xml_node(); }
    const std::shared_ptr<pugi::xml_document>& Document() const { return document_; }
    explicit operator bool() const { return document_ != nullptr; }

private:
    std::shared_ptr<pugi::xml_document> document_;
};

class ContentPaths {
public:
    // "images/backgrounds" and "images/animations", joined with the platform separator.
    static const std::string BackgroundsFolder;
    static const std::string AnimationsFolder;

    // The "content" folder beside the executable (or inside an application bundle's resources).
    static std::string GetContentRootAbsolute();
    // The content root for an executable in `executableFolder`.
    static std::filesystem::path ContentRootFor(const std::filesystem::path& executableFolder);
    // The folder that holds the running executable; the working folder when it cannot be read.
    static std::filesystem::path ExecutableFolder();

    // The whole file as a read-only in-memory stream. A blank path raises std::invalid_argument; a
    // path the content store refuses raises std::invalid_argument; a file that cannot be read raises
    // std::filesystem::filesystem_error.
    static std::unique_ptr<std::istream> OpenStream(std::string_view relativePath);
    // The same through a given store (a pool thread reads through the store it was handed).
    static std::unique_ptr<std::istream> OpenStream(std::string_view relativePath,
                                                    const IContentStore& store);
    // The path as the content store sees it: backslashes become "/", and everything up to the last
    // "/content/" (or a leading "content/"), any letter case, is removed.
    static std::string NormalizeContentPath(std::string_view relativePath);

    // The root element of an XML content file; empty for a blank path (silently) and when the file
    // cannot be read or parsed (logged as XmlLoadFailed).
    static XmlContent LoadXml(std::string_view relativePath);
    static XmlContent LoadXml(std::string_view relativePath, const IContentStore& store);

    // The rest of a stream as UTF-8 text (see DecodeText).
    static std::string ReadAllText(std::istream& stream);
    // Bytes to UTF-8 text: a byte-order mark selects UTF-8, UTF-16 or UTF-32 (either byte order) and is
    // dropped; without one the bytes are UTF-8. Malformed sequences become U+FFFD.
    static std::string DecodeText(std::string_view bytes);

    static std::string GetStringsPath(std::string_view code);
    // "content/images/<name><extension>"; the leading "content" is dropped again when it is opened.
    static std::string GetImagePath(std::string_view name, std::string_view extension);
    static std::string GetSoundEffectPath(std::string_view file);
    static std::string GetVideoPath(std::string_view name);

    // Joins path pieces with the platform separator.
    static std::string Join(std::initializer_list<std::string_view> parts);
};

}  // namespace corvx
