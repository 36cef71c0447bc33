// Opening the OpenGL libraries ahead of the device, on a thread of their own.
#include "host/posix/GlLibraryWarmUp.h"

#include <dlfcn.h>
#include <limits.h>

namespace corvx {

namespace {

constexpr const char* DefaultOpenGlLibrary = "libGL.so.1";
// The GLX vendor library libglvnd picks for Mesa, and Mesa's software driver: on Debian every Mesa driver
// name is a link to this one file, so opening it warms whichever driver the display asks for.
constexpr const char* MesaVendorLibrary = "libGLX_mesa.so.0";
constexpr const char* MesaDriverFile = "swrast_dri.so";

// The folder `handle`'s file was loaded from; "" when the loader cannot say.
std::string FolderOf(void* handle) {
    char origin[PATH_MAX] = {};
    if (::dlinfo(handle, RTLD_DI_ORIGIN, origin) != 0) return "";
    return origin;
}

}  // namespace

bool GlLibraryWarmUp::GraphicsCardPresent(const std::filesystem::path& deviceFolder) {
    std::error_code error;
    if (std::filesystem::exists(deviceFolder / "nvidiactl", error)) return true;
    std::filesystem::directory_iterator entries(deviceFolder / "dri", error);
    if (error) return false;
    for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) return false;
        const std::string name = entries->path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card")) return true;
    }
    return false;
}

std::vector<std::string> GlLibraryWarmUp::Files(const Places& places, const std::string& vendorFolder) {
    if (!places.Libraries) return {};
    std::vector<std::string> files{places.OpenGlLibrary.empty() ? DefaultOpenGlLibrary : places.OpenGlLibrary,
                                   MesaVendorLibrary};
    const std::string firstPath = places.DriversPath.substr(0, places.DriversPath.find(':'));
    const std::string driverFolder = !firstPath.empty()      ? firstPath
                                     : !vendorFolder.empty() ? vendorFolder + "/dri"
                                                             : "";
    if (!driverFolder.empty()) files.push_back(driverFolder + "/" + MesaDriverFile);
    return files;
}

GlLibraryWarmUp::~GlLibraryWarmUp() {
    Finish();
}

void GlLibraryWarmUp::Start(Places places, std::function<void()> then) {
    if (started_) return;
    started_ = true;
    worker_ = std::thread([this, places = std::move(places), then = std::move(then)] {
        try {
            std::string vendorFolder;
            // The driver's folder is known once the vendor library is open, so the list is asked again
            // after each file.
            for (size_t index = 0;; ++index) {
                const std::vector<std::string> files = Files(places, vendorFolder);
                if (index >= files.size()) break;
                // Local: nothing opened here is seen by other libraries' symbol look-ups until their own
                // loaders open it with the flags they choose.
                void* handle = ::dlopen(files[index].c_str(), RTLD_NOW | RTLD_LOCAL);
                if (!handle) {
                    ::dlerror();
                    continue;
                }
                opened_.push_back(files[index]);
                if (files[index] == MesaVendorLibrary) vendorFolder = FolderOf(handle);
            }
        } catch (...) {
            // Out of memory for a file name: the device's own loading follows as it always did.
        }
        try {
            if (then) then();
        } catch (...) {
            // The same loading happens again where it is needed, and fails there as it always did.
        }
    });
}

std::vector<std::string> GlLibraryWarmUp::Finish() {
    if (worker_.joinable()) worker_.join();
    return opened_;
}

}  // namespace corvx
