// The process-wide slots through which the host hands its services to the core. Every slot may be
// empty; code that reads one skips its feature when it is.
#pragma once

#include <functional>
#include <memory>

namespace corvx {

class IRichPresence;
class IUpdateService;
class ICursorService;
class IHostApp;
class IRenderBackend;
class IFileWatcherFactory;
class IContentStore;
class IPreferenceStore;
class IVideoPlayer;

// The host's window service; the core only holds it.
class IWindowService {
public:
    virtual ~IWindowService() = default;
};

class PlatformServices {
public:
    static inline std::shared_ptr<IRichPresence> RichPresence;
    static inline std::shared_ptr<IUpdateService> UpdateService;
    static inline std::shared_ptr<ICursorService> Cursor;
    static inline std::shared_ptr<IHostApp> HostApp;  // empty in a headless run
    static inline std::shared_ptr<IWindowService> Window;
    static inline std::shared_ptr<IRenderBackend> RenderBackend;
    static inline std::shared_ptr<IFileWatcherFactory> FileWatcherFactory;
    // Defaults to a file store on the content root, created on first use; the host may replace it.
    static inline std::shared_ptr<IContentStore> ContentStore;
    // Filled by Preferences on first use with the file store on the save folder.
    static inline std::shared_ptr<IPreferenceStore> PreferenceStore;
    static inline std::function<std::shared_ptr<IVideoPlayer>()> VideoPlayerFactory;

    // The content store, creating the default one on the content root when the slot is empty.
    static std::shared_ptr<IContentStore> GetContentStore();

    // Empties every slot (tests run each case on a clean process state).
    static void Reset() {
        RichPresence.reset();
        UpdateService.reset();
        Cursor.reset();
        HostApp.reset();
        Window.reset();
        RenderBackend.reset();
        FileWatcherFactory.reset();
        ContentStore.reset();
        PreferenceStore.reset();
        VideoPlayerFactory = nullptr;
    }
};

}  // namespace corvx
