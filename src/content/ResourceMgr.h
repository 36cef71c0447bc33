// Textures and fonts loaded by name: name resolution with the language-dependent names, packs loaded
// at once or incrementally behind a loading screen, freeing, prefetching and background decoding.
#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "content/IResourceMgrDelegate.h"
#include "content/ParsedTexturePackerAtlas.h"
#include "core/FrameworkTypes.h"
#include "core/Log.h"

namespace corvx {

class IAssetPlatform;
class Texture2D;

class ResourceMgrLog {
public:
    static constexpr LogEvent TextureLoadFailed{1051, "TextureLoadFailed", LogLevel::Warning,
                                                "Could not load texture '{ResourceName}'"};
    static constexpr LogEvent BatchLoaded{
        1052, "BatchLoaded", LogLevel::Information,
        "Loaded {Count} resources ({Mode}) in {ElapsedMs:F1} ms; longest loading step {LongestUpdateMs:F1} "
        "ms; "
        "peak decoded pixels awaiting upload {PeakPreparedMiB:F1} MiB; {Memory}"};
    static constexpr LogEvent PackFreed{1053, "PackFreed", LogLevel::Information,
                                        "Freed {Count} resources; {Memory}"};
    static constexpr LogEvent ResourceLoading{1054, "ResourceLoading", LogLevel::Debug,
                                              "Loading resource '{ResourceName}'"};
    static constexpr LogEvent ResourceFreeing{1055, "ResourceFreeing", LogLevel::Debug,
                                              "Freeing resource '{ResourceName}'"};
};

// A content file that is not there. The message is exact; what() adds the file's name.
class FileNotFoundError : public std::runtime_error {
public:
    FileNotFoundError(const std::string& message, std::string fileName)
        : std::runtime_error(message + " File name: '" + fileName + "'"),
          message_(message),
          fileName_(std::move(fileName)) {}

    const std::string& Message() const { return message_; }
    const std::string& FileName() const { return fileName_; }

private:
    std::string message_;
    std::string fileName_;
};

// Where an atlas image's frame list lies; background images have none.
struct TextureAtlasConfig {
    std::string jsonPath;
    std::string resourceName;
};

// The cache a pack's sounds are loaded into and freed from: the sound manager, which sits above the
// resource manager and registers itself through ResourceMgr::SetSoundCache.
class IPackSoundCache {
public:
    virtual ~IPackSoundCache() = default;
    virtual void CachePackSound(const std::string& name) = 0;
    virtual void FreePackSound(const std::string& name) = 0;
};

class ResourceMgr : public FrameworkTypes {
public:
    // Kinds for LoadResourceInternal.
    static constexpr int TextureKind = 0;
    static constexpr int FontKind = 1;
    static constexpr std::string_view StringsResource = "menu_strings";
    // Incremental loading works at most this long per tick (checked before each resource).
    static constexpr double StepBudgetMs = 8.0;
    static constexpr float UpdateInterval = 1.0f / 60.0f;  // seconds
    // Upcoming images decoded in the background ahead of the loader.
    static constexpr int DecodeWindowSize = 4;

    // Milliseconds of the process's steady clock.
    static double SteadyMilliseconds();

    ResourceMgr();
    ~ResourceMgr() override;
    // The loading timer points back at this object.
    ResourceMgr(const ResourceMgr&) = delete;
    ResourceMgr& operator=(const ResourceMgr&) = delete;

    // The process-wide manager, created on first use.
    static const std::shared_ptr<ResourceMgr>& Shared();
    // Replaces the process-wide manager (tests wanting a fresh one).
    static void Shared(std::shared_ptr<ResourceMgr> manager);
    // Where the sounds named in packs go; held weakly, so a manager that is gone takes none.
    static void SetSoundCache(std::weak_ptr<IPackSoundCache> cache);

    // ---- Loading
    // Starts a new load. A load still running incrementally is stopped first.
    void InitLoading();
    // Queues the names of a pack up to its first empty entry; names that do not resolve are skipped.
    void LoadPack(const std::vector<std::string>& pack);
    // With a delegate, loads the queue over the following ticks and tells the delegate at the end;
    // without one, does nothing.
    void StartLoading();
    // One incremental step.
    void Update();
    // The timer's entry point; the parameter holds the ResourceMgr*.
    static void Rmgr_internalUpdate(const std::any& param);
    void LoadImmediately();
    // 0..100, rounded down; 100 when nothing was queued.
    int GetPercentLoaded() const;
    // Loads one resource by kind. Texture failures are logged and swallowed; font failures propagate.
    void LoadResource(std::string_view name);

    // ---- Freeing
    void FreeResource(std::string_view name);
    // Returns how many names it processed (up to the pack's first empty entry).
    int FreePackResources(const std::vector<std::string>& pack);
    void FreePacks(const std::vector<std::vector<std::string>>& packs);
    void ReportFreed(int count);
    // Drops every font so that the next request builds it for the current language.
    void ClearCachedFonts();

    // ---- Prefetch queue and explicit background decoding
    void QueuePrefetchPack(const std::vector<std::string>& names);
    void QueuePrefetchResource(std::string_view name);
    // Loads the next queued resource that is not loaded yet; false with an empty name when none is left.
    bool PrefetchNextResource(std::string& name);
    void PrepareImageResource(std::string_view name);
    void DiscardPreparedImageResource(std::string_view name);

    // ---- Names
    // False for an empty name and for names that are neither "menu_strings" nor in the registry;
    // otherwise `resolved` is the name to queue, load, cache and free.
    static bool TryResolveResource(std::string_view name, std::string& resolved);
    // The current language's version of a language-dependent name; any other name unchanged.
    static std::string HandleLocalizedResource(std::string_view name);
    // Quad indices of the results stamp and of the HUD button in "hud_ui" for the current language.
    static int GetResultStampQuad();
    static int GetHudButtonQuadOffset();

    // ---- Objects
    // The cached object (a Texture2D or a font) under a resolved name, or a new one of the kind, stored
    // under it. A texture that cannot be built raises; a font the platform cannot give is null.
    std::shared_ptr<FrameworkTypes> LoadResourceInternal(std::string_view name, int kind);
    static bool IsImageResource(std::string_view name);
    bool IsPendingImage(std::string_view name) const;
    bool IsResourceReady(std::string_view name) const;
    static std::string ImageContentPath(std::string_view name);

    // ---- Atlas images
    static std::optional<TextureAtlasConfig> GetTextureAtlasConfig(std::string_view name);
    // Raises FileNotFoundError for a missing frame list and InvalidDataError for an empty one.
    static ParsedTexturePackerAtlas LoadTexturePackerAtlas(const TextureAtlasConfig& config);
    std::shared_ptr<Texture2D> LoadTextureImageInfo(std::string_view name);
    // Copies an atlas's quads, trim offsets and untrimmed sizes into a texture; null copies nothing.
    static void ApplyTexturePackerInfo(Texture2D& texture, const ParsedTexturePackerAtlas* atlas);
    static void SetQuadsInfo(Texture2D& texture, const ParsedTexturePackerAtlas& atlas);
    static void SetOffsetsInfo(Texture2D& texture, const ParsedTexturePackerAtlas& atlas);

    // Not owned; set by the screen that starts an incremental load.
    IResourceMgrDelegate* resourcesDelegate = nullptr;
    // Resolved name (exact) to the loaded Texture2D or font; owned here.
    std::map<std::string, std::shared_ptr<FrameworkTypes>, std::less<>> resources;
    std::deque<std::string> loadQueue;
    std::deque<std::string> prefetchQueue;
    std::set<std::string, std::less<>> prefetchQueued;
    // Images whose decode was asked for by name; the decode window leaves them alone.
    std::set<std::string, std::less<>> keptPreparedImages;
    // The clock the per-tick budget and the load times read, in milliseconds: the steady clock unless
    // a test steps time by hand, so that no outcome depends on the machine's speed.
    std::function<double()> clockMilliseconds = SteadyMilliseconds;
    double loadStartTime = 0;  // on clockMilliseconds
    // Each tick loads the whole batch, waiting for the pictures still decoding, so that loading takes
    // the same ticks on any machine (scripted stepped runs); work done on other threads for the screens
    // (the pack's scan for the prefetch, the skin grid) is then taken on the tick it is first asked for.
    // Off: at most StepBudgetMs a tick, and a tick ends at a picture still decoding in the background.
    bool wholeBatchPerTick = false;
    double longestStepMs = 0;
    int32_t loadedCount = 0;
    int32_t totalCount = 0;
    int updateTimerId = -1;

private:
    void ReportBatchComplete(double longestStepMs, int count, std::string_view mode);
    // The first few pending images of the queue, as the decode window sees them.
    std::vector<std::string> DecodeWindow() const;
    void PrepareDecodeWindow();
    void DiscardDecodeWindow();
    // Puts the queued pictures in order of their decoded size, largest first (as far as the platform can
    // tell without decoding). Uploading a picture holds its decoded pixels beside its new texture for a
    // moment, so a load peaks lowest when its large pictures come while little else is loaded yet.
    void OrderLargestPicturesFirst();
    void StopUpdateTimer();
};

}  // namespace corvx
