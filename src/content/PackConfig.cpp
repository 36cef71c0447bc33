// Reading the pack list and the pack files, once, and answering pack queries from what was read.
#include "content/PackConfig.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "content/ContentPaths.h"
#include "content/PackLimits.h"
#include "content/ResourceLookup.h"
#include "content/Resources.h"
#include "content/TexturePackerAtlasParser.h"
#include "core/JsonNesting.h"
#include "core/ParsingHelpers.h"
#include "core/ProcessSlots.h"

namespace corvx {

using nlohmann::json;

namespace {

// Reads the pack list, then the pack files it names, and answers queries by pack index from the
// result. The first query triggers the load through EnsureLoaded; its outcome, packs or exception,
// is kept in one shared PackState until Reset or ReplacePacks changes it. Loading runs in two
// stages: list entries are checked and collected first, then each entry's file is turned into
// PackDefinition values. Wrong data mostly raises and fails the whole load, while limits and an
// unknown platform theme are only logged. Indexes outside the list get neutral values from most
// queries.
class PackLimitsLog {
public:
    static constexpr LogEvent TooManyPacks{
        1190276542, "TooManyPacks", LogLevel::Error,
        "The pack list names more than {Limit} packs; the rest are left out"};
    static constexpr LogEvent TooManyLevels{1190276543, "TooManyLevels", LogLevel::Error,
                                            "{FileName} gives a pack {LevelCount} levels; {Limit} are used"};
};

// Writers hold loadLock, but queries read the fields without it once settled is true. Replacing or
// resetting the packs therefore must not overlap with queries on other threads, or with use of
// references and pointers they returned.
struct PackState {
    std::mutex loadLock;               // held while the files are read
    std::atomic<bool> settled{false};  // loaded, or failed for good
    std::exception_ptr failure;        // the failure of the one load, raised again on every use
    std::vector<PackDefinition> packs;
    int32_t packCount = 0;
    int32_t maxLevelCount = 0;
    bool anyBambooGate = false;
};

// A function-local static is created on first use, so the state exists even if another static
// initializer asks for it early.
PackState& State() {
    static PackState state;
    return state;
}

// The packs become the current list, with the counts read from them.
void TakePacks(PackState& state, std::vector<PackDefinition> packs) {
    // Callers hold loadLock. packCount leaves out packs without levels, so it can be smaller than
    // the list: level counts 25, 25 and 0 give packCount 2 and maxLevelCount 25 with three valid
    // indexes.
    state.packs = std::move(packs);
    state.packCount = static_cast<int32_t>(std::count_if(
        state.packs.begin(), state.packs.end(), [](const PackDefinition& p) { return p.LevelCount > 0; }));
    // Starts again from 0 because the state may still carry the maximum of an earlier list.
    state.maxLevelCount = 0;
    for (const PackDefinition& pack : state.packs)
        state.maxLevelCount = std::max(state.maxLevelCount, pack.LevelCount);
    state.anyBambooGate = std::any_of(state.packs.begin(), state.packs.end(),
                                      [](const PackDefinition& p) { return p.UseBambooGate; });
}

std::shared_ptr<ILogger> Logger() {
    return Log::For("Content.Packs");
}

std::string Trimmed(std::string_view text) {
    return std::string(ParsingHelpers::Trim(text));
}

// Pieces are neither trimmed nor dropped, so n commas give n + 1 pieces: "a,,b" gives "a", "" and
// "b", and an empty text gives one empty piece.
std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

// An invariant integer: white space around it and one leading sign allowed; nothing else.
bool TryParseInvariantInt(std::string_view text, int64_t& value) {
    text = ParsingHelpers::Trim(text);
    if (text.empty()) return false;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // After the sign a digit must follow directly, which refuses a lone sign, a second sign and "-
    // 5".
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // On overflow from_chars still moves past all the digits. Testing the end first makes trailing
    // garbage a format error even when the number before it is too large.
    if (end != text.data() + text.size()) return false;
    // Too large a magnitude is still a number, so the result is true with an extreme value;
    // callers then see it fail FitsInt32 and can report overflow instead of bad format. The bound
    // 2^32 lies beyond both 32-bit limits and keeps the negation below within int64_t.
    if (error == std::errc::result_out_of_range || magnitude > (uint64_t{1} << 32)) {
        value = negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        return true;
    }
    if (error != std::errc()) return false;
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

bool FitsInt32(int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// A colour component: an invariant 32-bit integer, else the number reader's format or overflow error.
int32_t ParseColorComponent(const std::string& part) {
    int64_t value = 0;
    // Bad text raises std::invalid_argument ("12.5", "red"), a number beyond 32 bits
    // std::out_of_range. The value is not held to 0..255 here.
    if (!TryParseInvariantInt(part, value))
        throw std::invalid_argument("The input string '" + part + "' was not in a correct format.");
    if (!FitsInt32(value))
        throw std::out_of_range("Value '" + Trimmed(part) +
                                "' was either too large or too small for an Int32.");
    return static_cast<int32_t>(value);
}

// An invariant floating-point number, else the number reader's format error.
float ParseInvariantFloat(const std::string& part) {
    const std::string text = Trimmed(part);
    float value = 0;
    const char* first = text.data();
    // from_chars ignores the locale, so the decimal point is always ".", but it does not accept a
    // leading plus sign; that is stepped over by hand.
    if (!text.empty() && text.front() == '+') ++first;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("The input string '" + part + "' was not in a correct format.");
    return value;
}

bool IsAbsoluteOrEscaping(const std::string& name) {
    // Any ".." is refused, even inside a name such as "a..b". The tests on front() below need a
    // non-empty name, which ParseRequiredString has ensured for the caller.
    if (name.find("..") != std::string::npos) return true;
    if (name.front() == '/' || name.front() == '\\') return true;
    return name.size() >= 2 && name[1] == ':';  // a drive letter
}

// Every per-pack query is a field of the pack, or the neutral value it names for an index outside the
// list.
template <typename T>
T FieldOf(const PackDefinition* pack, T PackDefinition::*field, std::type_identity_t<T> outside) {
    // type_identity_t keeps `outside` out of template deduction: T comes from the field alone, and
    // 0 or std::nullopt converts to it.
    return pack ? pack->*field : outside;
}

const std::vector<std::string>& ListOf(const PackDefinition* pack,
                                       std::vector<std::string> PackDefinition::*field) {
    // Returns a reference to avoid copying the list, which is why the fallback has to be a static
    // object and not a temporary.
    return pack ? pack->*field : PackConfig::EmptyResourceNames;
}

}  // namespace

// Has the same shape as a list from ParseResourceNames for a missing key: one empty name and
// nothing else.
const std::vector<std::string> PackConfig::EmptyResourceNames{std::string()};

std::string PackConfig::PackListEntry::ToString() const {
    return "PackListEntry { ConfigFileName = " + ConfigFileName + ", SaveSlot = " + std::to_string(SaveSlot) +
           ", ShowBoxNumber = " + (ShowBoxNumber ? "True" : "False") + " }";
}

// ---- Loading once

void PackConfig::EnsureLoaded() {
    PackState& state = State();
    // The acquire load pairs with the release stores of settled, so a thread that sees true also
    // sees the packs and the failure written before it. This lets later queries skip the mutex.
    if (!state.settled.load(std::memory_order_acquire)) {
        std::lock_guard guard(state.loadLock);
        // Another thread may have finished the load while this one waited for the lock. The mutex
        // already orders the memory, so a relaxed load is enough.
        if (!state.settled.load(std::memory_order_relaxed)) {
            try {
                // loadLock is held and is not recursive: nothing called from Load may use a query
                // of this class, because EnsureLoaded would lock it a second time.
                Load();
            } catch (...) {
                // The exception is kept rather than let through, so settled is set after a failure
                // too. The files are not tried again until Reset, and each later query raises the
                // same exception.
                state.failure = std::current_exception();
            }
            state.settled.store(true, std::memory_order_release);
        }
    }
    if (state.failure) std::rethrow_exception(state.failure);
}

void PackConfig::Load() {
    // The packs are built in a local list, so an exception on the way leaves the packs and counts
    // in the state unchanged.
    std::vector<PackDefinition> packs = LoadPacksFromEntries(LoadPackListEntries());
    TakePacks(State(), std::move(packs));
}

// Installs a ready-made list and marks it settled, so queries no longer read the files; an earlier
// load failure is forgotten. The list is taken as given, without the limits and name checks of the
// file reader.
void PackConfig::ReplacePacks(std::vector<PackDefinition> packs) {
    PackState& state = State();
    std::lock_guard guard(state.loadLock);
    state.failure = nullptr;
    TakePacks(state, std::move(packs));
    state.settled.store(true, std::memory_order_release);
}

void PackConfig::Reset() {
    PackState& state = State();
    std::lock_guard guard(state.loadLock);
    state.failure = nullptr;
    state.packs.clear();
    state.packCount = 0;
    state.maxLevelCount = 0;
    state.anyBambooGate = false;
    // AddPackListEntry fills the two videos only while they are unset, so names from the previous
    // load would survive a reload if they were not cleared here.
    IntroVideo.reset();
    OutroVideo.reset();
    // Stored last, after the state has been emptied; the next query then loads the files again.
    state.settled.store(false, std::memory_order_release);
}

std::vector<PackConfig::PackListEntry> PackConfig::LoadPackListEntries() {
    const PackListEntry defaultEntry{DefaultPacksFileName, 0, true};
    json root;
    // A missing or unparsable pack list is not an error: the default pack file is used alone. A
    // list that parses but has the wrong shape does raise.
    if (!TryLoadJsonRoot(PackListFileName, root)) return {defaultEntry};
    std::vector<PackListEntry> entries;
    if (root.is_array()) {
        for (const json& element : root) AddPackListEntry(element, entries);
    } else if (root.is_object()) {
        // An object is either a wrapper with an "entries" array or, without one, a single entry
        // itself.
        const auto list = root.find("entries");
        if (list != root.end() && list->is_array()) {
            for (const json& element : *list) AddPackListEntry(element, entries);
        } else {
            AddPackListEntry(root, entries);
        }
    } else {
        throw InvalidDataError("packlist.json root must be an object or array.");
    }
    // An empty array counts as no list at all.
    if (entries.empty()) entries.push_back(defaultEntry);
    return entries;
}

void PackConfig::AddPackListEntry(const json& element, std::vector<PackListEntry>& entries) {
    const std::string file = PackListFileName;
    // An entry gives at least one pack (or fails the load); entries past the pack limit give none.
    if (entries.size() > static_cast<size_t>(PackLimits::MaxPacks)) return;
    if (!element.is_object()) throw InvalidDataError("packlist.json entry must be an object.");
    // Must come before the path test below, which relies on a non-empty name.
    const std::string boxDataName = ParseRequiredString(element, "boxDataName", file);
    // The name is outside input that becomes a path: it must stay inside the content folder.
    if (IsAbsoluteOrEscaping(boxDataName))
        throw InvalidDataError(
            "packlist.json entry '" + boxDataName +
            "' has invalid boxDataName: it must be a relative path inside the content folder.");
    const int32_t saveSlot = ParseIntProperty(element, "saveSlot", 0, file);
    if (saveSlot < 0)
        throw InvalidDataError("packlist.json entry '" + boxDataName + "' has invalid saveSlot '" +
                               std::to_string(saveSlot) + "'. saveSlot must be >= 0.");
    const bool showBoxNumber = ParseBoolProperty(element, "showBoxNumber", true, file);
    // Stores the name with its extension settled, so "extra" is opened later as "extra.json".
    entries.push_back({NormalizePacksConfigFileName(boxDataName), saveSlot, showBoxNumber});
    // The first entry that gives a string decides; later ones are ignored. An empty string counts
    // as given, since the optional then holds a value.
    if (!IntroVideo) IntroVideo = ParseStringProperty(element, "introVideo");
    if (!OutroVideo) OutroVideo = ParseStringProperty(element, "outroVideo");
}

std::vector<PackDefinition> PackConfig::LoadPacksFromEntries(const std::vector<PackListEntry>& entries) {
    std::vector<PackDefinition> packs;
    bool full = false;
    // Asked before each file is opened and again before each pack, so no further file is read once
    // the list is full. The flag keeps the message to one per load, as leaving the inner loop
    // leads to a second question in the outer one.
    const auto room = [&packs, &full] {
        if (packs.size() < static_cast<size_t>(PackLimits::MaxPacks)) return true;
        if (!full) Log::Write(*Logger(), PackLimitsLog::TooManyPacks, PackLimits::MaxPacks);
        full = true;
        return false;
    };
    for (const PackListEntry& entry : entries) {
        if (!room()) break;
        const std::string& file = entry.ConfigFileName;
        json root;
        // Unlike the pack list, a named pack file has no fallback: failing to read it fails the
        // whole load, so pack indexes cannot shift because a file was skipped.
        if (!TryLoadJsonRoot(file, root))
            throw InvalidDataError("Failed to load pack config file '" + file + "'.");
        // The array is a reference into root, which therefore has to stay alive and unchanged for
        // the whole loop.
        for (const json& element : ResolvePacksArray(root, file)) {
            if (!room()) break;
            if (!element.is_object()) throw InvalidDataError(file + " contains a non-object pack entry.");
            PackDefinition pack;
            // The save slot and the number flag come from the list entry, so all packs of one file
            // share them.
            pack.SaveSlot = entry.SaveSlot;
            pack.ShowBoxNumber = entry.ShowBoxNumber;
            pack.UnlockStars = ParseIntProperty(element, "unlockStars", 0, file);
            pack.LevelCount = ParseIntProperty(element, "levelCount", 0, file);
            // Capped before the field is used below, so the counts derived from it later respect
            // the limit as well.
            if (pack.LevelCount > PackLimits::MaxLevelsPerPack) {
                Log::Write(*Logger(), PackLimitsLog::TooManyLevels, file, pack.LevelCount,
                           PackLimits::MaxLevelsPerPack);
                pack.LevelCount = PackLimits::MaxLevelsPerPack;
            }
            pack.PackSpritesheet = ResolvePackSpritesheetId(ParseStringProperty(element, "packSpritesheet"));
            pack.PackQuadIndex = ParseIntProperty(element, "packQuadIndex", 0, file);
            pack.VtlPackPicture = ParseIntProperty(element, "vtlPackPicture", -1, file);
            pack.UseBambooGate = ParseBoolProperty(element, "useBambooGate", false, file);
            pack.BoxBackgrounds = ParseResourceNames(element, "boxBackground");
            // A pack without levels may leave out its background and cover. The requirement is a
            // separate call because ValidateResourceNames accepts a list that holds only its
            // closing empty name.
            if (pack.LevelCount > 0) RequireResourceNames(pack.BoxBackgrounds, "boxBackground", file);
            ValidateResourceNames(pack.BoxBackgrounds, "boxBackground", file);
            pack.BoxBackgroundP2Y = ParseIntProperty(element, "boxBackgroundP2Y", 0, file);
            pack.SittingPlatform = ParseIntProperty(element, "sittingPlatform", 0, file);
            pack.VtlSittingPlatform = ParseIntProperty(element, "vtlSittingPlatform", -1, file);
            pack.SittingPlatformTheme =
                ParseSittingPlatformTheme(ParseStringProperty(element, "sittingPlatformTheme"), file);
            pack.BoxCovers = ParseResourceNames(element, "boxCover");
            if (pack.LevelCount > 0) RequireResourceNames(pack.BoxCovers, "boxCover", file);
            ValidateResourceNames(pack.BoxCovers, "boxCover", file);
            pack.BoxHoleBgColor = ParseColorProperty(element, "boxHoleBgColor");
            // The names in musicPack are taken unchecked, while those in musicList must be known
            // resource names.
            pack.MusicPack = ParseResourceNames(element, "musicPack");
            pack.MusicList = ParseResourceNames(element, "musicList");
            ValidateResourceNames(pack.MusicList, "musicList", file);
            pack.EarthBg = ParseBoolProperty(element, "earthBg", false, file);
            pack.EarthBgPosition = ParseVectorProperty(element, "earthBgPosition", file);
            pack.BoxLabelText = ParseStringProperty(element, "boxLabelText");
            pack.PackName = ParseStringProperty(element, "packName");
            pack.GhostGrabColor = ParseNullableColorProperty(element, "ghostGrabColor");
            packs.push_back(std::move(pack));
        }
    }
    return packs;
}

const json& PackConfig::ResolvePacksArray(const json& root, const std::string& file) {
    // Accepts a bare array or an object with a "packs" array. The result points into root, so the
    // caller must keep root alive while using it.
    if (root.is_array()) return root;
    if (root.is_object()) {
        const auto packs = root.find("packs");
        if (packs != root.end() && packs->is_array()) return *packs;
    }
    throw InvalidDataError(file + " root must be a packs array or object with 'packs'.");
}

std::string PackConfig::ResolvePackSpritesheetId(const std::optional<std::string>& text) {
    // The text arrives trimmed, so " 2 " in the file also selects the second sheet. Absent and
    // other values get the first one.
    return text && *text == "2" ? "menu_pack_selection2" : "menu_pack_selection";
}

std::string PackConfig::NormalizePacksConfigFileName(const std::string& name) {
    if (ParsingHelpers::IsBlank(name)) return DefaultPacksFileName;
    std::string trimmed = Trimmed(name);
    // The test ignores case and keeps the spelling: "Packs.JSON" stays as it is, "packs" becomes
    // "packs.json".
    if (trimmed.size() >= 5 && ParsingHelpers::EndsWithIgnoreAsciiCase(trimmed, ".json")) return trimmed;
    return trimmed + ".json";
}

bool PackConfig::TryLoadJsonRoot(const std::string& file, json& root) {
    if (ParsingHelpers::IsBlank(file)) return false;
    // Failures to open, read or parse all end as one log entry and false; the caller decides
    // whether that is fatal.
    try {
        auto stream = ContentPaths::OpenStream(file);
        const std::string text = ContentPaths::ReadAllText(*stream);
        // Runs before the parser, so a text it raises on is never parsed and counts as a failed
        // load.
        JsonNesting::Check(text, file);
        // The assignment happens only after a successful parse, so root keeps its old value on
        // failure.
        root = json::parse(text);
        return true;
    } catch (const std::exception& ex) {
        Log::WriteException(*Logger(), PackConfigLog::LoadFailed, ex, file);
        return false;
    }
}

// ---- Value readers

int32_t PackConfig::ParseIntProperty(const json& object, const char* key, int32_t defaultValue,
                                     const std::string& file) {
    const auto found = object.find(key);
    // The default stands for an absent key only. A key that is present but null, a fraction or
    // another type raises, unlike in ParseStringProperty.
    if (found == object.end()) return defaultValue;
    const json& value = *found;
    int64_t number = 0;
    bool parsed = false;
    if (value.is_number_integer()) {
        // Unsigned numbers beyond the signed 64-bit range are out of range as well.
        if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t{INT32_MAX}) {
            parsed = false;
        } else {
            number = value.get<int64_t>();
            parsed = true;
        }
    } else if (value.is_string()) {
        // Integers in quotes are accepted as well: " +7 " gives 7. A text such as "2147483648"
        // parses but is stopped by FitsInt32 below.
        parsed = TryParseInvariantInt(value.get_ref<const std::string&>(), number);
    }
    // A value outside 32 bits is refused rather than cut down to its low bits.
    if (!parsed || !FitsInt32(number))
        throw InvalidDataError(file + " has invalid integer value for '" + key + "'.");
    return static_cast<int32_t>(number);
}

bool PackConfig::ParseBoolProperty(const json& object, const char* key, bool defaultValue,
                                   const std::string& file) {
    const auto found = object.find(key);
    if (found == object.end()) return defaultValue;
    if (found->is_boolean()) return found->get<bool>();
    // The words may be in any letter case with white space around them. Numbers, null and other
    // words fall through to the exception, so 1 does not mean true.
    if (found->is_string()) {
        const std::string_view text = ParsingHelpers::Trim(found->get_ref<const std::string&>());
        if (ParsingHelpers::EqualsIgnoreAsciiCase(text, "true")) return true;
        if (ParsingHelpers::EqualsIgnoreAsciiCase(text, "false")) return false;
    }
    throw InvalidDataError(file + " has invalid boolean value for '" + key + "'.");
}

std::string PackConfig::ParseRequiredString(const json& object, const char* key, const std::string& file) {
    const std::optional<std::string> value = ParseStringProperty(object, key);
    // A value of the wrong type reads as absent and white space trims to nothing, so both are
    // reported as missing.
    if (!value || value->empty())
        throw InvalidDataError(file + " is missing required property '" + key + "'.");
    return *value;
}

std::optional<std::string> PackConfig::ParseStringProperty(const json& object, const char* key) {
    const auto found = object.find(key);
    // A wrong type is treated like an absent key and raises nothing; callers that need the value
    // must test for it.
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return Trimmed(found->get_ref<const std::string&>());
}

std::optional<int32_t> PackConfig::ParseSittingPlatformTheme(const std::optional<std::string>& text,
                                                             const std::string& file) {
    if (!text || text->empty()) return std::nullopt;
    std::string lower = *text;
    // Lower-cased so that "Original" and "original" are the same theme.
    std::transform(lower.begin(), lower.end(), lower.begin(), ParsingHelpers::ToLowerAscii);
    if (lower == "original") return 0;
    if (lower == "vantrel") return 1;
    // An unknown theme is logged and then treated as if none were given, so it does not fail the
    // load.
    Log::Write(*Logger(), PackConfigLog::UnknownSittingPlatformTheme, file, *text);
    return std::nullopt;
}

std::vector<std::string> PackConfig::ParseResourceNames(const json& object, const char* key) {
    std::vector<std::string> names;
    const auto found = object.find(key);
    if (found != object.end() && found->is_string()) {
        // Empty pieces are dropped before trimming: "bg1,,bg2" gives two names. A piece of spaces
        // only is kept and trims to an empty name.
        for (const std::string& piece : SplitAtCommas(found->get_ref<const std::string&>()))
            if (!piece.empty()) names.push_back(Trimmed(piece));
    } else if (found != object.end() && found->is_array()) {
        for (const json& element : *found)
            if (element.is_string() && !ParsingHelpers::IsBlank(element.get_ref<const std::string&>()))
                names.push_back(Trimmed(element.get_ref<const std::string&>()));
    }
    // Every list ends with an empty name, even when the key is missing, so it is never empty:
    // "bg1,bg2" gives "bg1", "bg2" and "". ValidateResourceNames and the OrDefault queries depend
    // on or skip this last element.
    names.emplace_back();
    return names;
}

std::optional<Vector> PackConfig::ParseVectorProperty(const json& object, const char* key,
                                                      const std::string& file) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    const std::string invalid = file + " has invalid vector value for '" + key + "'.";
    if (found->is_string()) {
        // "12.5, -40" gives the vector 12.5, -40. Pieces after the second are ignored; fewer than
        // two raise InvalidDataError, and a piece that is not a number raises
        // std::invalid_argument.
        const std::vector<std::string> parts = SplitAtCommas(found->get_ref<const std::string&>());
        if (parts.size() < 2) throw InvalidDataError(invalid);
        return Vector{ParseInvariantFloat(parts[0]), ParseInvariantFloat(parts[1])};
    }
    if (found->is_array()) {
        if (found->size() < 2) throw InvalidDataError(invalid);
        float values[2] = {0, 0};
        // Just the first two elements are read. Quoted numbers are refused here, although the
        // string form above parses text.
        for (size_t i = 0; i < 2; ++i) {
            const json& element = (*found)[i];
            if (!element.is_number())
                throw std::invalid_argument("The value " + element.dump() + " is not a number.");
            values[i] = element.get<float>();
        }
        return Vector{values[0], values[1]};
    }
    throw InvalidDataError(invalid);
}

std::optional<RGBAColor> PackConfig::ParseNullableColorProperty(const json& object, const char* key) {
    const auto found = object.find(key);
    // Absent and null both mean that no colour was set, which ParseColorProperty cannot express
    // because it returns its default instead.
    if (found == object.end() || found->is_null()) return std::nullopt;
    return ParseColorProperty(object, key);
}

RGBAColor PackConfig::ParseColorProperty(const json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) return DefaultBoxHoleBgColor;
    std::vector<std::string> parts;
    if (found->is_string()) {
        parts = SplitAtCommas(found->get_ref<const std::string&>());
    } else if (found->is_array()) {
        // Elements go back to JSON text so that both forms share ParseColorParts. A quoted element
        // keeps its quotes in that text and a fraction its point, so either one raises a format
        // error there.
        for (const json& element : *found) parts.push_back(element.dump());
    } else {
        return DefaultBoxHoleBgColor;
    }
    return ParseColorParts(parts);
}

RGBAColor PackConfig::ParseColorParts(const std::vector<std::string>& parts) {
    // Fewer than three components give the default colour instead of an error.
    if (parts.size() < 3) return DefaultBoxHoleBgColor;
    RGBAColor color;
    color.r = static_cast<float>(ParseColorComponent(parts[0])) / 255.0f;
    color.g = static_cast<float>(ParseColorComponent(parts[1])) / 255.0f;
    color.b = static_cast<float>(ParseColorComponent(parts[2])) / 255.0f;
    // Alpha is optional and opaque when absent. "255,128,0" gives red 1.0, green about 0.502, blue
    // 0 and alpha 1.0.
    color.a = parts.size() > 3 ? static_cast<float>(ParseColorComponent(parts[3])) / 255.0f : 1.0f;
    return color;
}

void PackConfig::RequireResourceNames(const std::vector<std::string>& list, const char* key,
                                      const std::string& file) {
    // A missing key shows as a blank first name, because ParseResourceNames always adds its
    // closing empty one.
    if (list.empty() || ParsingHelpers::IsBlank(list.front()))
        throw InvalidDataError(file + " is missing required " + key + ".");
}

void PackConfig::ValidateResourceNames(const std::vector<std::string>& list, const char* key,
                                       const std::string& file) {
    // Leaves out the closing empty name, which would fail the check. Writing i + 1 < size()
    // instead of subtracting 1 from the unsigned size also holds for an empty list.
    for (size_t i = 0; i + 1 < list.size(); ++i) ValidateResourceName(list[i], key, file);
}

void PackConfig::ValidateResourceName(const std::string& name, const char* key, const std::string& file) {
    // The empty test catches names from pieces of spaces only, such as the middle one of "a, ,b".
    if (name.empty() || !Resources::IsValidResourceName(name))
        throw InvalidDataError(file + " contains unknown resource name '" + name + "' in '" + key + "'.");
}

// ---- Queries

const std::vector<PackDefinition>& PackConfig::Packs() {
    // Raises the stored exception if the load failed, as do the other queries that go through
    // EnsureLoaded. The reference shows the live list and does not survive ReplacePacks or Reset
    // unchanged.
    EnsureLoaded();
    return State().packs;
}

int32_t PackConfig::PackCount() {
    EnsureLoaded();
    // Counts packs with levels only, so it is not an upper bound for pack indexes; the size of
    // Packs() is.
    return State().packCount;
}

int32_t PackConfig::MaxLevelCount() {
    EnsureLoaded();
    return State().maxLevelCount;
}

bool PackConfig::AnyPackUsesBambooGate() {
    EnsureLoaded();
    return State().anyBambooGate;
}

bool PackConfig::Contains(int32_t pack) {
    EnsureLoaded();
    return pack >= 0 && static_cast<size_t>(pack) < State().packs.size();
}

const PackDefinition* PackConfig::Find(int32_t pack) {
    // Contains loads the packs first, so the list is ready when it is indexed. The pointer goes
    // stale when the list is replaced or reset.
    return Contains(pack) ? &State().packs[static_cast<size_t>(pack)] : nullptr;
}

bool PackConfig::PackHasLevels(int32_t pack) {
    return GetLevelCount(pack) > 0;
}

int32_t PackConfig::LastPackWithLevels() {
    const std::vector<PackDefinition>& packs = Packs();
    // The signed index lets the loop end below 0; for an empty list it starts at -1 and does not
    // run.
    for (int32_t pack = static_cast<int32_t>(packs.size()) - 1; pack >= 0; --pack)
        if (packs[static_cast<size_t>(pack)].LevelCount > 0) return pack;
    return -1;
}

int32_t PackConfig::GetComingSoonPackIndex() {
    const std::vector<PackDefinition>& packs = Packs();
    // Searches from the end for a level count of exactly 0. With counts 25, 25 and 0 this gives 2,
    // while LastPackWithLevels gives 1.
    for (int32_t pack = static_cast<int32_t>(packs.size()) - 1; pack >= 0; --pack)
        if (packs[static_cast<size_t>(pack)].LevelCount == 0) return pack;
    return -1;
}

int32_t PackConfig::GetLevelCount(int32_t pack) {
    // An index outside the list reads as a pack without levels, so PackHasLevels is false for it
    // and raises nothing.
    return FieldOf(Find(pack), &PackDefinition::LevelCount, 0);
}

int32_t PackConfig::GetSaveSlot(int32_t pack) {
    return FieldOf(Find(pack), &PackDefinition::SaveSlot, 0);
}

int32_t PackConfig::GetUnlockStars(int32_t pack) {
    return FieldOf(Find(pack), &PackDefinition::UnlockStars, 0);
}

int32_t PackConfig::GetBoxBackgroundP2Y(int32_t pack) {
    return FieldOf(Find(pack), &PackDefinition::BoxBackgroundP2Y, 0);
}

int32_t PackConfig::GetSittingPlatform(int32_t pack) {
    return FieldOf(Find(pack), &PackDefinition::SittingPlatform, 0);
}

int32_t PackConfig::GetVtlSittingPlatform(int32_t pack) {
    // -1 is also the value a pack gets when its file leaves the key out, so callers cannot tell
    // the two cases apart.
    return FieldOf(Find(pack), &PackDefinition::VtlSittingPlatform, -1);
}

int32_t PackConfig::GetVtlPackPicture(int32_t pack) {
    return FieldOf(Find(pack), &PackDefinition::VtlPackPicture, -1);
}

std::optional<int32_t> PackConfig::GetSittingPlatformTheme(int32_t pack) {
    // std::nullopt covers an index outside the list, a pack without a theme and one whose theme
    // was not recognized.
    return FieldOf(Find(pack), &PackDefinition::SittingPlatformTheme, std::nullopt);
}

bool PackConfig::GetEarthBg(int32_t pack) {
    return FieldOf(Find(pack), &PackDefinition::EarthBg, false);
}

bool PackConfig::GetUseBambooGate(int32_t pack) {
    return FieldOf(Find(pack), &PackDefinition::UseBambooGate, false);
}

std::optional<Vector> PackConfig::GetEarthBgPosition(int32_t pack) {
    return FieldOf(Find(pack), &PackDefinition::EarthBgPosition, std::nullopt);
}

std::optional<RGBAColor> PackConfig::GetGhostGrabColor(int32_t pack) {
    return FieldOf(Find(pack), &PackDefinition::GhostGrabColor, std::nullopt);
}

RGBAColor PackConfig::GetBoxHoleBgColor(int32_t pack) {
    // Uses the same default as a pack whose file gives no colour.
    return FieldOf(Find(pack), &PackDefinition::BoxHoleBgColor, DefaultBoxHoleBgColor);
}

std::optional<std::string> PackConfig::GetBoxLabelText(int32_t pack) {
    return FieldOf(Find(pack), &PackDefinition::BoxLabelText, std::nullopt);
}

const std::vector<std::string>& PackConfig::GetBoxBackgrounds(int32_t pack) {
    // The list still has its closing empty name, as do the three below; a caller that walks it
    // must skip blank names.
    return ListOf(Find(pack), &PackDefinition::BoxBackgrounds);
}

const std::vector<std::string>& PackConfig::GetBoxCovers(int32_t pack) {
    return ListOf(Find(pack), &PackDefinition::BoxCovers);
}

const std::vector<std::string>& PackConfig::GetMusicPack(int32_t pack) {
    return ListOf(Find(pack), &PackDefinition::MusicPack);
}

const std::vector<std::string>& PackConfig::GetMusicList(int32_t pack) {
    return ListOf(Find(pack), &PackDefinition::MusicList);
}

std::string PackConfig::GetBoxCoverOrDefault(int32_t pack) {
    // Takes the first name that is not blank. A pack without levels may have no cover, and an
    // index outside the list yields the single empty name; both end in the exception.
    for (const std::string& name : GetBoxCovers(pack))
        if (!ParsingHelpers::IsBlank(name)) return name;
    throw InvalidDataError("pack config is missing boxCover for pack " + std::to_string(pack) + ".");
}

std::optional<std::string> PackConfig::GetMusicPackOrDefault(int32_t pack) {
    for (const std::string& name : GetMusicPack(pack))
        if (!ParsingHelpers::IsBlank(name)) return name;
    // Music is optional, so its absence gives no value where a missing cover raises.
    return std::nullopt;
}

std::vector<std::string> PackConfig::GetMusicListOrDefault(int32_t pack) {
    std::vector<std::string> names;
    for (const std::string& name : GetMusicList(pack))
        if (!ParsingHelpers::IsBlank(name)) names.push_back(name);
    return names;
}

std::optional<std::string> PackConfig::GetPackTitle(int32_t pack, bool withNumber) {
    const PackDefinition* p = Find(pack);
    if (p == nullptr) return std::nullopt;
    // A pack without a name gets an empty title, which differs from the std::nullopt of an index
    // outside the list.
    const std::string title = p->PackName ? ResourceLookup::GetString(*p->PackName, false) : std::string();
    // Indexes start at 0 and shown numbers at 1, so index 2 gives a title beginning with "3. ".
    // Both the caller and the pack's list entry must want the number.
    if (withNumber && p->ShowBoxNumber) return std::to_string(pack + 1) + ". " + title;
    return title;
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered =
    ProcessSlots::Register("PackConfig", ProcessSlots::Phase::State, &PackConfig::Reset);
}  // namespace

}  // namespace corvx
