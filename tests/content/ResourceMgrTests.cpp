// Resource manager: name resolution, immediate and incremental pack loads with the decode window,
// atlas and texture errors, freeing, prefetching and fonts, over a scripted asset platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/SoundMgr.h"
#include "content/ContentPaths.h"
#include "content/LocalizationManager.h"
#include "content/ResourceMgr.h"
#include "content/TexturePackerAtlasParser.h"
#include "core/LanguageHelper.h"
#include "core/TimerManager.h"
#include "graphics/Texture2D.h"
#include "platform/IAssetPlatform.h"
#include "platform/PlatformServices.h"
#include "support/CapturingLog.h"
#include "support/FakeAudioBackend.h"
#include "support/TempContentFolder.h"
#include "visual/HeadlessFont.h"

namespace corvx {
namespace {

using testing::ScopedLogCapture;
using testing::TempContentFolder;

// Knows the images it was given, decodes them "in the background" and reports them ready unless they
// are marked slow; records every call the manager makes.
class ScriptedAssetPlatform : public IAssetPlatform {
public:
    // Stands for an uploaded texture without any graphics device: it owns nothing, so disposing it
    // has nothing to release.
    struct Handle : ITextureHandle {
        void Dispose() override {}
    };

    // Keyed by content path without an extension, such as "images/menu_buttons". A path absent
    // from this map is a missing PNG as far as the manager can tell.
    std::map<std::string, PixelSize> sizes;
    std::set<std::string> slow;  // paths whose background decode has not finished
    std::vector<std::string> prepared;
    std::vector<std::string> discarded;
    std::vector<std::string> freed;
    int peakCalls = 0;
    // Set by a test and handed back as it stands by TakePeakPreparedPixelBytes; taking the peak
    // does not reset it here.
    int64_t peakBytes = 0;
    int fontCacheClears = 0;

    // An empty optional for an unknown path is what drives the missing PNG tests; Load below would
    // hand out a handle for any path.
    std::optional<PixelSize> ImageDimensions(const std::string& path) override {
        const auto found = sizes.find(path);
        return found == sizes.end() ? std::nullopt : std::optional<PixelSize>(found->second);
    }
    std::shared_ptr<ITextureHandle> Load(const std::string&) override { return std::make_shared<Handle>(); }
    std::shared_ptr<ITextureHandle> TintedRegion(const std::shared_ptr<ITextureHandle>&, int, int, int, int,
                                                 RGBAColor) override {
        return nullptr;
    }
    void PrepareImage(const std::string& path) override { prepared.push_back(path); }
    // Readiness depends on the slow set alone, so a path that was not prepared also counts as
    // ready. A test holds a load back by inserting a path and lets it go on by clearing the set.
    bool IsImageReady(const std::string& path) override { return !slow.contains(path); }
    void DiscardPreparedImage(const std::string& path) override { discarded.push_back(path); }
    int64_t TakePeakPreparedPixelBytes() override {
        ++peakCalls;
        return peakBytes;
    }
    void FreeImage(const std::string& path) override { freed.push_back(path); }
    std::shared_ptr<FontGeneric> Font(const std::string&) override {
        return std::make_shared<HeadlessFont>();
    }
    void ClearFontCache() override { ++fontCacheClears; }
    void DiscardDeviceResources() override {}

    // Looks through the history of calls, so a path still counts as prepared after it has been
    // discarded.
    bool WasPrepared(const std::string& path) const {
        return std::find(prepared.begin(), prepared.end(), path) != prepared.end();
    }
};

class CountingDelegate : public IResourceMgrDelegate {
public:
    void AllResourcesLoaded() override { ++notices; }
    int notices = 0;
};

class ResourceMgrTest : public ::testing::Test {
protected:
    // The platform, sound manager, audio backend, language, timers and localization cache are
    // process-wide statics, so each test installs its own here before it touches mgr; state left
    // by an earlier test would otherwise leak in.
    void SetUp() override {
        TimerManager::Reset();
        LanguageHelper::CurrentLanguage = Language::LANGEN;
        LocalizationManager::ClearCache();
        AssetPlatform::Current = platform;
        SoundMgr::Shared(std::make_shared<SoundMgr>());
        SoundMgr::AudioBackend = audio;
        // Time moves only when a test moves it: the per-tick budget never trips on a slow machine.
        mgr.clockMilliseconds = [this] { return nowMs; };
    }
    // Undoes what SetUp installed in the statics. The fixture's members, mgr and content among
    // them, are destroyed after this has run, so the statics no longer refer to this test's fakes
    // by then.
    void TearDown() override {
        TimerManager::Reset();
        AssetPlatform::Current.reset();
        SoundMgr::Shared(nullptr);
        SoundMgr::AudioBackend.reset();
        LocalizationManager::ClearCache();
        LanguageHelper::CurrentLanguage = Language::LANGEN;
    }

    // Atlases of `names` loaded incrementally, each reading of the clock finding 3 ms gone.
    void StartLoadingOnAHurriedClock(const std::vector<std::string>& names) {
        for (const auto& name : names) AddAtlas(name);
        // Each reading moves the clock first and then returns it: 1003, 1006, 1009 and so on from
        // the initial 1000. This replaces the still clock from SetUp, so it has to come before the
        // first Tick.
        mgr.clockMilliseconds = [this] { return nowMs += 3; };
        // The delegate must be set before StartLoading, because without one an incremental load
        // does not run.
        mgr.resourcesDelegate = &delegate;
        mgr.InitLoading();
        std::vector<std::string> pack = names;
        // Appends the empty name that marks the end of a pack.
        pack.emplace_back();
        mgr.LoadPack(pack);
        mgr.StartLoading();
    }

    // An atlas image: its PNG known to the platform and a frame list of `frames` 10x20 quads in a row.
    void AddAtlas(const std::string& name, int frames = 2) {
        std::string json = R"({"frames":[)";
        for (int i = 0; i < frames; ++i)
            json += (i ? "," : "") + std::string(R"({"frame":{"x":)") + std::to_string(i * 10) +
                    R"(,"y":0,"w":10,"h":20}})";
        json += "]}";
        content.Write("images/" + name + ".json", json);
        platform->sizes["images/" + name] = {frames * 10, 20};
    }
    // Each tick advances the timers by a sixtieth of a second but leaves nowMs alone, so timer
    // time and the loader's budget clock are independent.
    void Tick(int times = 1) {
        for (int i = 0; i < times; ++i) TimerManager::Update(1.0f / 60.0f);
    }
    // Null means either that nothing is cached under the name or that the cached object is not a
    // texture, a font for instance. The lookup uses the name as given, without localizing it.
    std::shared_ptr<Texture2D> TextureOf(const std::string& name) {
        const auto found = mgr.resources.find(name);
        return found == mgr.resources.end() ? nullptr : std::dynamic_pointer_cast<Texture2D>(found->second);
    }

    // Declared ahead of mgr, so the folder outlives the manager: members are destroyed in reverse
    // order.
    TempContentFolder content;
    std::shared_ptr<ScriptedAssetPlatform> platform = std::make_shared<ScriptedAssetPlatform>();
    std::shared_ptr<testing::FakeAudioBackend> audio = std::make_shared<testing::FakeAudioBackend>();
    ResourceMgr mgr;
    CountingDelegate delegate;
    double nowMs = 1000;
};

// ---- Names

TEST(ResourceMgrNames, ResolutionAcceptsRegistryNamesAndTheStringsResource) {
    LanguageHelper::CurrentLanguage = Language::LANGEN;
    const struct {
        const char* name;
        const char* resolved;  // nullptr: does not resolve
    } cases[] = {
        {"", nullptr},
        {"no_such_resource", nullptr},
        {"MENU_BUTTONS", nullptr},
        {"menu_buttons", "menu_buttons"},
        {"bgr_01_p1", "bgr_01_p1"},
        {"tap", "tap"},
        {"menu_music", "menu_music"},
        {"big_font", "big_font"},
        {"menu_strings", "menu_strings"},
        {"menu_extra_buttons_en", "menu_extra_buttons_en"},
    };
    for (const auto& c : cases) {
        // Starts out non-empty to prove that a failed lookup clears the output instead of leaving
        // the caller's old value in it.
        std::string resolved = "stale";
        EXPECT_EQ(ResourceMgr::TryResolveResource(c.name, resolved), c.resolved != nullptr) << c.name;
        EXPECT_EQ(resolved, c.resolved ? c.resolved : "") << c.name;
    }
}

// Languages without a sheet of their own here, Japanese and traditional Chinese, fall back to the
// English one.
TEST(ResourceMgrNames, TheExtraButtonsFollowTheLanguage) {
    const struct {
        Language language;
        const char* name;
    } cases[] = {
        {Language::LANGEN, "menu_extra_buttons_en"}, {Language::LANGRU, "menu_extra_buttons_ru"},
        {Language::LANGDE, "menu_extra_buttons_gr"}, {Language::LANGFR, "menu_extra_buttons_fr"},
        {Language::LANGJA, "menu_extra_buttons_en"}, {Language::LANGZHTW, "menu_extra_buttons_en"},
    };
    for (const auto& c : cases) {
        LanguageHelper::CurrentLanguage = c.language;
        EXPECT_EQ(ResourceMgr::HandleLocalizedResource("menu_extra_buttons_en"), c.name);
        // A name that already carries another language's suffix passes through unchanged whatever
        // the current language is; the mapping starts from the "_en" name.
        EXPECT_EQ(ResourceMgr::HandleLocalizedResource("menu_extra_buttons_ru"), "menu_extra_buttons_ru");
    }
    // This test does not use the fixture, so no TearDown puts the language back for the tests that
    // follow.
    LanguageHelper::CurrentLanguage = Language::LANGEN;
}

// Both Chinese variants share their quads, and a value outside the enumeration, 99 here, gets the
// same pair as English, 17 and 12.
TEST(ResourceMgrNames, LanguageDependentQuads) {
    const struct {
        Language language;
        int stamp;
        int hudButton;
    } cases[] = {
        {Language::LANGEN, 17, 12},          {Language::LANGRU, 20, 14},   {Language::LANGDE, 19, 13},
        {Language::LANGFR, 18, 12},          {Language::LANGES, 22, 18},   {Language::LANGIT, 23, 12},
        {Language::LANGNL, 26, 12},          {Language::LANGPTBR, 21, 12}, {Language::LANGKO, 25, 16},
        {Language::LANGJA, 24, 15},          {Language::LANGZH, 27, 17},   {Language::LANGZHTW, 27, 17},
        {static_cast<Language>(99), 17, 12},
    };
    for (const auto& c : cases) {
        LanguageHelper::CurrentLanguage = c.language;
        EXPECT_EQ(ResourceMgr::GetResultStampQuad(), c.stamp) << static_cast<int>(c.language);
        EXPECT_EQ(ResourceMgr::GetHudButtonQuadOffset(), c.hudButton) << static_cast<int>(c.language);
    }
    LanguageHelper::CurrentLanguage = Language::LANGEN;
}

// ---- Packs

TEST_F(ResourceMgrTest, APackEndsAtItsFirstEmptyEntryAndSkipsUnknownNames) {
    mgr.InitLoading();
    mgr.LoadPack({"menu_buttons", "unknown_name", "hud_ui", "", "menu_pause"});
    // Of the five entries, unknown_name is dropped and the empty one ends the pack before
    // menu_pause, which leaves two. Unknown names must stay out of the total, or the percentage
    // would count work that is not in the queue.
    EXPECT_EQ(mgr.totalCount, 2);
    EXPECT_EQ(std::vector<std::string>(mgr.loadQueue.begin(), mgr.loadQueue.end()),
              (std::vector<std::string>{"menu_buttons", "hud_ui"}));

    // Starts again from zero; LoadPack adds to the current batch, so the two from above would
    // otherwise still be counted.
    mgr.InitLoading();
    mgr.LoadPack({"unknown_name", "another_unknown"});
    EXPECT_EQ(mgr.totalCount, 0);
    // A total of zero reads as finished, so a caller waiting for 100 is not stuck on an empty
    // batch.
    EXPECT_EQ(mgr.GetPercentLoaded(), 100);
}

TEST_F(ResourceMgrTest, AnImmediateLoadBuildsEveryKind) {
    AddAtlas("menu_buttons", 3);
    // A background is given an image but no frame list, and that is enough for it to load; an
    // atlas without its JSON is an error.
    platform->sizes["images/backgrounds/bgr_01_p1"] = {2560, 1440};
    mgr.InitLoading();
    mgr.LoadPack({"menu_buttons", "bgr_01_p1", "big_font", "tap"});
    mgr.LoadImmediately();

    EXPECT_TRUE(mgr.loadQueue.empty());
    EXPECT_EQ(mgr.GetPercentLoaded(), 100);
    const auto atlas = TextureOf("menu_buttons");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->quadsCount, 3);
    // The third quad, at index 2, starts at x = 2 * 10 = 20.
    EXPECT_EQ(atlas->QuadRectAt(2), (Rectangle{20, 0, 10, 20}));
    EXPECT_EQ(atlas->path, "images/menu_buttons");
    const auto background = TextureOf("bgr_01_p1");
    ASSERT_TRUE(background);
    EXPECT_EQ(background->quadsCount, 0);
    EXPECT_EQ(background->path, "images/backgrounds/bgr_01_p1");
    EXPECT_TRUE(std::dynamic_pointer_cast<HeadlessFont>(mgr.resources.at("big_font")));
    EXPECT_TRUE(SoundMgr::Shared()->sounds.contains("tap"));
    EXPECT_EQ(mgr.resources.size(), 3u);  // sounds live in the sound manager
}

TEST_F(ResourceMgrTest, TheLocalizedNameIsLoadedCachedAndFreed) {
    LanguageHelper::CurrentLanguage = Language::LANGDE;
    AddAtlas("menu_extra_buttons_gr");
    mgr.InitLoading();
    mgr.LoadPack({"menu_extra_buttons_en"});
    mgr.LoadImmediately();
    ASSERT_TRUE(TextureOf("menu_extra_buttons_gr"));
    EXPECT_FALSE(mgr.resources.contains("menu_extra_buttons_en"));
    // Freeing takes the same "_en" name the pack used and maps it to the German one as loading
    // did. Without that mapping the cached menu_extra_buttons_gr would stay behind.
    mgr.FreeResource("menu_extra_buttons_en");
    EXPECT_TRUE(mgr.resources.empty());
}

TEST_F(ResourceMgrTest, TheStringsResourceLoadsAndFreesTheLocalizationTables) {
    content.Write("locales/en.json", R"({"PLAY":"Play"})");
    mgr.InitLoading();
    mgr.LoadPack({"menu_strings"});
    // The strings resource counts as one unit of progress like any other name, although its tables
    // are held by LocalizationManager.
    EXPECT_EQ(mgr.totalCount, 1);
    mgr.LoadImmediately();

    // The table is cached now: a changed file is not seen until the resource is freed.
    content.Write("locales/en.json", R"({"PLAY":"Start"})");
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "en"), "Play");
    mgr.FreeResource("menu_strings");
    EXPECT_EQ(LocalizationManager::GetString("PLAY", "en"), "Start");
}

// ---- Incremental loading

TEST_F(ResourceMgrTest, AnIncrementalLoadCountsUpToAHundredAndTellsTheDelegateOnce) {
    for (const char* name : {"menu_buttons", "hud_ui", "menu_pause", "menu_results"}) AddAtlas(name);
    // Second in the queue, so one resource can finish before the loader has to wait.
    platform->slow.insert("images/hud_ui");
    mgr.resourcesDelegate = &delegate;
    mgr.InitLoading();
    mgr.LoadPack({"menu_buttons", "hud_ui", "menu_pause", "menu_results"});
    mgr.StartLoading();
    EXPECT_EQ(mgr.GetPercentLoaded(), 0);

    // The loader waits at the slow image while the images behind it decode ahead.
    Tick(3);
    // One of four resources is done: 1 / 4 = 25%. The two behind the slow image are ready but are
    // not taken out of turn.
    EXPECT_EQ(mgr.GetPercentLoaded(), 25);
    EXPECT_TRUE(TextureOf("menu_buttons"));
    EXPECT_FALSE(TextureOf("hud_ui"));
    EXPECT_TRUE(platform->WasPrepared("images/menu_results"));
    EXPECT_EQ(delegate.notices, 0);

    platform->slow.clear();
    // One tick is enough for the remaining three, because the fixture's clock stands still and the
    // time budget is not used up.
    Tick();
    EXPECT_EQ(mgr.GetPercentLoaded(), 100);
    EXPECT_EQ(delegate.notices, 1);
    // -1 is the manager's mark for having no timer. It is checked together with the timer count,
    // so that neither a stale id nor a forgotten timer gets by.
    EXPECT_EQ(mgr.updateTimerId, -1);
    EXPECT_EQ(TimerManager::TimerCount(), 0);
    Tick(5);
    EXPECT_EQ(delegate.notices, 1);
}

// Five atlases loaded incrementally on a clock that finds 3 ms gone at each reading: the third resource
// of a budgeted step starts past the 8 ms.
const std::vector<std::string> FiveAtlases{"menu_buttons", "hud_ui", "menu_pause", "menu_results",
                                           "obj_bubble"};

TEST_F(ResourceMgrTest, AStepStopsOnceItHasSpentItsTimeBudget) {
    StartLoadingOnAHurriedClock(FiveAtlases);
    Tick();
    // Two of five resources fit in the step: 2 / 5 = 40%.
    EXPECT_EQ(mgr.GetPercentLoaded(), 40);
    EXPECT_EQ(delegate.notices, 0);
    // The second tick brings the count to four, and the third loads the last one and notifies the
    // delegate.
    Tick(2);
    EXPECT_EQ(mgr.GetPercentLoaded(), 100);
    EXPECT_EQ(delegate.notices, 1);
}

TEST_F(ResourceMgrTest, AWholeBatchTickLoadsEverythingPastTheBudgetAndASlowDecode) {
    // A picture still decoding, which ends a budgeted step too.
    platform->slow.insert("images/hud_ui");
    // Set before loading starts, so the first tick already runs in this mode.
    mgr.wholeBatchPerTick = true;
    StartLoadingOnAHurriedClock(FiveAtlases);
    Tick();
    // Five resources at 3 ms or more each go well past 8 ms, and hud_ui is still marked slow, yet
    // one tick finishes them all. The same queue takes three ticks in the budgeted mode.
    EXPECT_EQ(mgr.GetPercentLoaded(), 100);
    EXPECT_EQ(delegate.notices, 1);
    for (const auto& name : FiveAtlases) EXPECT_TRUE(TextureOf(name)) << name;
}

TEST_F(ResourceMgrTest, TheDecodeWindowPreparesTheNextFourPendingImages) {
    const std::vector<std::string> images{"menu_buttons", "hud_ui", "menu_pause", "menu_results",
                                          "obj_bubble"};
    for (const auto& name : images) AddAtlas(name);
    mgr.InitLoading();
    // The sound and the font sit between the images to show that they take no place in the window.
    // The images in order are menu_buttons, hud_ui, menu_pause and menu_results, which fill its
    // four places; obj_bubble is the fifth and has to wait.
    mgr.LoadPack({"menu_buttons", "tap", "hud_ui", "big_font", "menu_pause", "menu_results", "obj_bubble"});
    EXPECT_TRUE(platform->WasPrepared("images/menu_results"));
    EXPECT_FALSE(platform->WasPrepared("images/obj_bubble"));

    // A new load abandons the window's decodes, except one asked for by name.
    mgr.PrepareImageResource("hud_ui");
    // hud_ui is already in the window at this point; asking for it by name turns it into a request
    // that outlives the batch.
    mgr.InitLoading();
    // Gathered into a set because neither the order of the discards nor a repeated one matters
    // here.
    const std::set<std::string> discarded(platform->discarded.begin(), platform->discarded.end());
    EXPECT_EQ(discarded,
              (std::set<std::string>{"images/menu_buttons", "images/menu_pause", "images/menu_results"}));
    EXPECT_TRUE(mgr.loadQueue.empty());
    EXPECT_EQ(mgr.totalCount, 0);
}

TEST_F(ResourceMgrTest, WithoutADelegateOnlyAnImmediateLoadLoads) {
    AddAtlas("menu_buttons");
    mgr.InitLoading();
    mgr.LoadPack({"menu_buttons"});
    mgr.StartLoading();
    Tick(5);
    // No timer is left waiting for a delegate that might be set later.
    EXPECT_EQ(TimerManager::TimerCount(), 0);
    EXPECT_FALSE(TextureOf("menu_buttons"));
    // The ignored StartLoading left the queue as it was, so the pack can be loaded now without
    // calling LoadPack again.
    mgr.LoadImmediately();
    EXPECT_TRUE(TextureOf("menu_buttons"));
}

// Starting a new load while an incremental one runs must not leave the first timer behind, where it
// would report the load finished and notify the delegate on every tick.
TEST_F(ResourceMgrTest, ANewLoadStopsTheRunningLoadsTimer) {
    AddAtlas("menu_buttons");
    AddAtlas("hud_ui");
    // Keeps the first load from finishing, so its timer is still running when the second load
    // begins.
    platform->slow.insert("images/menu_buttons");
    mgr.resourcesDelegate = &delegate;
    mgr.InitLoading();
    mgr.LoadPack({"menu_buttons"});
    mgr.StartLoading();
    Tick(2);

    mgr.InitLoading();
    mgr.LoadPack({"hud_ui"});
    mgr.StartLoading();
    mgr.StartLoading();  // twice in a row keeps one timer too
    EXPECT_EQ(TimerManager::TimerCount(), 1);
    Tick(10);
    // The single notice belongs to the second load. The first was abandoned with its slow image
    // pending and must not report completion.
    EXPECT_EQ(delegate.notices, 1);
    EXPECT_EQ(TimerManager::TimerCount(), 0);
    EXPECT_EQ(mgr.GetPercentLoaded(), 100);
}

TEST_F(ResourceMgrTest, AnImmediateLoadAfterAnIncrementalStartLeavesNoTimerBehind) {
    AddAtlas("menu_buttons");
    // The slow image keeps the incremental load pending through the tick, so there is a live timer
    // for the next InitLoading to stop.
    platform->slow.insert("images/menu_buttons");
    mgr.resourcesDelegate = &delegate;
    mgr.InitLoading();
    mgr.LoadPack({"menu_buttons"});
    mgr.StartLoading();
    Tick();
    mgr.InitLoading();
    mgr.LoadImmediately();
    Tick(5);
    // The abandoned load must stay silent, and the immediate load over an empty queue does not
    // notify the delegate either.
    EXPECT_EQ(delegate.notices, 0);
    EXPECT_EQ(TimerManager::TimerCount(), 0);
}

TEST_F(ResourceMgrTest, AMissingImageIsLoggedByNameAndTheLoadStillFinishes) {
    ScopedLogCapture log;
    AddAtlas("menu_buttons");
    AddAtlas("hud_ui");
    platform->sizes.erase("images/hud_ui");  // frame list present, PNG missing
    mgr.resourcesDelegate = &delegate;
    mgr.InitLoading();
    // The broken resource goes first, so that menu_buttons loading afterwards proves the queue
    // moves on past a failure.
    mgr.LoadPack({"hud_ui", "menu_buttons"});
    mgr.StartLoading();
    Tick(3);

    // A failed resource still counts as processed. If it did not, the percentage would stop at 50
    // and the delegate would not hear of the end.
    EXPECT_EQ(mgr.GetPercentLoaded(), 100);
    EXPECT_EQ(delegate.notices, 1);
    EXPECT_TRUE(TextureOf("menu_buttons"));
    EXPECT_FALSE(mgr.resources.contains("hud_ui"));
    const auto entries = log->Entries();
    const auto failure = std::find_if(entries.begin(), entries.end(),
                                      [](const auto& e) { return e.eventName == "TextureLoadFailed"; });
    // Has to be a fatal assertion, since the iterator is dereferenced right below.
    ASSERT_NE(failure, entries.end());
    EXPECT_EQ(failure->level, LogLevel::Warning);
    EXPECT_EQ(failure->category, "Content.Resources");
    EXPECT_EQ(failure->message, "Could not load texture 'hud_ui'");
    EXPECT_NE(
        failure->exception.find("Resource 'hud_ui' is missing the PNG. Did you forget to add hud_ui.png?"),
        std::string::npos);
    EXPECT_NE(failure->exception.find("images/hud_ui"), std::string::npos);
    // The batch total is the number of resources processed, so it includes the one that failed.
    EXPECT_TRUE(log->Contains("Loaded 2 resources (incremental)", "BatchLoaded"));
}

// Calls the loading step directly, where an error reaches the caller as an exception. Through the
// queue the same kind of failure is turned into a logged warning and the load goes on.
TEST_F(ResourceMgrTest, TextureErrorsNameTheMissingOrEmptyFile) {
    platform->sizes["images/menu_buttons"] = {10, 10};  // no frame list
    try {
        mgr.LoadResourceInternal("menu_buttons", ResourceMgr::TextureKind);
        // Reached only when nothing was thrown; it fails the test and returns from it.
        FAIL() << "no error";
    } catch (const FileNotFoundError& error) {
        EXPECT_EQ(error.Message(),
                  "Resource 'menu_buttons' is missing the quad JSON. Did you forget to add "
                  "menu_buttons.json?");
        EXPECT_EQ(ContentPaths::NormalizeContentPath(error.FileName()), "images/menu_buttons.json");
    }

    // A file that exists but is empty is a different error type from an absent one, so a caller
    // can tell bad content from missing content.
    content.Write("images/hud_ui.json", "");
    platform->sizes["images/hud_ui"] = {10, 10};
    try {
        mgr.LoadResourceInternal("hud_ui", ResourceMgr::TextureKind);
        FAIL() << "no error";
    } catch (const InvalidDataError& error) {
        EXPECT_EQ(std::string(error.what()), "Resource 'hud_ui' has an empty JSON file at " +
                                                 ContentPaths::GetImagePath("hud_ui", ".json") + ".");
    }

    platform->sizes["images/backgrounds/bgr_02_p1"] = {0, 0};
    platform->sizes.erase("images/backgrounds/bgr_02_p1");
    try {
        mgr.LoadResourceInternal("bgr_02_p1", ResourceMgr::TextureKind);
        FAIL() << "no error";
    } catch (const FileNotFoundError& error) {
        EXPECT_EQ(error.Message(),
                  "Resource 'bgr_02_p1' is missing the PNG. Did you forget to add bgr_02_p1.png?");
        // The message gives the bare name with its extension, while FileName gives the full
        // content path, here with the backgrounds folder and without an extension.
        EXPECT_EQ(error.FileName(), "images/backgrounds/bgr_02_p1");
    }
    // None of the three failures may leave a trace: neither a cached entry, which would pass for a
    // loaded resource, nor a half-built texture in the global registry.
    EXPECT_TRUE(mgr.resources.empty());
    EXPECT_TRUE(Texture2D::Registered().empty());
}

TEST_F(ResourceMgrTest, AnImmediateLoadReportsItsBatch) {
    ScopedLogCapture log;
    AddAtlas("menu_buttons");
    // 3 * 1048576 bytes is three binary megabytes, which the log line must print as "3.0 MiB".
    platform->peakBytes = 3 * 1048576;
    mgr.InitLoading();
    mgr.LoadPack({"menu_buttons", "tap"});
    mgr.LoadImmediately();
    // The count covers the sound as well as the texture, although the two are stored in different
    // managers.
    EXPECT_TRUE(log->Contains("Loaded 2 resources (immediate) in ", "BatchLoaded"));
    EXPECT_TRUE(log->Contains("peak decoded pixels awaiting upload 3.0 MiB", "BatchLoaded"));

    // An empty batch reports nothing.
    log->Clear();
    // The first call drained the queue, so this one has no work.
    mgr.LoadImmediately();
    EXPECT_FALSE(log->Contains("Loaded", "BatchLoaded"));
}

// ---- Freeing

TEST_F(ResourceMgrTest, FreeingAPackFreesExactlyItsResources) {
    ScopedLogCapture log;
    for (const char* name : {"menu_buttons", "hud_ui", "menu_pause"}) AddAtlas(name);
    const std::vector<std::string> menu{"menu_buttons", "tap", "big_font", "", "menu_pause"};
    // menu_pause gets loaded through this pack. In the menu pack it stands behind the empty entry,
    // so that pack neither loads nor frees it.
    const std::vector<std::string> game{"hud_ui", "button", "menu_pause"};
    mgr.InitLoading();
    mgr.LoadPack(menu);
    mgr.LoadPack(game);
    mgr.LoadImmediately();
    // Holding a reference keeps the texture object alive past the freeing, so its registration can
    // still be examined.
    const auto menuButtons = TextureOf("menu_buttons");
    ASSERT_TRUE(menuButtons);

    // The three are menu_buttons, tap and big_font: sounds count too, and the walk ends at the
    // empty entry just as it does when loading.
    EXPECT_EQ(mgr.FreePackResources(menu), 3);
    EXPECT_FALSE(menuButtons->IsRegistered());
    // One image is released at the platform; the sound and the font have no image behind them.
    EXPECT_EQ(platform->freed, std::vector<std::string>{"images/menu_buttons"});
    std::set<std::string> left;
    for (const auto& [name, object] : mgr.resources) left.insert(name);
    EXPECT_EQ(left, (std::set<std::string>{"hud_ui", "menu_pause"}));
    EXPECT_FALSE(SoundMgr::Shared()->sounds.contains("tap"));
    EXPECT_TRUE(SoundMgr::Shared()->sounds.contains("button"));

    // Shows that a pack without an ending empty entry is freed to its last name and that a wholly
    // empty pack does no harm.
    mgr.FreePacks({game, {}});
    EXPECT_TRUE(mgr.resources.empty());
    EXPECT_TRUE(log->Contains("Freed 3 resources; ", "PackFreed"));
    // The sound gets its own log entry even though it was not in the manager's resource map.
    EXPECT_TRUE(log->Contains("Freeing resource 'button'", "ResourceFreeing"));
}

TEST_F(ResourceMgrTest, ClearingFontsKeepsTextures) {
    AddAtlas("menu_buttons");
    mgr.InitLoading();
    mgr.LoadPack({"big_font", "small_font", "menu_buttons"});
    mgr.LoadImmediately();
    // This reference also keeps the old font alive, so the comparison at the end cannot be fooled
    // by a new font allocated at the same address.
    const auto font = mgr.resources.at("big_font");
    mgr.ClearCachedFonts();
    EXPECT_EQ(mgr.resources.size(), 1u);
    EXPECT_TRUE(mgr.resources.contains("menu_buttons"));
    // Two fonts are dropped but the platform's cache is cleared once.
    EXPECT_EQ(platform->fontCacheClears, 1);
    EXPECT_NE(mgr.LoadResourceInternal("big_font", ResourceMgr::FontKind), font);  // built anew
}

// ---- Prefetch

TEST_F(ResourceMgrTest, PrefetchSkipsWhatIsLoadedMeanwhile) {
    for (const char* name : {"menu_buttons", "hud_ui"}) AddAtlas(name);
    mgr.QueuePrefetchPack({"menu_buttons", "unknown_name", "hud_ui", "menu_buttons"});
    // The unknown name and the second menu_buttons are turned away when queued, which leaves two
    // of the four.
    EXPECT_EQ(mgr.prefetchQueue.size(), 2u);

    // Loads the first queued name by the ordinary path, so its place in the prefetch queue is out
    // of date when the queue is next read.
    mgr.InitLoading();
    mgr.LoadPack({"menu_buttons"});
    mgr.LoadImmediately();

    std::string name = "stale";
    // One call passes over the loaded menu_buttons and goes on to hud_ui, so a stale entry does
    // not cost the caller a step.
    EXPECT_TRUE(mgr.PrefetchNextResource(name));
    EXPECT_EQ(name, "hud_ui");
    EXPECT_TRUE(TextureOf("hud_ui"));
    // With nothing left the call returns false and clears the name, so the caller does not see the
    // previous one again.
    EXPECT_FALSE(mgr.PrefetchNextResource(name));
    EXPECT_EQ(name, "");
    EXPECT_TRUE(mgr.prefetchQueued.empty());

    mgr.QueuePrefetchResource("hud_ui");  // loaded already
    EXPECT_TRUE(mgr.prefetchQueue.empty());
}

// ---- Atlas copy

TEST(ResourceMgrAtlas, TrimOffsetsAndUntrimmedSizesAreCopiedOnlyWhenComplete) {
    ParsedTexturePackerAtlas atlas;
    // Frames, trim offsets and source sizes run in parallel: the entries at one index describe the
    // same quad.
    atlas.Frames = {{0, 0, 10, 10}, {10, 0, 5, 5}};
    atlas.TrimOffsets = {{1, 2}, {0, 0}};
    atlas.SourceSizes = {{12, 14}, {5, 5}};
    atlas.MaxSourceWidth = 12;
    atlas.MaxSourceHeight = 14;
    atlas.HasTrimOffsets = true;

    Texture2D texture;
    texture.ImageLoaded(20, 10);
    texture.CalculateForQuickDrawing();
    ResourceMgr::ApplyTexturePackerInfo(texture, &atlas);
    EXPECT_EQ(texture.quadsCount, 2);
    EXPECT_EQ(texture.quadOffsets, (std::vector<Vector>{{1, 2}, {0, 0}}));
    // The common untrimmed size comes from the two maxima, 12 by 14, and not from a single frame.
    EXPECT_EQ(texture.preCutSize, (Vector{12, 14}));
    EXPECT_EQ(texture.preCutSizes, atlas.SourceSizes);

    // Makes each optional part incomplete in its own way. The flag is off though the offsets are
    // still in the list, one size is left for two frames, and one of the two maxima is zero.
    atlas.HasTrimOffsets = false;
    atlas.SourceSizes.pop_back();
    atlas.MaxSourceHeight = 0;
    Texture2D other;
    other.ImageLoaded(20, 10);
    ResourceMgr::ApplyTexturePackerInfo(other, &atlas);
    // One zero offset per quad rather than an empty list, so indexing by quad stays valid.
    EXPECT_EQ(other.quadOffsets, (std::vector<Vector>{{0, 0}, {0, 0}}));
    // One size for two quads would leave the second without an entry, so the whole list is left
    // out.
    EXPECT_TRUE(other.preCutSizes.empty());
    // A zero height makes the pair incomplete although the width is still 12, so the size keeps
    // its undefined marker.
    EXPECT_EQ(other.preCutSize.X, MathHelper::VectUndefined.X);

    // A null atlas is accepted and leaves the texture as the previous call set it, with its two
    // quads.
    ResourceMgr::ApplyTexturePackerInfo(other, nullptr);
    EXPECT_EQ(other.quadsCount, 2);  // nothing copied
}

}  // namespace
}  // namespace corvx
