// The shared services and the launch step.
#include "app/Application.h"

#include "app/ApplicationSettings.h"
#include "app/ResultsBoxInstall.h"
#include "app/RootController.h"
#include "audio/MovieMgr.h"
#include "audio/SoundMgr.h"
#include "content/ResourceLookup.h"
#include "content/ResourceMgr.h"
#include "core/LanguageHelper.h"
#include "graphics/GLCanvas.h"
#include "save/PreferenceKeys.h"
#include "save/Preferences.h"

namespace corvx {

namespace {

// Holds the application's shared objects and wires them together at launch. The slots start empty:
// the root controller, canvas and movie manager are built on first request, while settings and
// preferences stay null until ApplicationDidFinishLaunching fills them. The sound and resource
// managers are kept by their own classes and only forwarded here. Launch builds the root after the
// settings and language are in place, then points the canvas at it and activates it.
// ResetSharedState undoes the wiring and empties the slots.
struct SharedSlots {
    std::shared_ptr<Preferences> preferences;
    std::shared_ptr<RootController> rootController;
    std::shared_ptr<ApplicationSettings> settings;
    std::shared_ptr<GLCanvas> canvas;
    std::shared_ptr<MovieMgr> movieMgr;
};

// Never destroyed: the services live until the process ends, and exit-time destruction of other
// statics must not reach them.
SharedSlots& Slots() {
    static SharedSlots* slots = new SharedSlots();
    return *slots;
}

std::shared_ptr<RootController> MakeRootController() {
    // The game screens the root builds show the menus' results box.
    InstallResultsBox();
    auto root = std::make_shared<RootController>();
    root->LoadStartup();
    return root;
}

}  // namespace

Application::Application() {
    SharedResourceMgr();
    SharedCanvas();
}

std::shared_ptr<Preferences> Application::SharedPreferences() {
    return Slots().preferences;
}

std::shared_ptr<ResourceMgr> Application::SharedResourceMgr() {
    return ResourceMgr::Shared();
}

// The slot is filled only after LoadStartup has returned, so code running inside LoadStartup must
// not call this: it would still find the slot empty and start building another root.
std::shared_ptr<RootController> Application::SharedRootController() {
    SharedSlots& slots = Slots();
    if (!slots.rootController) slots.rootController = MakeRootController();
    return slots.rootController;
}

// Never builds a root, unlike SharedRootController, so callers must handle null before launch and
// after a reset.
std::shared_ptr<RootController> Application::CurrentRootController() {
    return Slots().rootController;
}

std::shared_ptr<ApplicationSettings> Application::SharedAppSettings() {
    return Slots().settings;
}

std::shared_ptr<GLCanvas> Application::SharedCanvas() {
    SharedSlots& slots = Slots();
    if (!slots.canvas) slots.canvas = std::make_shared<GLCanvas>();
    return slots.canvas;
}

std::shared_ptr<SoundMgr> Application::SharedSoundMgr() {
    return SoundMgr::Shared();
}

std::shared_ptr<MovieMgr> Application::SharedMovieMgr() {
    SharedSlots& slots = Slots();
    if (!slots.movieMgr) slots.movieMgr = std::make_shared<MovieMgr>();
    return slots.movieMgr;
}

void Application::ApplicationDidFinishLaunching() {
    SharedSlots& slots = Slots();
    slots.settings = std::make_shared<ApplicationSettings>();
    slots.preferences = std::make_shared<Preferences>();
    if (ApplicationSettings::GetBool(AppSettings::APP_SETTING_LOCALIZATION_ENABLED)) {
        std::string code = Preferences::GetStringForKey(PreferenceKeys::Locale);
        // No saved locale means the system's language decides; a saved code wins over it.
        if (code.empty()) code = LanguageHelper::ToCode(LanguageHelper::FromSystemCulture());
        slots.settings->Locale = code;
        LanguageHelper::CurrentLanguage = LanguageHelper::FromCode(code);
    }
    RetinaFlag = false;
    PadFlag = false;
    slots.rootController = MakeRootController();
    // The root is looked up at each call rather than captured, so the callback follows a replaced
    // root, keeps none alive and answers pack 0 when there is none.
    Preferences::RootSelectedPack = [] {
        const auto root = CurrentRootController();
        return root ? root->selectedPack : 0;
    };
    SoundMgr::Shared(std::make_shared<SoundMgr>());
    slots.movieMgr = std::make_shared<MovieMgr>();
    // The canvas gets a plain pointer that does not keep the root alive, so it has to be cleared
    // before the root goes away, as ResetSharedState does.
    SharedCanvas()->TouchDelegate = slots.rootController.get();
    slots.rootController->Activate();
}

void Application::ApplicationWillResignActive() {
    // The save is requested even when no root exists yet.
    Preferences::RequestSave();
    if (const auto root = CurrentRootController()) root->suspended = true;
}

void Application::ApplicationDidBecomeActive() {
    if (const auto root = CurrentRootController(); root && root->suspended) root->suspended = false;
}

std::shared_ptr<Texture2D> Application::GetTexture(std::string_view textureResourceName) {
    return ResourceLookup::GetTexture(textureResourceName);
}

std::shared_ptr<FontGeneric> Application::GetFont(std::string_view fontResourceName) {
    return ResourceLookup::GetFont(fontResourceName);
}

std::string Application::GetString(std::string_view key, bool forceEnglish) {
    return ResourceLookup::GetString(key, forceEnglish);
}

void Application::ResetSharedState() {
    SharedSlots& slots = Slots();
    // Touches are cut off first, so the canvas never points at a disposed root, even if someone
    // else still holds the canvas.
    if (slots.canvas) slots.canvas->TouchDelegate = nullptr;
    if (slots.rootController) slots.rootController->Dispose();
    if (slots.movieMgr) slots.movieMgr->Dispose();
    // This drops only the slots' own references; an object shared elsewhere lives on, and a later
    // getter call builds a new root, canvas or movie manager.
    slots = SharedSlots{};
    Preferences::RootSelectedPack = nullptr;
}

}  // namespace corvx
