// Localized texts: one table per language code read from "locales/<code>.json", cached under a lock,
// looked up with English and then the key itself as fallbacks.
#pragma once

#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/Log.h"

namespace corvx {

class LocalizationManagerLog {
public:
    static constexpr LogEvent StringsUnavailable{1042, "StringsUnavailable", LogLevel::Debug,
                                                 "No localization file '{FileName}'"};
    static constexpr LogEvent LoadFailed{
        1043, "LoadFailed", LogLevel::Warning,
        "Failed to load localization strings for '{LanguageCode}': {Reason}"};
};

class LocalizationManager {
public:
    // Key (exact, case-sensitive) to text.
    using Table = std::unordered_map<std::string, std::string>;

    // The text for a key in a language: that language's table, then English (unless the code is "en"),
    // then the key itself. An empty key gives "".
    static std::string GetString(std::string_view key, std::string_view languageCode);
    // Loads English and the current language into the cache.
    static void EnsureLoaded();
    // Empties the cache; the next lookup reads the files again.
    static void ClearCache();

    // The cached table of a language, loading it (outside the lock) when it is not cached yet. A
    // language without a readable file is cached as an empty table.
    static std::shared_ptr<const Table> GetLanguageStrings(std::string_view languageCode);
    // Reads "locales/<code>.json"; a missing or malformed file gives an empty table and a log entry.
    static Table LoadLanguageFile(std::string_view languageCode);
    // Opens a content file, or gives nullptr (logged as StringsUnavailable) when it cannot be opened.
    static std::unique_ptr<std::istream> OpenStream(const std::string& path);

    // Fills a table from the bytes of a localization file (byte-order mark honoured). The root must be
    // an object; its string members are entries, and the string members of its object members are
    // entries under their own names; everything else is ignored; later entries replace earlier ones.
    // Raises std::runtime_error (with the reader's message) for malformed JSON or a non-object root,
    // leaving the table empty.
    static void ReadTable(std::string_view bytes, Table& table);
};

}  // namespace corvx
