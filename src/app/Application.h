// The application object and the process-wide shared services (preferences, resource manager, root
// controller, settings, canvas, sound and movie managers), the launch step that creates them, and the
// texture, font and text lookups by name.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/FrameworkTypes.h"

namespace corvx {

class ApplicationSettings;
class FontGeneric;
class GLCanvas;
class MovieMgr;
class Preferences;
class ResourceMgr;
class RootController;
class SoundMgr;
class Texture2D;

class Application : public FrameworkTypes {
public:
    // The class set-up: the resource manager, then the canvas.
    Application();

    // The slots own their objects for the life of the process.
    static std::shared_ptr<Preferences> SharedPreferences();
    static std::shared_ptr<ResourceMgr> SharedResourceMgr();
    // Creates the root (and runs its LoadStartup) when the slot is empty.
    static std::shared_ptr<RootController> SharedRootController();
    static std::shared_ptr<ApplicationSettings> SharedAppSettings();
    static std::shared_ptr<GLCanvas> SharedCanvas();
    // Create their manager when the slot is empty.
    static std::shared_ptr<SoundMgr> SharedSoundMgr();
    static std::shared_ptr<MovieMgr> SharedMovieMgr();
    // The root controller slot as it is, without creating one.
    static std::shared_ptr<RootController> CurrentRootController();

    // The launch step: settings, preferences, locale, root controller, sound and movie managers, then
    // the root's activation.
    void ApplicationDidFinishLaunching();
    // Requests a preferences save and suspends the root's input.
    static void ApplicationWillResignActive();
    static void ApplicationDidBecomeActive();

    // Never null: a blank name raises std::invalid_argument, a name that gives no texture
    // std::logic_error.
    static std::shared_ptr<Texture2D> GetTexture(std::string_view textureResourceName);
    // Null for a name that does not resolve or names no font.
    static std::shared_ptr<FontGeneric> GetFont(std::string_view fontResourceName);
    // The localized text in the current language, or in English when forced; empty for a blank key.
    static std::string GetString(std::string_view key, bool forceEnglish);

    // Disposes the root and empties every slot this class owns (tests start each case clean).
    static void ResetSharedState();
};

}  // namespace corvx
