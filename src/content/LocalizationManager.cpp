// Localization tables: file reading with a streaming JSON reader (document order matters: later
// entries win across groups and the top level), the cache and the fallback lookup.
#include "content/LocalizationManager.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ContentPaths.h"
#include "core/JsonNesting.h"
#include "core/LanguageHelper.h"
#include "core/ProcessSlots.h"

namespace corvx {

namespace {

struct Cache {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<const LocalizationManager::Table>, std::less<>> tables;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// Collects the entries of a localization document as the reader walks it, so that duplicate keys are
// resolved in document order.
class TableReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit TableReader(LocalizationManager::Table& table) : table_(table) {}

    const std::string& Error() const { return error_; }

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool string(string_t& text) override {
        if (!Value()) return false;
        if (InEntryObject()) table_.insert_or_assign(key_, text);
        return true;
    }
    bool start_object(std::size_t) override {
        open_.push_back(true);
        return true;
    }
    bool key(string_t& name) override {
        key_ = name;
        return true;
    }
    bool end_object() override {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        if (!Value()) return false;
        open_.push_back(false);
        return true;
    }
    bool end_array() override {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        error_ = ex.what();
        return false;
    }

private:
    // A value outside any container is the root, which must be an object.
    bool Value() {
        if (!open_.empty()) return true;
        error_ = "The root of the localization file is not a JSON object.";
        return false;
    }
    // Entries live in the root object and in objects that are direct members of it (groups).
    bool InEntryObject() const { return open_.size() == 1 || (open_.size() == 2 && open_[1]); }

    LocalizationManager::Table& table_;
    std::vector<bool> open_;  // the open containers, outermost first; true for an object
    std::string key_;         // the member name the next value belongs to
    std::string error_;
};

}  // namespace

std::string LocalizationManager::GetString(std::string_view key, std::string_view languageCode) {
    if (key.empty()) return {};
    const std::string wanted(key);
    const auto table = GetLanguageStrings(languageCode);
    if (auto found = table->find(wanted); found != table->end()) return found->second;
    if (languageCode == "en") return wanted;
    const auto english = GetLanguageStrings("en");
    if (auto found = english->find(wanted); found != english->end()) return found->second;
    return wanted;
}

void LocalizationManager::EnsureLoaded() {
    GetLanguageStrings("en");
    const std::string current = LanguageHelper::ToCode(LanguageHelper::CurrentLanguage);
    if (current != "en") GetLanguageStrings(current);
}

void LocalizationManager::ClearCache() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.lock);
    cache.tables.clear();
}

std::shared_ptr<const LocalizationManager::Table> LocalizationManager::GetLanguageStrings(
    std::string_view languageCode) {
    Cache& cache = TheCache();
    {
        std::lock_guard lock(cache.lock);
        if (auto found = cache.tables.find(languageCode); found != cache.tables.end()) return found->second;
    }
    // Read outside the lock: two threads may both load a language; the tables they store are equal.
    auto loaded = std::make_shared<const Table>(LoadLanguageFile(languageCode));
    std::lock_guard lock(cache.lock);
    cache.tables.insert_or_assign(std::string(languageCode), loaded);
    return loaded;
}

LocalizationManager::Table LocalizationManager::LoadLanguageFile(std::string_view languageCode) {
    Table table;
    auto stream = OpenStream(ContentPaths::GetStringsPath(languageCode));
    if (!stream) return table;
    try {
        const std::string bytes{std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>()};
        if (stream->bad()) throw std::runtime_error("The localization file could not be read.");
        ReadTable(bytes, table);
    } catch (const std::exception& ex) {
        Log::Write(*Log::For("Localization"), LocalizationManagerLog::LoadFailed, languageCode, ex.what());
    }
    return table;
}

std::unique_ptr<std::istream> LocalizationManager::OpenStream(const std::string& path) {
    try {
        return ContentPaths::OpenStream(path);
    } catch (const std::exception& ex) {
        Log::WriteException(*Log::For("Localization"), LocalizationManagerLog::StringsUnavailable, ex, path);
        return nullptr;
    }
}

void LocalizationManager::ReadTable(std::string_view bytes, Table& table) {
    const std::string text = ContentPaths::DecodeText(bytes);
    if (text.empty()) return;
    JsonNesting::Check(text, "The localization file");
    TableReader reader(table);
    if (!nlohmann::json::sax_parse(text, &reader)) {
        table.clear();
        throw std::runtime_error(reader.Error());
    }
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered = ProcessSlots::Register(
    "LocalizationManager", ProcessSlots::Phase::State, &LocalizationManager::ClearCache);
}  // namespace

}  // namespace corvx
