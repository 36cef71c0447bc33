// Content root, content path builders, stream and text reading with byte-order marks, XML loading.
#include "content/ContentPaths.h"

#include "core/BoundedFile.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "content/IContentStore.h"
#include "core/ParsingHelpers.h"
#include "core/SystemEnvironment.h"
#include "graphics/FontGeneric.h"
#include "platform/PlatformServices.h"

namespace corvx {

namespace {

// Turns a content path into file bytes, decoded text or a parsed XML document. A path is
// normalized, resolved by a content store and read whole into memory, so the stream a caller gets
// no longer depends on an open file. Text goes through DecodeText, which picks a decoder by
// byte-order mark and puts U+FFFD where input is malformed. LoadXml hands the raw bytes to pugixml
// and turns a failure into a log entry, while OpenStream lets its exceptions reach the caller. The
// path builders join strings and touch no disk.
constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
constexpr char32_t kReplacement = 0xFFFD;

// Copies well-formed UTF-8 and replaces each maximal ill-formed subsequence with one U+FFFD.
std::string RepairUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // Stays 0 for a byte that cannot start a sequence: 0x80 to 0xBF, 0xC0, 0xC1 and 0xF5
        // upwards. The loop below is then skipped and that single byte is replaced.
        size_t length = 0;
        unsigned char low = 0x80;  // bounds of the second byte rule out overlongs, surrogates, > U+10FFFF
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        // Counts the bytes accepted so far, so the byte that broke the sequence is looked at again
        // as a possible lead. For E2 82 41 the loop stops at 2: E2 82 becomes one U+FFFD and 41 is
        // kept as "A".
        size_t taken = 1;
        bool valid = length != 0;
        for (; valid && taken < length; ++taken) {
            if (i + taken >= bytes.size()) {
                valid = false;
                break;
            }
            const auto next = static_cast<unsigned char>(bytes[i + taken]);
            // The narrowed bounds hold for the second byte alone. E0 80 fails here because E0
            // needs at least A0 next.
            const unsigned char min = taken == 1 ? low : 0x80;
            const unsigned char max = taken == 1 ? high : 0xBF;
            if (next < min || next > max) {
                valid = false;
                break;
            }
        }
        if (valid) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            AppendUtf8(out, kReplacement);
            i += taken;
        }
    }
    return out;
}

// Builds one code unit, most significant byte first, whatever the order in the file: 41 00 read
// little-endian gives 0x0041. The caller must make sure that `width` bytes exist at `at`; nothing
// is checked here.
uint32_t ReadUnit(std::string_view bytes, size_t at, size_t width, bool bigEndian) {
    uint32_t value = 0;
    for (size_t k = 0; k < width; ++k) {
        const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? k : width - 1 - k)]);
        value = (value << 8) | byte;
    }
    return value;
}

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i + 2 <= bytes.size()) {
        const uint32_t unit = ReadUnit(bytes, i, 2, bigEndian);
        i += 2;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 2 <= bytes.size()) {
            const uint32_t second = ReadUnit(bytes, i, 2, bigEndian);
            // The second unit is consumed only when it completes the pair; otherwise the next
            // round reads it as a unit of its own. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
            // = U+1F600.
            if (second >= 0xDC00 && second <= 0xDFFF) {
                i += 2;
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (second - 0xDC00));
                continue;
            }
        }
        AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
    }
    // An odd byte left at the end is half a unit and becomes one U+FFFD.
    if (i < bytes.size()) AppendUtf8(out, kReplacement);
    return out;
}

std::string FromUtf32(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4) {
        const uint32_t cp = ReadUnit(bytes, i, 4, bigEndian);
        // Surrogate values are refused although they fit the range, because they are not
        // characters in UTF-32 and have no valid UTF-8 form.
        const bool valid = cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        AppendUtf8(out, valid ? cp : kReplacement);
    }
    // One to three bytes left over become a single U+FFFD.
    if (i < bytes.size()) AppendUtf8(out, kReplacement);
    return out;
}

bool HasPrefix(std::string_view bytes, std::string_view prefix) {
    // substr clamps to the available length, so input shorter than the prefix compares unequal
    // instead of failing.
    return bytes.substr(0, prefix.size()) == prefix;
}

std::string ReadWholeFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) throw fs::filesystem_error("Could not open content file", path, error);
    if (fs::is_directory(status))
        throw fs::filesystem_error("Could not open content file", path,
                                   std::make_error_code(std::errc::is_a_directory));
    // A FIFO or a device would block the read or never end.
    if (!fs::is_regular_file(status))
        throw fs::filesystem_error("Could not open content file (not a regular file)", path,
                                   std::make_error_code(std::errc::invalid_argument));
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    const auto size = fs::file_size(path, error);
    if (error) throw fs::filesystem_error("Could not open content file", path, error);
    if (size > BoundedFile::ContentFileLimit)
        throw fs::filesystem_error("Could not open content file (" + std::to_string(size) +
                                       " bytes, more than the " +
                                       std::to_string(BoundedFile::ContentFileLimit) + " allowed)",
                                   path, std::make_error_code(std::errc::file_too_large));
    // A stream reports a failed open only through its state. Clearing errno first keeps an older
    // error from being reported as the cause; EACCES stands in when the open leaves errno at 0.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw fs::filesystem_error("Could not open content file", path,
                                   std::error_code(errno != 0 ? errno : EACCES, std::generic_category()));
    std::string bytes(static_cast<size_t>(size), '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken gives fewer bytes and is an error rather than a
    // text padded with NULs.
    if (static_cast<uintmax_t>(file.gcount()) != size)
        throw fs::filesystem_error("Could not read content file", path,
                                   std::make_error_code(std::errc::io_error));
    return bytes;
}

}  // namespace

// Join relies only on the constexpr separator, so these two can be initialized without waiting for
// another static object.
const std::string ContentPaths::BackgroundsFolder = ContentPaths::Join({"images", "backgrounds"});
const std::string ContentPaths::AnimationsFolder = ContentPaths::Join({"images", "animations"});

std::filesystem::path ContentPaths::ExecutableFolder() {
    const std::filesystem::path executable = SystemEnvironment::Current().ExecutablePath();
    std::error_code error;
    // The error code overload gives an empty path instead of throwing when the working folder is
    // unavailable.
    if (executable.empty()) return std::filesystem::current_path(error);
    return executable.parent_path();
}

std::filesystem::path ContentPaths::ContentRootFor(const std::filesystem::path& executableFolder) {
    std::filesystem::path folder = executableFolder.lexically_normal();
    // A trailing separator leaves an empty file name, which would hide the last folder from the
    // bundle test: "/opt/game/" becomes "/opt/game". A bare root stays as it is.
    if (!folder.has_filename() && folder.has_parent_path() && folder != folder.root_path())
        folder = folder.parent_path();
    // Walks upwards so that an executable nested deeper below "MacOS" is recognized too.
    // "/Apps/Game.app/Contents/MacOS" gives "/Apps/Game.app/Contents/Resources/content".
    for (auto current = folder; !current.empty(); current = current.parent_path()) {
        const auto contents = current.parent_path();
        const auto bundle = contents.parent_path();
        if (ParsingHelpers::EqualsIgnoreAsciiCase(current.filename().string(), "MacOS") &&
            ParsingHelpers::EqualsIgnoreAsciiCase(contents.filename().string(), "Contents") &&
            ParsingHelpers::EndsWithIgnoreAsciiCase(bundle.filename().string(), ".app"))
            return contents / "Resources" / "content";
        // The parent of a root path is the root itself, so without this test the walk would not
        // end for an absolute path.
        if (current == current.parent_path()) break;
    }
    return folder / "content";
}

std::string ContentPaths::GetContentRootAbsolute() {
    return std::filesystem::absolute(ContentRootFor(ExecutableFolder())).string();
}

std::string ContentPaths::NormalizeContentPath(std::string_view relativePath) {
    std::string path(relativePath);
    for (char& c : path)
        if (c == '\\') c = '/';
    // Slashes are unified first so that one search covers both kinds.
    // "C:\game\content\images\a.png" gives "images/a.png"; the 9 is the length of "/content/" and
    // the 8 below that of "content/".
    const size_t inner = ParsingHelpers::FindLastIgnoreAsciiCase(path, "/content/");
    if (inner != std::string::npos) return path.substr(inner + 9);
    if (ParsingHelpers::StartsWithIgnoreAsciiCase(path, "content/")) return path.substr(8);
    return path;
}

std::unique_ptr<std::istream> ContentPaths::OpenStream(std::string_view relativePath) {
    // The temporary shared_ptr lives until the call has returned, which keeps the store alive
    // while it resolves the path.
    return OpenStream(relativePath, *PlatformServices::GetContentStore());
}

std::unique_ptr<std::istream> ContentPaths::OpenStream(std::string_view relativePath,
                                                       const IContentStore& store) {
    if (ParsingHelpers::IsBlank(relativePath))
        throw std::invalid_argument("The content path is empty or white space. (Parameter 'relativePath')");
    const std::string resolved = store.Resolve(NormalizeContentPath(relativePath));
    return std::make_unique<std::istringstream>(ReadWholeFile(resolved), std::ios::in | std::ios::binary);
}

XmlContent ContentPaths::LoadXml(std::string_view relativePath) {
    // Tested before the store is fetched, so a blank path does not cause the default store to be
    // created.
    if (ParsingHelpers::IsBlank(relativePath)) return {};
    return LoadXml(relativePath, *PlatformServices::GetContentStore());
}

XmlContent ContentPaths::LoadXml(std::string_view relativePath, const IContentStore& store) {
    if (ParsingHelpers::IsBlank(relativePath)) return {};
    try {
        auto stream = OpenStream(relativePath, store);
        const std::string bytes{std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>()};
        auto document = std::make_shared<pugi::xml_document>();
        // load_buffer parses a private copy, so the document stays usable after `bytes` is gone.
        const pugi::xml_parse_result result = document->load_buffer(bytes.data(), bytes.size());
        if (!result)
            throw std::runtime_error(std::string("Malformed XML at byte ") + std::to_string(result.offset) +
                                     ": " + result.description());
        return XmlContent(std::move(document));
    } catch (const std::exception& ex) {
        Log::WriteException(*Log::For("Content.Xml"), ContentPathsLog::XmlLoadFailed, ex, relativePath);
        return {};
    }
}

std::string ContentPaths::ReadAllText(std::istream& stream) {
    std::ostringstream bytes;
    // Inserting an empty buffer would set failbit on `bytes`, so a stream already at its end is
    // skipped and decodes to an empty text.
    if (stream.peek() != EOF) bytes << stream.rdbuf();
    if (stream.bad()) throw std::ios_base::failure("Could not read the content stream");
    return DecodeText(bytes.view());
}

std::string ContentPaths::DecodeText(std::string_view bytes) {
    if (HasPrefix(bytes, "\xEF\xBB\xBF")) return RepairUtf8(bytes.substr(3));
    // The UTF-32 marks are tested before the UTF-16 ones because FF FE 00 00 also begins with FF
    // FE. The explicit length 4 is needed: taken as a C string, the literal would end at its first
    // NUL, and 00 00 FE FF would become an empty prefix that matches all input.
    if (HasPrefix(bytes, std::string_view("\xFF\xFE\x00\x00", 4))) return FromUtf32(bytes.substr(4), false);
    if (HasPrefix(bytes, std::string_view("\x00\x00\xFE\xFF", 4))) return FromUtf32(bytes.substr(4), true);
    if (HasPrefix(bytes, "\xFF\xFE")) return FromUtf16(bytes.substr(2), false);
    if (HasPrefix(bytes, "\xFE\xFF")) return FromUtf16(bytes.substr(2), true);
    return RepairUtf8(bytes);
}

std::string ContentPaths::GetStringsPath(std::string_view code) {
    return Join({"locales", std::string(code) + ".json"});
}

std::string ContentPaths::GetImagePath(std::string_view name, std::string_view extension) {
    // The extension is appended as given, so the caller supplies its dot.
    return Join({"content", "images", std::string(name).append(extension)});
}

std::string ContentPaths::GetSoundEffectPath(std::string_view file) {
    return Join({"sounds", "sfx", file});
}

std::string ContentPaths::GetVideoPath(std::string_view name) {
    return Join({"video_hd", std::string(name) + ".mp4"});
}

std::string ContentPaths::Join(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts) {
        // No separator is put before the first non-empty piece or after one already there. An
        // empty middle piece vanishes ("a", "", "b" gives "a/b" with "/" as separator), while an
        // empty last piece leaves a trailing separator.
        if (!joined.empty() && joined.back() != kSeparator) joined += kSeparator;
        joined.append(part);
    }
    return joined;
}

}  // namespace corvx
