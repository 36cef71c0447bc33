// Preferences: the file names of the save slots and the JSON form of a table, read and written.
#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/JsonNesting.h"
#include "core/Log.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"
#include "save/PreferencesState.h"
#include "save/SaveFolder.h"

namespace corvx {

namespace {

constexpr std::string_view kSlotPrefix = "qvrsave_slot";
constexpr std::string_view kSlotSuffix = ".json";

// Global keys whose stored 0 or 1 is read as a bool.
bool IsGlobalBoolKey(std::string_view key) {
    static constexpr std::string_view keys[] = {PreferenceKeys::Exist,
                                                PreferenceKeys::CandyWasChanged,
                                                PreferenceKeys::GameCenterEnabled,
                                                PreferenceKeys::WindowFullscreen,
                                                PreferenceKeys::WindowMaximized,
                                                PreferenceKeys::RichPresenceEnabled,
                                                PreferenceKeys::UpdateCheck,
                                                PreferenceKeys::ClickToCut,
                                                PreferenceKeys::SoundOn,
                                                PreferenceKeys::MusicOn,
                                                PreferenceKeys::VoiceOn};
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// Orders valid UTF-8 texts as their UTF-16 code units would order: like the bytes, except that
// characters U+E000..U+FFFF (lead bytes EE, EF) come after those beyond U+FFFF (lead bytes F0..F4),
// whose surrogate pairs begin with D800..DBFF. With equal prefixes the first differing bytes are both
// lead bytes or both continuation bytes, so remapping EE and EF there is enough.
bool LessByUtf16(std::string_view a, std::string_view b) {
    const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (mismatch.second == b.end()) return false;
    if (mismatch.first == a.end()) return true;
    auto rank = [](char c) {
        const unsigned byte = static_cast<unsigned char>(c);
        return (byte == 0xEE || byte == 0xEF) ? byte + 0x10 : byte;
    };
    return rank(*mismatch.first) < rank(*mismatch.second);
}

std::string JsonText(const std::string& text) {
    // Characters outside printable ASCII become \u escapes; invalid UTF-8 becomes U+FFFD rather than
    // making every later save fail.
    return nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

std::string ValueText(const PreferenceValue& value) {
    if (const auto* v = std::get_if<int32_t>(&value)) return std::to_string(*v);
    if (const auto* v = std::get_if<int64_t>(&value)) return std::to_string(*v);
    if (const auto* v = std::get_if<bool>(&value)) return *v ? "true" : "false";
    return JsonText(std::get<std::string>(value));
}

// The line about a saved value dropped or brought into range, once a process for a key of a file: the
// files are read more than once at each start.
template <typename... Args>
void LogSavedValue(const LogEvent& event, std::string_view key, std::string_view fileName, Args&&... args) {
    if (!PreferencesState::Get().valueLogged.emplace(std::string(fileName), std::string(key)).second) return;
    Log::Write(*Log::For("Preferences"), event, std::string(key), std::string(fileName),
               std::forward<Args>(args)...);
}

// A JSON value for a log line: short, and printable whatever the file held.
std::string ShortJson(const nlohmann::json& element) {
    return element.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace).substr(0, 64);
}

// Stars and scores are whole numbers from 0 to what a level gives: anything else in a file was not
// earned in play. A number beyond the range is read as its nearest end, any other kind is dropped, each
// with a line naming the key and the file.
// False when the value is dropped.
bool KeepEarnedOnly(std::string_view key, const nlohmann::json& element, PreferenceValue& value,
                    std::string_view fileName) {
    const bool stars = key.starts_with("STARS_");
    if (!stars && !key.starts_with("SCORE_")) return true;
    const int64_t most = stars ? Preferences::MaxLevelStars : Preferences::MaxLevelScore;
    int64_t number = 0;
    if (const auto* v = std::get_if<int32_t>(&value)) {
        number = *v;
    } else if (const auto* v = std::get_if<int64_t>(&value)) {
        number = *v;
    } else {
        LogSavedValue(PreferencesLog::ValueIgnored, key, fileName, ShortJson(element));
        return false;
    }
    if (number >= 0 && number <= most) return true;
    const auto kept = static_cast<int32_t>(std::clamp<int64_t>(number, 0, most));
    LogSavedValue(PreferencesLog::ValueOutOfRange, key, fileName, std::to_string(number), 0, most, kept);
    value = kept;
    return true;
}

}  // namespace

std::string Preferences::GetBoxSaveFileName(int32_t slot) {
    std::string digits = std::to_string(slot);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return std::string(kSlotPrefix) + digits + std::string(kSlotSuffix);
}

bool Preferences::TryParseBoxSlotFromFileName(std::string_view fileName, int32_t& slot) {
    if (fileName.size() <= kSlotPrefix.size() + kSlotSuffix.size() ||
        !StartsWithIgnoringAsciiCase(fileName, kSlotPrefix) ||
        !EndsWithIgnoringAsciiCase(fileName, kSlotSuffix))
        return false;
    const std::string_view digits =
        fileName.substr(kSlotPrefix.size(), fileName.size() - kSlotPrefix.size() - kSlotSuffix.size());
    int64_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
        if (number > std::numeric_limits<int32_t>::max()) return false;
    }
    slot = static_cast<int32_t>(number);
    return true;
}

bool Preferences::IsGameDataKey(std::string_view key) {
    return key.starts_with("STARS_") || key.starts_with("SCORE_") || key.starts_with("UNLOCKED_");
}

std::string Preferences::SerializeToJson(const PreferenceTable& table) {
    std::vector<const PreferenceTable::value_type*> entries;
    entries.reserve(table.size());
    for (const auto& entry : table) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return LessByUtf16(a->first, b->first); });
    std::string text = "{";
    for (const auto* entry : entries) {
        if (text.size() > 1) text += ',';
        text += JsonText(entry->first);
        text += ':';
        text += ValueText(entry->second);
    }
    text += '}';
    return text;
}

bool Preferences::TryReadJsonValue(std::string_view key, const nlohmann::json& element,
                                   PreferenceValue& value, bool& converted, std::string_view fileName) {
    converted = false;
    if (element.is_string()) {
        value = element.get<std::string>();
        return true;
    }
    if (element.is_boolean()) {
        value = element.get<bool>();
        return true;
    }
    int64_t number = 0;
    if (element.is_number_unsigned()) {
        const uint64_t u = element.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
        number = static_cast<int64_t>(u);
    } else if (element.is_number_integer()) {
        number = element.get<int64_t>();
    } else if (element.is_number_float()) {
        // A whole number written as "3.0" or "1e3" (a hand edit, another tool) is that number; the
        // file is rewritten in the plain form. Other fractions give no value and are logged.
        const double d = element.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || d < -9.2233720368547748e18 ||
            d >= 9.2233720368547748e18) {
            LogSavedValue(PreferencesLog::ValueIgnored, key, fileName, element.dump());
            return false;
        }
        number = static_cast<int64_t>(d);
        converted = true;
    } else {
        // Objects, arrays and null give no value.
        if (!element.is_null())
            LogSavedValue(PreferencesLog::ValueIgnored, key, fileName, ShortJson(element));
        return false;
    }
    if (key.starts_with("UNLOCKED_")) {
        value = number > 0;
        converted = true;
    } else if (IsGlobalBoolKey(key) && (number == 0 || number == 1)) {
        value = number == 1;
        converted = true;
    } else if (number >= std::numeric_limits<int32_t>::min() &&
               number <= std::numeric_limits<int32_t>::max()) {
        value = static_cast<int32_t>(number);
    } else {
        value = number;
    }
    return true;
}

bool Preferences::RouteJsonObject(const nlohmann::json& object, PreferenceTable& globalTable,
                                  PreferenceTable& slotTable, std::string_view fileName) {
    bool converted = false;
    for (const auto& [key, element] : object.items()) {
        PreferenceValue value;
        bool valueConverted = false;
        if (!TryReadJsonValue(key, element, value, valueConverted, fileName)) continue;
        // What no play can give is dropped or brought into range. The file is not written again for it
        // now: it keeps what it held until its slot changes (a reset of edited scores keeps it whole).
        if (!KeepEarnedOnly(key, element, value, fileName)) continue;
        (IsGameDataKey(key) ? slotTable : globalTable).insert_or_assign(key, std::move(value));
        converted = converted || valueConverted;
    }
    return converted;
}

bool Preferences::DeserializeFromJsonRouted(std::string_view text, PreferenceTable& globalTable,
                                            PreferenceTable& slotTable, std::string_view fileName) {
    JsonNesting::Check(text, "The preferences document");
    const nlohmann::json document = nlohmann::json::parse(text.begin(), text.end());
    if (!document.is_object()) return false;
    return RouteJsonObject(document, globalTable, slotTable, fileName);
}

}  // namespace corvx
