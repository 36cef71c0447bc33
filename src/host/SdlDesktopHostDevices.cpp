// The windowed host's graphics devices: creation by kind, validation, the OpenGL probe run, and the
// replacement of a lost device.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/GraphicsRecovery.h"
#include "core/SystemEnvironment.h"
#include "host/CrashHandlers.h"
#include "host/SdlDesktopHost.h"
#include "host/posix/RendererProbe.h"
#include "platform/ICursorService.h"
#include "platform/PlatformServices.h"
#include "render/DrawCheck.h"
#include "render/SdlAssetPlatform.h"
#include "render/SdlGraphicsDevice.h"
#include "render/SdlRenderBackend.h"
#include "render/SdlResourceRegistry.h"
#include "render/metal/MetalDevice.h"
#include "render/opengl/SdlGlDevice.h"
#include "render/software/SdlSoftwareDevice.h"
#include "render/vulkan/VulkanDevice.h"
#include "save/Preferences.h"

namespace corvx {

namespace {

// The host's stage notifier: the stages are not reported anywhere.
void IgnoreStage(const std::string&) {}

// Ownership goes to the lifetime before Initialize runs, so a device whose start-up throws half
// way can still be disposed of through it. The exception itself passes to the caller.
template <class Device, class... Args>
std::shared_ptr<SdlGraphicsDevice> Make(CandidateLifetime& lifetime, Args&&... args) {
    auto device = std::make_shared<Device>(std::forward<Args>(args)...);
    lifetime.Own([device] { device->Dispose(); });
    device->Initialize();
    return device;
}

// Always writes eight digits with leading zeros, so 0x00000012 becomes #00000012. The nine
// characters and the terminator fit the 16-byte buffer.
std::string HexColor(uint32_t argb) {
    char text[16];
    std::snprintf(text, sizeof text, "#%08x", argb);
    return text;
}

}  // namespace

// Needs no host instance: RecoverDevice hands it over as a plain function, and the probe calls it
// with a lifetime of its own. The returned device is already initialized, and its disposal is
// registered with the lifetime.
std::shared_ptr<SdlGraphicsDevice> SdlDesktopHost::CreateDevice(GraphicsBackendKind kind,
                                                                CandidateLifetime& lifetime) {
    switch (kind) {
        case GraphicsBackendKind::Vulkan:
            return Make<VulkanDevice>(lifetime, IgnoreStage);
        case GraphicsBackendKind::Metal:
            return Make<MetalDevice>(lifetime, IgnoreStage);
        case GraphicsBackendKind::OpenGL:
            return Make<SdlGlDevice>(lifetime, GlContextProfile::Desktop(), IgnoreStage);
        case GraphicsBackendKind::Angle:
            return CreateAngleDevice(lifetime);
        case GraphicsBackendKind::Software:
            return Make<SdlSoftwareDevice>(lifetime, IgnoreStage);
    }
    // A kind that matches no case above leaves the switch and ends here.
    throw DeviceNotSupportedError(KindName(kind) + " device is not implemented.");
}

// Makes at most two attempts: one with the located libraries' profile and, if that fails with a
// runtime error and the profile offers a fallback, one with the fallback. A failure of the second
// attempt goes to the caller.
std::shared_ptr<SdlGraphicsDevice> SdlDesktopHost::CreateAngleDevice(CandidateLifetime& lifetime) {
    std::string egl, gles;
    const std::string programFolder = SystemEnvironment::Current().ExecutablePath().parent_path().string();
    if (!AngleRuntime::TryLocate(programFolder, egl, gles))
        throw DeviceNotSupportedError("The ANGLE libraries are not installed beside the game.");
    const GlContextProfile profile = GlContextProfile::Angle(egl, gles);
    auto first = std::make_shared<SdlGlDevice>(profile, IgnoreStage);
    lifetime.Own([first] { first->Dispose(); });
    try {
        first->Initialize();
        return first;
    } catch (const DeviceNotSupportedError&) {
        // This handler stands before the runtime_error one so that an unsupported device is
        // reported at once and never leads to the second attempt.
        throw;
    } catch (const std::runtime_error&) {
        // An OpenGL ES 3.0 context that cannot be made is asked for once more as ES 2.0.
        if (!profile.Retry()) throw;
        // Releases the failed device before another is made. The lifetime still holds the disposal
        // registered above, so Dispose can be called on this device a second time.
        first->Dispose();
    }
    return Make<SdlGlDevice>(lifetime, *profile.Retry(), IgnoreStage);
}

// Proves that a device really draws: it acquires a frame, draws, reads the middle pixel back and
// throws if the draw left no trace. With drawLeftOut the target is only cleared, which makes the
// check fail on purpose through the same path as a real failure.
void SdlDesktopHost::ValidateDevice(SdlGraphicsDevice& device, bool drawLeftOut) {
    if (!device.AcquireFrame()) throw std::runtime_error("No startup drawable.");
    const int width = device.Width(), height = device.Height();
    if (drawLeftOut)
        device.Clear(0xFF000000u);
    else
        DrawCheck::Draw(device, width, height);
    // The drawing has to be submitted before the readback below, which looks for its result.
    device.Flush();
    // The one pixel the check looks at, not the whole frame: a readback of the window costs about 20 ms
    // on a software OpenGL, in the probe child and again in the game.
    const uint32_t argb = device.ReadPixel(width / 2, height / 2);
    if (!DrawCheck::Drew(argb)) {
        throw std::runtime_error("The renderer accepted a shaded draw but its target read back " +
                                 HexColor(argb) + " at " + std::to_string(width / 2) + "," +
                                 std::to_string(height / 2) + ", which is the color it was cleared to.");
    }
    // Replaces the check's picture with black before presenting, so the test drawing is not what
    // the window shows.
    device.Clear(0xFF000000u);
    device.Flush();
    device.Present();
}

// The list of kinds that are to fail is copied into the returned function, which therefore keeps
// no reference to the host or its options.
std::function<void(SdlGraphicsDevice&)> SdlDesktopHost::Validation() const {
    return [failing = options_.FailedChecks](SdlGraphicsDevice& device) {
        ValidateDevice(device, std::find(failing.begin(), failing.end(), device.Kind()) != failing.end());
    };
}

// Speaks to the parent process through its output and exit code: the tagged renderer name goes to
// standard output, a failure text to standard error, and the result is 0 only when creation,
// validation and disposal all went through.
int SdlDesktopHost::ProbeOpenGl() {
    int result = 1;
    try {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
        CandidateLifetime lifetime;
        try {
            const std::shared_ptr<SdlGraphicsDevice> device =
                CreateDevice(GraphicsBackendKind::OpenGL, lifetime);
            ValidateDevice(*device);
            // The parent's automatic choice reads which driver drew (it passes over one on the processors).
            if (const auto gl = std::dynamic_pointer_cast<SdlGlDevice>(device))
                std::printf("%s%s\n", RendererProbe::RendererTag, gl->RendererName().c_str());
        } catch (...) {
            // A second failure during clean-up is swallowed, so that the rethrow below reports the
            // one that ended the probe.
            try {
                lifetime.Dispose();
            } catch (...) {
            }
            throw;
        }
        // Here a failing disposal is not swallowed: it reaches the outer handlers and turns the
        // result into 1, even though the renderer name has been printed by then.
        lifetime.Dispose();
        result = 0;
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "%s\n", ex.what());
        result = 1;
    } catch (...) {
        std::fprintf(stderr, "Unknown failure.\n");
        result = 1;
    }
    // Comes after the inner scope has disposed of the device, since the device needs SDL's video
    // system. It also runs when SDL_Init failed, which SDL allows.
    SDL_Quit();
    return result;
}

// ---- Device loss

void SdlDesktopHost::GuardDevice(const std::function<void()>& operation) {
    // Only a lost device is handled here; any other exception passes through. The interrupted
    // operation is not repeated after the recovery.
    try {
        operation();
    } catch (const GraphicsDeviceLostException& loss) {
        RecoverDevice(loss.what());
    }
}

// Lets go of everything tied to the old device, notes the window's state, has a replacement chosen
// and validated, then attaches window, backend and assets to it. A failure on the way that is
// caught here ends in Abandon.
void SdlDesktopHost::RecoverDevice(const std::string& reason) {
    if (exitRequested_) return;
    auto log = Log::For("Sdl.Host");
    Log::Write(*log, SdlDesktopHostLog::DeviceLost, reason);
    // Counts each attempt before making it, and a successful replacement does not reset the count
    // here. With a limit of 3, the first three losses are recovered and the fourth gives up.
    if (++replacementsWithoutFrame_ > MaxReplacementsWithoutFrame) {
        Abandon("The graphics device was replaced " + std::to_string(MaxReplacementsWithoutFrame) +
                " times " + "without any of them drawing a frame.");
        return;
    }
    if (PlatformServices::Cursor) PlatformServices::Cursor->ResetInput();
    // A key held at the moment of the loss would otherwise stay recorded as pressed if its release
    // is never seen.
    pressedKeys_.clear();

    const RecoveryToken token = GraphicsRecovery::Begin();
    // These resources belong to the lost device, so their holders drop them before a new device
    // exists. Either holder may be absent.
    if (renderBackend_) renderBackend_->DiscardDeviceResources();
    if (assetPlatform_) assetPlatform_->DiscardDeviceResources();
    registry_->Invalidate();

    // The defaults stand when there is no window to ask, or when it is full screen or maximized. A
    // window maximized at 2560 by 1400 thus comes back maximized with the default size, not with
    // the screen's size as its normal one.
    int width = DefaultWindowWidth, height = DefaultWindowHeight;
    bool fullScreen = false, maximized = false;
    if (SDL_Window* window = selection_->DeviceInUse ? selection_->DeviceInUse->Window() : nullptr) {
        const uint32_t flags = SDL_GetWindowFlags(window);
        fullScreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
        maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
        if (!fullScreen && !maximized) SDL_GetWindowSize(window, &width, &height);
    }
    if (services_.SaveWindowState) services_.SaveWindowState();

    try {
        const std::function<std::shared_ptr<SdlGraphicsDevice>(GraphicsBackendKind, CandidateLifetime&)>
            create = CreateDevice;
        // The selection is replaced only when Recover returns. If it throws, the old selection
        // stays in place and the host gives up.
        selection_ = recovery_->Recover<SdlGraphicsDevice>(*selection_, create, Validation());
    } catch (const GraphicsRecoveryFailedException& failure) {
        Abandon(failure.what());
        return;
    }

    RecoveryResult result;
    try {
        SdlGraphicsDevice& device = *selection_->DeviceInUse;
        // The replacement can be of another kind than the lost device, so the title is built again
        // from the new selection.
        SDL_SetWindowTitle(device.Window(), TitleFor(selection_->Kind).c_str());
        AttachWindow(width, height, fullScreen, maximized);
        if (renderBackend_) renderBackend_->Rebind(device);
        if (assetPlatform_) {
            assetPlatform_->DiscardDeviceResources();
            assetPlatform_->SetRenderer(device.Renderer(), device.SupportsCustomBlendModes());
        }
        // Has to follow the rebinding above, because reloading assets and rebuilding textures
        // needs the new device.
        result = GraphicsRecovery::Complete(token);
        RefreshSurface();
    } catch (const std::exception& ex) {
        Abandon(std::string("The replacement renderer could not be brought up: ") + ex.what());
        return;
    }
    // Forgets the time the recovery took. Otherwise the next pass could run up to half a second of
    // game ticks at once to catch up.
    loop_.ResetClock(ElapsedTicks());
    Log::Write(*log, SdlDesktopHostLog::Recovered, KindName(selection_->Kind), presentedFrames_,
               result.ReloadedAssets, result.RebuiltTextures, result.DroppedCaptures);
}

// Saves the state before showing the dialog, so the save does not depend on how long the dialog
// stays open or how it is closed. Once an exit is requested, further calls do nothing.
void SdlDesktopHost::Abandon(const std::string& reason) {
    if (exitRequested_) return;
    Log::Write(*Log::For("Sdl.Host"), SdlDesktopHostLog::Abandoning, reason);
    ReleaseAudio();
    SaveState();
    PlatformServices::Window.reset();
    CrashDialog::Show(
        "Corvanta",
        reason + "\n\nThe game cannot continue and has to be closed. Your progress is unaffected.",
        std::filesystem::path(Preferences::SaveDirectory()) / "logs");
    exitRequested_ = true;
}

}  // namespace corvx
