// Loading the OpenGL libraries while the probe child runs: opening libGL, the GLX vendor library and the
// DRI driver (which brings LLVM on Mesa's software rasteriser) is a large share of creating the first
// OpenGL device, and the game would otherwise do it only after the child's answer. The warm-up opens the
// files only: it touches no display, creates no GLX screen and no context, so a driver that fails once it
// draws still fails in the child first. Whatever it cannot open is left to the normal path, which then
// loads it (or reports it) as it always did.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace corvx {

class GlLibraryWarmUp {
public:
    // Where the files are looked for; each field is an environment variable's value ("" when unset).
    struct Places {
        std::string OpenGlLibrary;  // SDL_OPENGL_LIBRARY: SDL loads this instead of libGL.so.1
        std::string DriversPath;    // LIBGL_DRIVERS_PATH: Mesa's driver folders, separated by ':'
        // False: no library is opened, only the loading that follows runs (see GraphicsCardPresent).
        bool Libraries = true;
    };

    // True when `deviceFolder` ("/dev") holds a graphics card's node: a DRM node in "dri" (renderD*,
    // card*) or NVIDIA's "nvidiactl". Without one OpenGL can only be a rasteriser on the processors,
    // which the automatic choice passes over: the libraries opened ahead would be kept for nothing (the
    // LLVM library behind Mesa's driver is never unloaded, 50 MiB and more of the game's memory).
    static bool GraphicsCardPresent(const std::filesystem::path& deviceFolder);

    // The files to open, in order; none without `Libraries`. The DRI driver is named by its folder: the first
    // entry of LIBGL_DRIVERS_PATH, else "dri" beside the GLX vendor library once that is open
    // (`vendorFolder`,
    // "" while unknown, which leaves the driver out).
    static std::vector<std::string> Files(const Places& places, const std::string& vendorFolder);

    GlLibraryWarmUp() = default;
    GlLibraryWarmUp(const GlLibraryWarmUp&) = delete;
    GlLibraryWarmUp& operator=(const GlLibraryWarmUp&) = delete;
    ~GlLibraryWarmUp();

    // Starts opening the files on a thread of its own, then runs `then` there (other loading that the
    // start-up needs next; what it throws is ignored); once per warm-up, later calls do nothing. Opened
    // libraries stay loaded for the rest of the run (the device that follows uses them; unloading a driver
    // is not safe).
    void Start(Places places, std::function<void()> then = {});
    // Waits for the thread; the files that opened, in order. Also called by the destructor.
    std::vector<std::string> Finish();

private:
    bool started_ = false;
    std::thread worker_;
    std::vector<std::string> opened_;
};

}  // namespace corvx
