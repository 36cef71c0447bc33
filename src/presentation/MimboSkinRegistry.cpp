// Reading the skin manifest.
#include "presentation/MimboSkinRegistry.h"

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "content/ContentPaths.h"
#include "content/Resources.h"
#include "core/JsonNesting.h"
#include "core/ParsingHelpers.h"
#include "core/ProcessSlots.h"
#include "presentation/FlashXmlImporter.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"

namespace corvx {

namespace {

using nlohmann::json;

// A name's position is cast straight to TargetAnimationState, so the order here must match the
// enum's values: "Sad" stands at index 8 and becomes state 8. The length also bounds the numbers
// accepted as states.
constexpr std::array<std::string_view, 16> kStateNames{
    "IdleLoop",  "IdleVariationOne", "IdleVariationTwo", "IdleVariationThree",
    "Excited",   "MouthOpening",     "MouthClosing",     "Chewing",
    "Sad",       "IdleToSleep",      "Sleeping",         "Greeting",
    "GreetLeft", "GreetRight",       "GreetUp",          "GreetDown"};

// A null list means the manifest has not been read since the start or the last reset; an empty
// list means it was read and gave no skins. The lock guards the pointer, while the list itself is
// const once stored.
struct Registry {
    std::mutex lock;
    std::shared_ptr<const std::vector<MimboSkinDefinition>> skins;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// The lock is held during the whole load, so threads arriving together wait for one reading
// instead of each starting their own. The mutex is not recursive, so nothing that LoadManifest
// calls may come back to Skins or Reset. The result of a failed reading is kept as well and not
// retried until a reset.
std::shared_ptr<const std::vector<MimboSkinDefinition>> LoadedSkins() {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    if (!registry.skins)
        registry.skins =
            std::make_shared<const std::vector<MimboSkinDefinition>>(MimboSkinRegistry::LoadManifest());
    return registry.skins;
}

// A whole number within 32 bits; none for fractions, exponent forms and numbers out of range. A value
// that is not a number at all raises the reader's type error, which ends the reading.
std::optional<int32_t> ReadInt(const json& value) {
    if (!value.is_number())
        throw std::runtime_error(std::string("a number was expected, not ") + value.type_name());
    if (value.is_number_integer()) {
        // The parser stores non-negative integers as unsigned, so these are compared before any
        // signed conversion: 3000000000 exceeds 2147483647 and gives none, while -5 takes the
        // signed branch below.
        if (value.is_number_unsigned()) {
            const auto v = value.get<uint64_t>();
            if (v <= static_cast<uint64_t>(INT32_MAX)) return static_cast<int32_t>(v);
            return std::nullopt;
        }
        const auto v = value.get<int64_t>();
        if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
    }
    return std::nullopt;
}

// A missing key or a non-array gives an empty list. Numbers that ReadInt refuses are left out, the
// rest keep their order and duplicates, and an item that is no number throws out to the caller.
std::vector<int32_t> ReadIds(const json& element, const char* key) {
    std::vector<int32_t> ids;
    const auto found = element.find(key);
    if (found == element.end() || !found->is_array()) return ids;
    for (const json& item : *found)
        if (const auto id = ReadInt(item)) ids.push_back(*id);
    return ids;
}

}  // namespace

const std::vector<MimboSkinDefinition>& MimboSkinRegistry::Skins() {
    // The list lives until a process reset; the registry keeps it.
    return *LoadedSkins();
}

int32_t MimboSkinRegistry::GetSelectedSkinIndex() {
    const int32_t selected = Preferences::GetIntForKey(PreferenceKeys::SelectedMimbo);
    const auto count = static_cast<int64_t>(Skins().size());
    // The upper bound is inclusive because skins count from 1: with three skins 0 to 3 pass, while
    // 4 or -1 fall back to 0. The stored preference is left as it was.
    return selected >= 0 && selected <= count ? selected : 0;
}

// Index 0 throws as well, since the classic monster has no definition here. The result points into
// the cached list, so it must not be kept across a Reset.
const MimboSkinDefinition& MimboSkinRegistry::GetXmlSkinDefinition(int32_t skinIndex) {
    const std::vector<MimboSkinDefinition>& skins = Skins();
    if (skinIndex < 1 || static_cast<size_t>(skinIndex) > skins.size())
        throw SkinIndexOutOfRange("Skin index " + std::to_string(skinIndex) +
                                  " is out of range. Valid range: 1-" + std::to_string(skins.size()) + ".");
    return skins[static_cast<size_t>(skinIndex) - 1];
}

std::vector<MimboSkinDefinition> MimboSkinRegistry::LoadManifest() {
    // Declared outside the try so that the finished entries survive an exception: if the third
    // entry throws, the first two are still returned.
    std::vector<MimboSkinDefinition> skins;
    try {
        const auto stream =
            ContentPaths::OpenStream(ContentPaths::Join({ContentPaths::AnimationsFolder, ManifestFile}));
        const std::string text = ContentPaths::ReadAllText(*stream);
        JsonNesting::Check(text, ManifestFile);
        const json root = json::parse(text);
        if (!root.is_array()) return skins;
        for (const json& element : root)
            if (auto skin = ParseSkinEntry(element)) skins.push_back(std::move(*skin));
    } catch (const std::exception& error) {
        Log::WriteException(*Log::For("Content.Packs"), MimboSkinRegistryLog::ManifestUnavailable, error);
    }
    return skins;
}

// An entry answered with none takes no skin number, so the later ones move up: valid, invalid,
// valid gives skins 1 and 2.
std::optional<MimboSkinDefinition> MimboSkinRegistry::ParseSkinEntry(const json& element) {
    if (!element.is_object()) return std::nullopt;
    const std::optional<std::string> id = GetStringProperty(element, "id");
    const std::optional<std::string> name = GetStringProperty(element, "name");
    const std::optional<std::string> xml = GetStringProperty(element, "animationXml");
    if (!id || id->empty() || !xml || xml->empty()) return std::nullopt;

    MimboSkinDefinition skin;
    skin.Id = *id;
    skin.Name = name.value_or("");
    skin.AnimationXmlPath =
        (std::filesystem::path(ContentPaths::GetContentRootAbsolute()) / "images" / "animations" / *xml)
            .string();
    // Values are read only for keys that name a state, so an unknown key is skipped whatever it
    // holds. A fraction leaves the state unmapped, and GetTimelineId then answers -1.
    if (const auto timelines = element.find("timelines");
        timelines != element.end() && timelines->is_object())
        for (const auto& [key, value] : timelines->items())
            if (const auto state = ParseStateName(key))
                if (const auto timeline = ReadInt(value)) skin.Timelines[*state] = *timeline;
    if (const auto followups = element.find("followups");
        followups != element.end() && followups->is_object())
        for (const auto& [key, value] : followups->items()) {
            // JSON keys are strings, so the ending timeline's id is parsed from text: "12": 3
            // starts timeline 3 after 12.
            int32_t from = 0;
            if (!FlashXmlImporter::TryParseInt(key, from)) continue;
            if (const auto to = ReadInt(value)) skin.Followups[from] = *to;
        }
    skin.IdleVariants = ReadIds(element, "idleVariants");
    // Negative, fractional and out-of-range numbers all end up as 0, so the trim is never below
    // zero.
    if (const auto trim = element.find("idleToSleepTrimFrames"); trim != element.end())
        skin.IdleToSleepTrimFrames = std::max(0, ReadInt(*trim).value_or(0));
    skin.SlowTimelines = ReadIds(element, "slowTimelines");
    if (const auto greeting = element.find("startWithGreeting"); greeting != element.end())
        skin.StartWithGreeting = greeting->is_boolean() && greeting->get<bool>();
    // Only resolved names are stored, as HasUniqueSound compares exactly; identifiers that do not
    // resolve are dropped without failing the entry.
    if (const auto sounds = element.find("uniqueSounds"); sounds != element.end() && sounds->is_array())
        for (const json& item : *sounds) {
            if (!item.is_string()) continue;
            std::string resolved;
            if (Resources::TryResolveSoundIdentifier(ParsingHelpers::Trim(item.get_ref<const std::string&>()),
                                                     resolved))
                skin.UniqueSounds.push_back(std::move(resolved));
        }
    return skin;
}

// Trimming turns a blank value into an empty string, which ParseSkinEntry then rejects for the id
// and the XML name.
std::optional<std::string> MimboSkinRegistry::GetStringProperty(const json& element, std::string_view name) {
    const auto found = element.find(name);
    if (found == element.end() || !found->is_string()) return std::nullopt;
    return std::string(ParsingHelpers::Trim(found->get_ref<const std::string&>()));
}

// Names are tried before numbers, so "Sad" and "8" give the same state; "16" is past the last name
// and gives none.
std::optional<TargetAnimationState> MimboSkinRegistry::ParseStateName(std::string_view name) {
    for (size_t i = 0; i < kStateNames.size(); ++i)
        if (kStateNames[i] == name) return static_cast<TargetAnimationState>(i);
    int32_t number = 0;
    if (FlashXmlImporter::TryParseInt(name, number) && number >= 0 &&
        number < static_cast<int32_t>(kStateNames.size()))
        return static_cast<TargetAnimationState>(number);
    return std::nullopt;
}

void MimboSkinRegistry::Reset() {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    registry.skins.reset();
}

namespace {
// Emptied again by ProcessState::Reset.
[[maybe_unused]] const bool slotsRegistered =
    ProcessSlots::Register("MimboSkinRegistry", ProcessSlots::Phase::State, &MimboSkinRegistry::Reset);
}  // namespace

}  // namespace corvx
