// Resource manager: name resolution, pack loading (immediate and incremental with a background decode
// window), texture and font creation, freeing, prefetching and the load reports.
#include "content/ResourceMgr.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <span>
#include <system_error>

#include <nlohmann/json.hpp>

#include "content/ContentPaths.h"
#include "content/LocalizationManager.h"
#include "content/Resources.h"
#include "content/TexturePackerAtlasParser.h"
#include "core/JsonNesting.h"
#include "core/LanguageHelper.h"
#include "core/TimerManager.h"
#include "graphics/FontGeneric.h"
#include "graphics/Texture2D.h"
#include "platform/IAssetPlatform.h"

namespace corvx {

namespace {

// Loads, caches and frees game resources by name. Names go through TryResolveResource, and the
// resolved name is the key for the queue, the cache and the prefetch set. A batch runs
// InitLoading, then LoadPack for each pack, then either StartLoading, which works through
// loadQueue on timer ticks, or LoadImmediately, which drains it in one call. Both hand each name
// to LoadResource, which sends it on as text, sound, font or texture. Meanwhile a small window of
// upcoming pictures is kept decoding through the asset platform. Textures and fonts end up in the
// resources map, while sounds and strings are held by their own caches.
constexpr std::string_view kExtraButtons = "menu_extra_buttons_en";

std::shared_ptr<ILogger> Logger() {
    return Log::For("Content.Resources");
}

std::shared_ptr<ResourceMgr>& SharedSlot() {
    // A function-local static is built on first use, so other static objects may call this during
    // their own construction.
    static std::shared_ptr<ResourceMgr> slot;
    return slot;
}

std::weak_ptr<IPackSoundCache>& SoundCache() {
    static std::weak_ptr<IPackSoundCache> cache;
    return cache;
}

// The names of a pack up to its first empty entry.
std::span<const std::string> PackNames(const std::vector<std::string>& pack) {
    // The span points into the caller's vector, which must stay alive and unchanged while it is
    // used. A pack of "a", "b", "", "c" yields just "a" and "b".
    const auto end =
        std::find_if(pack.begin(), pack.end(), [](const std::string& name) { return name.empty(); });
    return {pack.begin(), end};
}

bool IsMissingFile(const std::filesystem::filesystem_error& error) {
    // Comparing with std::errc matches the portable condition, so the platform's own error codes
    // fit too. The second case arises when a folder in the path is really a file.
    return error.code() == std::errc::no_such_file_or_directory || error.code() == std::errc::not_a_directory;
}

}  // namespace

double ResourceMgr::SteadyMilliseconds() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ResourceMgr::ResourceMgr() : loadStartTime(SteadyMilliseconds()) {}

ResourceMgr::~ResourceMgr() {
    // The timer holds a raw pointer to this object, so it must be stopped before the object goes
    // away.
    StopUpdateTimer();
}

const std::shared_ptr<ResourceMgr>& ResourceMgr::Shared() {
    auto& slot = SharedSlot();
    // After Shared(nullptr) the slot is empty, and the next call here builds a fresh manager.
    if (!slot) slot = std::make_shared<ResourceMgr>();
    return slot;
}

void ResourceMgr::Shared(std::shared_ptr<ResourceMgr> manager) {
    SharedSlot() = std::move(manager);
}

void ResourceMgr::SetSoundCache(std::weak_ptr<IPackSoundCache> cache) {
    SoundCache() = std::move(cache);
}

// ---- Loading

void ResourceMgr::InitLoading() {
    // A load that is replaced must not keep ticking: its timer would report the new load as finished
    // on every tick.
    StopUpdateTimer();
    // The window is worked out from loadQueue, so this must run before the queue is cleared;
    // afterwards there would be no names left to discard.
    DiscardDecodeWindow();
    loadQueue.clear();
    longestStepMs = 0;
    loadedCount = 0;
    totalCount = 0;
    if (const auto platform = AssetPlatform::Current) platform->TakePeakPreparedPixelBytes();
    loadStartTime = clockMilliseconds();
}

void ResourceMgr::LoadPack(const std::vector<std::string>& pack) {
    for (const std::string& name : PackNames(pack)) {
        std::string resolved;
        if (!TryResolveResource(name, resolved)) continue;
        loadQueue.push_back(std::move(resolved));
        // Counts just the resolved names, so skipped ones do not hold back the percentage. A name
        // queued twice counts twice, matching its two passes through the queue.
        ++totalCount;
        // Decoding starts while the packs are still being queued, before StartLoading or
        // LoadImmediately is called.
        PrepareDecodeWindow();
    }
}

void ResourceMgr::StartLoading() {
    // Stopping first keeps a second call from leaving two timers running on one queue.
    StopUpdateTimer();
    if (!resourcesDelegate) return;
    OrderLargestPicturesFirst();
    updateTimerId = TimerManager::Schedule(&ResourceMgr::Rmgr_internalUpdate, this, UpdateInterval);
}

void ResourceMgr::Rmgr_internalUpdate(const std::any& param) {
    // The pointer form of any_cast gives null for a wrong type instead of throwing, so an
    // unexpected parameter is ignored.
    if (const auto* manager = std::any_cast<ResourceMgr*>(&param); manager && *manager) (*manager)->Update();
}

void ResourceMgr::Update() {
    const double stepStart = clockMilliseconds();
    const auto platform = AssetPlatform::Current;
    // The budget is tested between resources and cannot interrupt one. If 7 ms have passed, a
    // resource that takes 20 ms still starts and the step ends at about 27 ms.
    while (loadedCount < totalCount &&
           (wholeBatchPerTick || clockMilliseconds() - stepStart < StepBudgetMs)) {
        if (loadQueue.empty()) {
            // With nothing left to take, the count is still moved up to the total, so the batch
            // can finish instead of ticking forever.
            ++loadedCount;
            continue;
        }
        // A copy, because pop_front below destroys the queue's own string while the name is still
        // needed.
        const std::string head = loadQueue.front();
        // The head always decodes, even when it fell outside an earlier window.
        if (platform && IsPendingImage(head)) platform->PrepareImage(ImageContentPath(head));
        // The head stays in the queue and is tried again on the next tick. Names behind it wait as
        // well, so the loading order holds even if a later picture is ready sooner.
        if (!wholeBatchPerTick && !IsResourceReady(head)) break;
        loadQueue.pop_front();
        LoadResource(head);
        // Removing the head lets the window reach one picture further, so its decode can start
        // now.
        PrepareDecodeWindow();
        ++loadedCount;
    }
    longestStepMs = std::max(longestStepMs, clockMilliseconds() - stepStart);
    if (loadedCount >= totalCount) {
        // The timer stops and the report is written before the delegate is told. The delegate may
        // start another load from its callback, and stopping afterwards would end that load's
        // timer, while its InitLoading would already have reset the figures reported here.
        StopUpdateTimer();
        ReportBatchComplete(longestStepMs, totalCount, "incremental");
        if (resourcesDelegate) resourcesDelegate->AllResourcesLoaded();
    }
}

void ResourceMgr::LoadImmediately() {
    OrderLargestPicturesFirst();
    const double start = clockMilliseconds();
    int loaded = 0;
    while (!loadQueue.empty()) {
        const std::string head = loadQueue.front();
        loadQueue.pop_front();
        LoadResource(head);
        PrepareDecodeWindow();
        ++loadedCount;
        // Counted separately from loadedCount, which may already include resources from earlier
        // calls since InitLoading.
        ++loaded;
    }
    ReportBatchComplete(clockMilliseconds() - start, loaded, "immediate");
}

int ResourceMgr::GetPercentLoaded() const {
    if (totalCount == 0) return 100;
    // The product is formed in 64 bits so that multiplying by 100 cannot overflow. With 2 of 3
    // loaded it is 200 / 3, which gives 66.
    return static_cast<int>(static_cast<int64_t>(loadedCount) * 100 / totalCount);
}

void ResourceMgr::LoadResource(std::string_view name) {
    Log::Write(*Logger(), ResourceMgrLog::ResourceLoading, name);
    std::string resolved;
    if (!TryResolveResource(name, resolved)) return;
    if (resolved == StringsResource) {
        LocalizationManager::EnsureLoaded();
    } else if (Resources::IsSound(resolved)) {
        // If the sound cache is unset or already destroyed, lock gives null and the sound is
        // passed over without an error.
        if (const auto cache = SoundCache().lock()) cache->CachePackSound(resolved);
    } else if (Resources::IsFont(resolved)) {
        LoadResourceInternal(resolved, FontKind);
    } else {
        // A texture that fails is logged and the batch goes on, as both loading loops count it as
        // done. Fonts are loaded outside this try, so their exceptions reach the caller.
        try {
            LoadResourceInternal(resolved, TextureKind);
        } catch (const std::exception& ex) {
            Log::WriteException(*Logger(), ResourceMgrLog::TextureLoadFailed, ex, resolved);
        }
    }
}

void ResourceMgr::ReportBatchComplete(double longestMs, int count, std::string_view mode) {
    if (count <= 0) return;
    // Measured from InitLoading, so the time spent queueing packs is included.
    const double elapsedMs = clockMilliseconds() - loadStartTime;
    const auto platform = AssetPlatform::Current;
    // The peak is taken before the log level is checked, so this happens whether or not the report
    // is written. Bytes become MiB here: 3145728 bytes give 3.0.
    const double peakMiB =
        platform ? static_cast<double>(platform->TakePeakPreparedPixelBytes()) * (1.0 / 1048576.0) : 0.0;
    const auto logger = Logger();
    if (!logger->IsEnabled(LogLevel::Information)) return;
    Log::Write(*logger, ResourceMgrLog::BatchLoaded, count, mode, elapsedMs, longestMs, peakMiB,
               MemoryReport::Describe());
}

void ResourceMgr::StopUpdateTimer() {
    if (updateTimerId >= 0) TimerManager::StopTimer(updateTimerId);
    // An id below zero means no timer, which makes repeated calls harmless.
    updateTimerId = -1;
}

// ---- Decode window

std::vector<std::string> ResourceMgr::DecodeWindow() const {
    // Fonts, sounds, strings and pictures already loaded take no place in the window, so its four
    // names may come from well beyond the first four queue entries.
    std::vector<std::string> window;
    for (const std::string& name : loadQueue) {
        if (static_cast<int>(window.size()) == DecodeWindowSize) break;
        if (IsPendingImage(name)) window.push_back(name);
    }
    return window;
}

void ResourceMgr::PrepareDecodeWindow() {
    const auto platform = AssetPlatform::Current;
    if (!platform) return;
    // Names still in the window from the previous call are asked for again, since no record is
    // kept here of decodes already requested.
    for (const std::string& name : DecodeWindow()) platform->PrepareImage(ImageContentPath(name));
}

void ResourceMgr::OrderLargestPicturesFirst() {
    const auto platform = AssetPlatform::Current;
    if (!platform || loadQueue.size() < 2) return;
    // Taken before the names are moved out of the queue below, to know which decodes may already
    // have been requested.
    const std::vector<std::string> before = DecodeWindow();
    std::vector<std::pair<int64_t, std::string>> sized;
    sized.reserve(loadQueue.size());
    for (std::string& name : loadQueue) {
        const int64_t bytes = IsPendingImage(name) ? platform->DecodedBytes(ImageContentPath(name)) : 0;
        // A negative size is raised to 0, so such a picture sorts with the fonts, sounds and
        // strings, behind every picture of known size. Sizes 0, 4000 and 16000 come out as 16000,
        // 4000, 0.
        sized.emplace_back(std::max<int64_t>(bytes, 0), std::move(name));
    }
    // Stable: pictures of one size, and everything that is no picture, keep the order they were asked in.
    std::stable_sort(sized.begin(), sized.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    loadQueue.clear();
    for (auto& [bytes, name] : sized) loadQueue.push_back(std::move(name));
    // Decodes started for the old head of the queue make way for the new head's.
    const std::vector<std::string> after = DecodeWindow();
    for (const std::string& name : before) {
        // A decode is dropped only if its picture left the window and was not requested by name
        // through PrepareImageResource.
        if (std::find(after.begin(), after.end(), name) == after.end() && !keptPreparedImages.contains(name))
            platform->DiscardPreparedImage(ImageContentPath(name));
    }
    PrepareDecodeWindow();
}

void ResourceMgr::DiscardDecodeWindow() {
    const auto platform = AssetPlatform::Current;
    if (!platform) return;
    for (const std::string& name : DecodeWindow())
        if (!keptPreparedImages.contains(name)) platform->DiscardPreparedImage(ImageContentPath(name));
}

// ---- Freeing

void ResourceMgr::FreeResource(std::string_view name) {
    Log::Write(*Logger(), ResourceMgrLog::ResourceFreeing, name);
    std::string resolved;
    if (!TryResolveResource(name, resolved)) return;
    if (resolved == StringsResource) {
        LocalizationManager::ClearCache();
    } else if (Resources::IsSound(resolved)) {
        if (const auto cache = SoundCache().lock()) cache->FreePackSound(resolved);
    } else if (const auto found = resources.find(resolved); found != resources.end()) {
        const auto object = found->second;
        // The entry leaves the map before Dispose runs, so a lookup made meanwhile cannot find an
        // object being torn down; the local pointer keeps it alive until then. Dispose runs even
        // if others still hold the object, so they must be finished with it.
        resources.erase(found);
        if (object) object->Dispose();
    }
}

int ResourceMgr::FreePackResources(const std::vector<std::string>& pack) {
    const auto names = PackNames(pack);
    for (const std::string& name : names) FreeResource(name);
    // Counts the names handled, including those that were not loaded or did not resolve.
    return static_cast<int>(names.size());
}

void ResourceMgr::FreePacks(const std::vector<std::vector<std::string>>& packs) {
    int count = 0;
    for (const auto& pack : packs) count += FreePackResources(pack);
    // One report covers all the packs together, rather than one for each.
    ReportFreed(count);
}

void ResourceMgr::ReportFreed(int count) {
    const auto logger = Logger();
    if (!logger->IsEnabled(ResourceMgrLog::PackFreed.level)) return;
    Log::Write(*logger, ResourceMgrLog::PackFreed, count, MemoryReport::Describe());
}

void ResourceMgr::ClearCachedFonts() {
    // Fonts are only released here, not disposed as in FreeResource, so one still held elsewhere
    // stays alive until its last holder lets go.
    std::erase_if(resources, [](const auto& entry) {
        return std::dynamic_pointer_cast<FontGeneric>(entry.second) != nullptr;
    });
    // Fonts are obtained from the platform, so its cache has to be emptied along with this map.
    if (const auto platform = AssetPlatform::Current) platform->ClearFontCache();
}

// ---- Prefetch and explicit decoding

void ResourceMgr::QueuePrefetchPack(const std::vector<std::string>& names) {
    for (const std::string& name : names) QueuePrefetchResource(name);
}

void ResourceMgr::QueuePrefetchResource(std::string_view name) {
    std::string resolved;
    // Sounds and strings are not stored in resources, so for them only the prefetchQueued check
    // applies, and they can be queued again once taken.
    if (!TryResolveResource(name, resolved) || resources.contains(resolved) ||
        prefetchQueued.contains(resolved))
        return;
    // The set mirrors the queue's contents for quick duplicate checks. The copy goes into the
    // queue first, because the next line moves the string away.
    prefetchQueue.push_back(resolved);
    prefetchQueued.insert(std::move(resolved));
}

bool ResourceMgr::PrefetchNextResource(std::string& name) {
    name.clear();
    while (!prefetchQueue.empty()) {
        std::string next = std::move(prefetchQueue.front());
        prefetchQueue.pop_front();
        // Removed from the set together with the queue entry, before loading, so the two stay in
        // step even if LoadResource throws for a font.
        prefetchQueued.erase(next);
        // It may have been loaded by another path since it was queued; such names are skipped
        // without ending the search.
        if (resources.contains(next)) continue;
        LoadResource(next);
        name = std::move(next);
        // True means a load was attempted. A texture that failed was logged inside LoadResource
        // and still counts as this call's resource.
        return true;
    }
    return false;
}

void ResourceMgr::PrepareImageResource(std::string_view name) {
    std::string resolved;
    if (!TryResolveResource(name, resolved) || !IsPendingImage(resolved)) return;
    // The mark protects this picture from the window's discards in InitLoading and in the
    // reordering, until DiscardPreparedImageResource removes it.
    keptPreparedImages.insert(resolved);
    if (const auto platform = AssetPlatform::Current) platform->PrepareImage(ImageContentPath(resolved));
}

void ResourceMgr::DiscardPreparedImageResource(std::string_view name) {
    std::string resolved;
    // Tests for a picture rather than a pending one, so the mark can also be cleared after the
    // picture has been loaded.
    if (!TryResolveResource(name, resolved) || !IsImageResource(resolved)) return;
    keptPreparedImages.erase(resolved);
    if (const auto platform = AssetPlatform::Current)
        platform->DiscardPreparedImage(ImageContentPath(resolved));
}

// ---- Names

bool ResourceMgr::TryResolveResource(std::string_view name, std::string& resolved) {
    // The output is cleared before the name is read, so name must not be a view into resolved.
    resolved.clear();
    if (name.empty()) return false;
    // The language's version is chosen before validation, so it is the name finally used that has
    // to be in the registry.
    std::string candidate = HandleLocalizedResource(name);
    if (candidate.empty() || (candidate != StringsResource && !Resources::IsValidResourceName(candidate)))
        return false;
    resolved = std::move(candidate);
    return true;
}

std::string ResourceMgr::HandleLocalizedResource(std::string_view name) {
    // Only this one name varies by language. The German version ends in "gr", and languages
    // without a case below share the English picture.
    if (name != kExtraButtons) return std::string(name);
    switch (LanguageHelper::CurrentLanguage) {
        case Language::LANGRU:
            return "menu_extra_buttons_ru";
        case Language::LANGDE:
            return "menu_extra_buttons_gr";
        case Language::LANGFR:
            return "menu_extra_buttons_fr";
        default:
            return std::string(kExtraButtons);
    }
}

int ResourceMgr::GetResultStampQuad() {
    switch (LanguageHelper::CurrentLanguage) {
        case Language::LANGEN:
            return 17;
        case Language::LANGRU:
            return 20;
        case Language::LANGDE:
            return 19;
        case Language::LANGFR:
            return 18;
        case Language::LANGES:
            return 22;
        case Language::LANGIT:
            return 23;
        case Language::LANGNL:
            return 26;
        case Language::LANGPTBR:
            return 21;
        case Language::LANGKO:
            return 25;
        case Language::LANGJA:
            return 24;
        case Language::LANGZH:
        case Language::LANGZHTW:
            return 27;
    }
    // Reached only by a value outside the cases above, which then gets the same quad as English.
    // The switch has no default, so compilers that check enum coverage can point out a language
    // added later.
    return 17;
}

int ResourceMgr::GetHudButtonQuadOffset() {
    switch (LanguageHelper::CurrentLanguage) {
        case Language::LANGRU:
            return 14;
        case Language::LANGDE:
            return 13;
        case Language::LANGES:
            return 18;
        case Language::LANGKO:
            return 16;
        case Language::LANGJA:
            return 15;
        case Language::LANGZH:
        case Language::LANGZHTW:
            return 17;
        // English, French and the other languages without a case of their own share this offset.
        default:
            return 12;
    }
}

// ---- Objects

std::shared_ptr<FrameworkTypes> ResourceMgr::LoadResourceInternal(std::string_view name, int kind) {
    // A cached object is returned whatever kind was asked for, since kind matters only on a miss.
    // Callers therefore check the type with a cast, as ResourceLookup does.
    if (const auto found = resources.find(name); found != resources.end()) return found->second;
    if (kind == TextureKind) return LoadTextureImageInfo(name);
    if (kind != FontKind) return nullptr;
    const auto platform = AssetPlatform::Current;
    std::shared_ptr<FontGeneric> font = platform ? platform->Font(std::string(name)) : nullptr;
    // A failed font is not stored, so the next request asks the platform again.
    if (!font) return nullptr;
    resources.insert_or_assign(std::string(name), font);
    return font;
}

bool ResourceMgr::IsImageResource(std::string_view name) {
    // A picture is whatever is not text, sound or font. An unregistered name would pass too, so
    // names should be resolved first.
    return name != StringsResource && !Resources::IsSound(name) && !Resources::IsFont(name);
}

bool ResourceMgr::IsPendingImage(std::string_view name) const {
    return IsImageResource(name) && !resources.contains(name);
}

bool ResourceMgr::IsResourceReady(std::string_view name) const {
    if (!IsPendingImage(name)) return true;
    const auto platform = AssetPlatform::Current;
    // Without a platform there is no background decode to wait for, so the loader goes ahead
    // instead of stalling on this name.
    return !platform || platform->IsImageReady(ImageContentPath(name));
}

std::string ResourceMgr::ImageContentPath(std::string_view name) {
    if (Resources::IsBackgroundImg(name)) return ContentPaths::Join({ContentPaths::BackgroundsFolder, name});
    return ContentPaths::Join({"images", name});
}

// ---- Atlas images

std::optional<TextureAtlasConfig> ResourceMgr::GetTextureAtlasConfig(std::string_view name) {
    if (Resources::IsBackgroundImg(name)) return std::nullopt;
    return TextureAtlasConfig{ContentPaths::GetImagePath(name, ".json"), std::string(name)};
}

ParsedTexturePackerAtlas ResourceMgr::LoadTexturePackerAtlas(const TextureAtlasConfig& config) {
    const std::string& name = config.resourceName;
    const std::string missing =
        "Resource '" + name + "' is missing the quad JSON. Did you forget to add " + name + ".json?";
    if (config.jsonPath.empty()) throw FileNotFoundError(missing, name + ".json");
    std::string text;
    try {
        const auto stream = ContentPaths::OpenStream(config.jsonPath);
        text = ContentPaths::ReadAllText(*stream);
    } catch (const std::filesystem::filesystem_error& error) {
        // Only a missing file becomes FileNotFoundError; other file system errors, such as denied
        // access, pass on unchanged.
        if (IsMissingFile(error)) throw FileNotFoundError(missing, config.jsonPath);
        throw;
    }
    if (text.empty())
        throw InvalidDataError("Resource '" + name + "' has an empty JSON file at " + config.jsonPath + ".");
    // Runs before the parser sees the text and outside the try below, so an error from it is not
    // given the path prefix a second time; it receives the path itself.
    JsonNesting::Check(text, config.jsonPath);
    try {
        return TexturePackerAtlasParser::Parse(text);
    } catch (const InvalidDataError& error) {
        // The parser is given only the text, so the path is added here to show which file is at
        // fault.
        throw InvalidDataError(config.jsonPath + ": " + error.what());
    } catch (const nlohmann::json::exception& error) {
        // Not JSON, or not the atlas form: content that cannot be used, named by its file.
        throw InvalidDataError(config.jsonPath + ": " + error.what());
    }
}

std::shared_ptr<Texture2D> ResourceMgr::LoadTextureImageInfo(std::string_view name) {
    const auto config = GetTextureAtlasConfig(name);
    std::optional<ParsedTexturePackerAtlas> atlas;
    // The frame list is read before the picture, so a missing or malformed one fails before the
    // PNG is opened. Backgrounds have no config and skip this step.
    if (config) atlas = LoadTexturePackerAtlas(*config);

    const std::string imagePath = ImageContentPath(name);
    auto texture = std::make_shared<Texture2D>();
    if (!texture->InitWithPath(imagePath))
        throw FileNotFoundError("Resource '" + std::string(name) +
                                    "' is missing the PNG. Did you forget to add " + std::string(name) +
                                    ".png?",
                                imagePath);
    texture->scaleDivisorX = 1;
    texture->scaleDivisorY = 1;
    texture->CalculateForQuickDrawing();
    ApplyTexturePackerInfo(*texture, atlas ? &*atlas : nullptr);
    // Stored only once fully set up. Any exception above leaves the cache without this texture, so
    // a later request tries again from the start.
    resources.insert_or_assign(std::string(name), texture);
    return texture;
}

void ResourceMgr::ApplyTexturePackerInfo(Texture2D& texture, const ParsedTexturePackerAtlas* atlas) {
    // Set first, so a texture without frames, or whose atlas lacks a positive maximum width or
    // height, keeps the undefined size.
    texture.preCutSize = VectUndefined;
    if (!atlas || atlas->Frames.empty()) return;
    SetQuadsInfo(texture, *atlas);
    SetOffsetsInfo(texture, *atlas);
    if (atlas->MaxSourceWidth > 0 && atlas->MaxSourceHeight > 0)
        texture.preCutSize = {atlas->MaxSourceWidth, atlas->MaxSourceHeight};
    // Copied only with exactly one size per frame, because entry i belongs to quad i.
    if (atlas->SourceSizes.size() == atlas->Frames.size()) texture.preCutSizes = atlas->SourceSizes;
}

void ResourceMgr::SetQuadsInfo(Texture2D& texture, const ParsedTexturePackerAtlas& atlas) {
    texture.SetQuadsCapacity(static_cast<int>(atlas.Frames.size()));
    for (size_t i = 0; i < atlas.Frames.size(); ++i) {
        const Rectangle& frame = atlas.Frames[i];
        // Quads keep the atlas's frame order, so code that picks a quad by number depends on the
        // order of the frame list.
        texture.SetQuadAt(static_cast<int>(i), frame.x, frame.y, frame.w, frame.h);
    }
}

void ResourceMgr::SetOffsetsInfo(Texture2D& texture, const ParsedTexturePackerAtlas& atlas) {
    // When all offsets are zero or their count does not match the frames, quadOffsets is left
    // untouched, so the texture gets no partial or misaligned list.
    if (!atlas.HasTrimOffsets || atlas.TrimOffsets.size() != atlas.Frames.size()) return;
    texture.quadOffsets = atlas.TrimOffsets;
}

}  // namespace corvx
