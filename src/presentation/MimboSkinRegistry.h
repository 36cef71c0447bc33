// The monster skins of the skin manifest "mimbo_skins.json" (read once per process, on first use) and
// the player's choice among them. Skin 0 is the classic monster; skin i >= 1 is the i-th skin the
// manifest gives.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Log.h"
#include "presentation/MimboSkinDefinition.h"

namespace corvx {

class MimboSkinRegistryLog {
public:
    static constexpr LogEvent ManifestUnavailable{
        1095, "ManifestUnavailable", LogLevel::Warning,
        "Could not read the Mimbo skin manifest; only the classic skin is available."};
};

// A skin index outside the manifest's skins.
class SkinIndexOutOfRange : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
    static constexpr const char* ParamName() { return "skinIndex"; }
};

class MimboSkinRegistry {
public:
    // The manifest's name in the animations folder.
    static constexpr const char* ManifestFile = "mimbo_skins.json";
    // The skins in manifest order (index 0 here is skin 1). Built once; safe from any thread.
    static const std::vector<MimboSkinDefinition>& Skins();
    // "PREFS_SELECTED_MIMBO" when it lies from 0 to the number of skins, else 0; read anew every call.
    static int32_t GetSelectedSkinIndex();
    // The definition of skin 1 .. number of skins; SkinIndexOutOfRange otherwise.
    static const MimboSkinDefinition& GetXmlSkinDefinition(int32_t skinIndex);

    // Reads the manifest: a failure stops the reading, is logged, and keeps the skins read so far.
    static std::vector<MimboSkinDefinition> LoadManifest();
    // One entry; none for a non-object or a blank "id" or "animationXml". A value that is not a number
    // where a number is read raises nlohmann's type error.
    static std::optional<MimboSkinDefinition> ParseSkinEntry(const nlohmann::json& element);
    // The trimmed string of a property; none when missing or not a string.
    static std::optional<std::string> GetStringProperty(const nlohmann::json& element, std::string_view name);
    // A state's member name (exact case) or its number.
    static std::optional<TargetAnimationState> ParseStateName(std::string_view name);

    // Forgets the skins (process reset); the next use reads the manifest again.
    static void Reset();
};

}  // namespace corvx
