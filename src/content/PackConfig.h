// The content's division into packs: which packs exist, in which order, how many levels each holds,
// which save slot keeps its progress, and the pictures, music and colours each uses. The pack list
// "packlist.json" and every pack file it names are read from the content folder once, on the first
// query, and answered from memory afterwards. Queries take a pack index counted from 0 across all pack
// files; a coming-soon pack (no levels) has an index like any other.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Log.h"
#include "core/ValueTypes.h"

namespace corvx {

class PackConfigLog {
public:
    static constexpr LogEvent LoadFailed{2104985320, "LoadFailed", LogLevel::Error,
                                         "Failed to load '{FileName}'"};
    static constexpr LogEvent UnknownSittingPlatformTheme{
        826990831, "UnknownSittingPlatformTheme", LogLevel::Warning,
        "{FileName} has unknown sittingPlatformTheme '{Value}'; expected 'original' or 'vantrel'. "
        "Following the menu style."};
};

// One pack as the loader builds it; never changed afterwards. Resource-name lists end with an empty
// entry, the form the resource manager takes.
struct PackDefinition {
    int32_t UnlockStars = 0;                    // stars needed before the pack opens
    int32_t LevelCount = 0;                     // 0 marks a pack shown as coming soon
    int32_t SaveSlot = 0;                       // save slot of the pack's progress, at least 0
    bool ShowBoxNumber = true;                  // the pack's title carries its number
    std::vector<std::string> BoxBackgrounds{};  // background images of the pack's levels
    std::vector<std::string> BoxCovers{};       // cover images of the box
    std::string PackSpritesheet = "menu_pack_selection";
    int32_t PackQuadIndex = 0;
    int32_t VtlPackPicture = -1;
    bool UseBambooGate = false;
    int32_t BoxBackgroundP2Y = 0;
    int32_t SittingPlatform = 0;
    int32_t VtlSittingPlatform = -1;
    std::optional<int32_t> SittingPlatformTheme{};  // 0 classic, 1 vantrel; none follows the menu
    RGBAColor BoxHoleBgColor{45 / 255.0f, 45 / 255.0f, 53 / 255.0f, 1};
    std::vector<std::string> MusicPack{""};
    std::vector<std::string> MusicList{""};
    bool EarthBg = false;
    std::optional<Vector> EarthBgPosition{};
    std::optional<std::string> BoxLabelText{};
    std::optional<std::string> PackName{};
    std::optional<RGBAColor> GhostGrabColor{};

    bool operator==(const PackDefinition&) const = default;
};

class PackConfig {
public:
    // One entry of the pack list.
    struct PackListEntry {
        std::string ConfigFileName;  // relative to the content root, normalised
        int32_t SaveSlot = 0;
        bool ShowBoxNumber = true;

        bool operator==(const PackListEntry&) const = default;
        // "PackListEntry { ConfigFileName = a.json, SaveSlot = 0, ShowBoxNumber = True }"
        std::string ToString() const;
    };

    static constexpr const char* PackListFileName = "packlist.json";
    static constexpr const char* DefaultPacksFileName = "qvroriginal_packs.json";

    // Every member below loads the configuration on first use. A load that fails raises
    // InvalidDataError (content errors) or the JSON and number readers' own errors, and every later use
    // raises the same again: there is no retry.

    // The packs of all pack files, file by file in pack-list order.
    static const std::vector<PackDefinition>& Packs();
    // Number of packs whose level count is greater than 0. Packs without levels may stand anywhere in
    // the list, so a loop over progress walks Packs() (or uses PackHasLevels), not 0..PackCount()-1.
    static int32_t PackCount();
    // The largest level count; 0 without packs.
    static int32_t MaxLevelCount();
    static bool AnyPackUsesBambooGate();
    // Whether the pack exists and has levels.
    static bool PackHasLevels(int32_t pack);
    // The index of the last pack that has levels; -1 when none has.
    static int32_t LastPackWithLevels();
    // The last pack without levels, found from the end; -1 when there is none.
    static int32_t GetComingSoonPackIndex();

    // Per-pack queries; outside the list they answer the neutral value named.
    static int32_t GetLevelCount(int32_t pack);          // 0
    static int32_t GetSaveSlot(int32_t pack);            // 0
    static int32_t GetUnlockStars(int32_t pack);         // 0
    static int32_t GetBoxBackgroundP2Y(int32_t pack);    // 0
    static int32_t GetSittingPlatform(int32_t pack);     // 0
    static int32_t GetVtlSittingPlatform(int32_t pack);  // -1
    static int32_t GetVtlPackPicture(int32_t pack);      // -1
    static std::optional<int32_t> GetSittingPlatformTheme(int32_t pack);
    static bool GetEarthBg(int32_t pack);
    static bool GetUseBambooGate(int32_t pack);
    static std::optional<Vector> GetEarthBgPosition(int32_t pack);
    static std::optional<RGBAColor> GetGhostGrabColor(int32_t pack);
    static RGBAColor GetBoxHoleBgColor(int32_t pack);  // DefaultBoxHoleBgColor
    static std::optional<std::string> GetBoxLabelText(int32_t pack);
    // Resource-name lists; EmptyResourceNames outside.
    static const std::vector<std::string>& GetBoxBackgrounds(int32_t pack);
    static const std::vector<std::string>& GetBoxCovers(int32_t pack);
    static const std::vector<std::string>& GetMusicPack(int32_t pack);
    static const std::vector<std::string>& GetMusicList(int32_t pack);
    // The first non-blank cover; InvalidDataError "pack config is missing boxCover for pack N." when
    // there is none (always so outside the list).
    static std::string GetBoxCoverOrDefault(int32_t pack);
    static std::optional<std::string> GetMusicPackOrDefault(int32_t pack);
    // The non-blank music names, in order, without the terminator.
    static std::vector<std::string> GetMusicListOrDefault(int32_t pack);
    // The localized pack name, with "N. " in front when asked and the pack's file shows numbers; none
    // outside the list.
    static std::optional<std::string> GetPackTitle(int32_t pack, bool withNumber);

    // The list holding only the terminating empty entry.
    static const std::vector<std::string> EmptyResourceNames;
    static constexpr RGBAColor DefaultBoxHoleBgColor{45 / 255.0f, 45 / 255.0f, 53 / 255.0f, 1};
    // Movies the menu plays before the first level and after the last pack; set by the load from the
    // first pack-list entry that names them.
    static inline std::optional<std::string> IntroVideo;
    static inline std::optional<std::string> OutroVideo;

    // Puts the given packs in place as if they had been loaded (tests set up the packs they need).
    static void ReplacePacks(std::vector<PackDefinition> packs);
    // Back to not loaded: the next use reads the files again (process reset between tests).
    static void Reset();

private:
    static void EnsureLoaded();
    static void Load();
    static bool Contains(int32_t pack);
    static const PackDefinition* Find(int32_t pack);

    static std::vector<PackListEntry> LoadPackListEntries();
    static void AddPackListEntry(const nlohmann::json& element, std::vector<PackListEntry>& entries);
    static std::vector<PackDefinition> LoadPacksFromEntries(const std::vector<PackListEntry>& entries);
    static const nlohmann::json& ResolvePacksArray(const nlohmann::json& root, const std::string& file);
    static std::string ResolvePackSpritesheetId(const std::optional<std::string>& text);
    static std::string NormalizePacksConfigFileName(const std::string& name);
    static bool TryLoadJsonRoot(const std::string& file, nlohmann::json& root);
    static int32_t ParseIntProperty(const nlohmann::json& object, const char* key, int32_t defaultValue,
                                    const std::string& file);
    static bool ParseBoolProperty(const nlohmann::json& object, const char* key, bool defaultValue,
                                  const std::string& file);
    static std::string ParseRequiredString(const nlohmann::json& object, const char* key,
                                           const std::string& file);
    static std::optional<std::string> ParseStringProperty(const nlohmann::json& object, const char* key);
    static std::optional<int32_t> ParseSittingPlatformTheme(const std::optional<std::string>& text,
                                                            const std::string& file);
    static std::vector<std::string> ParseResourceNames(const nlohmann::json& object, const char* key);
    static std::optional<Vector> ParseVectorProperty(const nlohmann::json& object, const char* key,
                                                     const std::string& file);
    static std::optional<RGBAColor> ParseNullableColorProperty(const nlohmann::json& object, const char* key);
    static RGBAColor ParseColorProperty(const nlohmann::json& object, const char* key);
    static RGBAColor ParseColorParts(const std::vector<std::string>& parts);
    static void RequireResourceNames(const std::vector<std::string>& list, const char* key,
                                     const std::string& file);
    static void ValidateResourceNames(const std::vector<std::string>& list, const char* key,
                                      const std::string& file);
    static void ValidateResourceName(const std::string& name, const char* key, const std::string& file);
};

}  // namespace corvx
