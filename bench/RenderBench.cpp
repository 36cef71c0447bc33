// Frames per second of a busy level-like scene at 1920x1080 on the "opengl" and "software" SDL drivers,
// with the batch counters that show where a frame's time goes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/FileContentStore.h"
#include "content/Resources.h"
#include "core/ScreenPresentation.h"
#include "graphics/Texture2D.h"
#include "platform/PlatformServices.h"
#include "render/SdlAssetPlatform.h"
#include "render/SdlFont.h"
#include "render/SdlFontCache.h"
#include "render/SdlRenderBackend.h"
#include "render/SdlRenderDevice.h"
#include "render/SdlResourceRegistry.h"

namespace corvx {
namespace {

// Builds a fixed scene once and then draws the same frame over and over, so that differences
// between runs come from the driver and the scene kind rather than from the content. A static
// initialiser registers each driver and kind with Google Benchmark, which calls RenderScene; that
// creates the device, then a LevelScene on top of it, draws one untimed frame and times the rest.
// The scene installs its backend and the surface size as global state and puts both back when
// destroyed, so it has to end before the device does. The counters come from the backend's
// statistics, divided by the number of timed frames.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// What the scene draws: which pieces, so that the variants can tell fill cost from batch cost.
enum class SceneKind { Level, LevelInterleaved, BackgroundOnly, ClearOnly };

// Particles use this struct too, but there only x, y and size count: Frame binds one texture for
// them all and passes a fixed cell.
struct Sprite {
    int texture;
    float x, y, size;
    float u0, v0;  // a 1/8 cell of the atlas
};

// Only one may be alive at a time: the constructor replaces the global render backend and surface
// size, and the destructor resets them without regard to another scene.
class LevelScene {
public:
    LevelScene(SdlRenderDevice& device, SceneKind kind) : kind_(kind) {
        // The backend and the asset platform are handed the same registry, so it has to exist
        // before either of them.
        registry_ = std::make_shared<SdlResourceRegistry>();
        backend_ = std::make_shared<SdlRenderBackend>(device.Renderer(), device.SupportsCustomBlendModes(),
                                                      registry_);
        PlatformServices::RenderBackend = backend_;
        ScreenPresentation::SetSurfaceSize(kWidth, kHeight, 1);
        auto store = std::make_shared<FileContentStore>(CORVX_CONTENT_DIR);
        assets_ = std::make_shared<SdlAssetPlatform>(store, device.Renderer(),
                                                     backend_->PremultipliedTextures(), registry_, 1);
        fonts_ = std::make_unique<SdlFontCache>(store);
        background_ = Wrap("images/backgrounds/bgr_01_p1");
        // Sprite::texture indexes this list unchecked, so the number of names must stay in step
        // with the 8 used in the loop and the modulo below.
        for (const char* name : {"images/obj_star_idle", "images/obj_bubble", "images/obj_spikes",
                                 "images/obj_pump", "images/obj_hook", "images/obj_candy_orlenwy",
                                 "images/char_animations_smooth", "images/obj_rocket"}) {
            atlases_.push_back(Wrap(name));
        }
        particles_ = Wrap("images/fx_bubbles");
        hud_ = Wrap("images/hud_ui");
        FontConfiguration config;
        config.fontFile = Resources::FontConfig::LatinFontFile;
        config.fontHeight = 70;
        config.textColor = Color::White;
        font_ = fonts_->Load(config);

        // 320 sprites in eight object kinds, drawn kind by kind as the scene draws them.
        uint32_t seed = 12345;
        // A linear congruential generator with a fixed seed; the unsigned product wraps at 32 bits
        // by definition. The upper 24 bits divided by 2^24 fit a float exactly, so the result is
        // at least 0 and stays below 1. The first call gives 342300 / 16777216, about 0.0204,
        // which places the first sprite at x = 49.
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int kindIndex = 0; kindIndex < 8; ++kindIndex) {
            for (int i = 0; i < 40; ++i) {
                // Braces evaluate their next() calls from left to right, so the layout is the same
                // with any compiler. Since next() stays below 1, floor(next() * 8) is at most 7,
                // and the cell starting at 7/8 still ends at 1.
                sprites_.push_back({kindIndex, next() * 2400, next() * 1300, 80 + next() * 120,
                                    std::floor(next() * 8) / 8, std::floor(next() * 8) / 8});
            }
        }
        if (kind_ == SceneKind::LevelInterleaved) {
            // Worst case: every sprite binds a different texture from the one before.
            for (size_t i = 0; i < sprites_.size(); ++i) sprites_[i].texture = static_cast<int>(i % 8);
        }
        for (int i = 0; i < 150; ++i) {
            particles.push_back({0, next() * 2500, next() * 1400, 40 + next() * 40, 0, 0});
        }
    }

    // Releases the global reference to the backend, which was built on the device's renderer and
    // would otherwise outlive this scene.
    ~LevelScene() {
        PlatformServices::RenderBackend.reset();
        ScreenPresentation::SetSurfaceSize(ScreenPresentation::DesignWidth, ScreenPresentation::DesignHeight,
                                           1);
    }

    // Draws back to front: background, sprites, ropes, particles, HUD, text. The blend function
    // changes for the particles and back again, and the sprites bind before every quad even when
    // the texture repeats.
    void Frame(SdlRenderDevice& device) {
        SdlRenderBackend& b = *backend_;
        b.BeginFrame();
        b.SetViewport(0, 0, kWidth, kHeight);
        b.Clear(0);
        b.SetBlendFunc(1, 771);
        b.CurrentColor = Color::White;
        b.BindTexture(background_);
        if (kind_ != SceneKind::ClearOnly) Quad(0, 0, 2560, 1440, 0, 0, 1, 1);
        if (kind_ == SceneKind::Level || kind_ == SceneKind::LevelInterleaved) {
            for (const Sprite& s : sprites_) {
                b.BindTexture(atlases_[static_cast<size_t>(s.texture)]);
                Quad(s.x, s.y, s.x + s.size, s.y + s.size, s.u0, s.v0, s.u0 + 0.125f, s.v0 + 0.125f);
            }
            Ropes();
            b.SetBlendFunc(770, 1);
            b.BindTexture(particles_);
            for (const Sprite& p : particles)
                Quad(p.x, p.y, p.x + p.size, p.y + p.size, 0, 0, 0.125f, 0.125f);
            b.SetBlendFunc(1, 771);
            b.BindTexture(hud_);
            // Each icon is 120 wide with a gap of 10: the first spans x 60 to 180, the last 1230
            // to 1350.
            for (int i = 0; i < 10; ++i) Quad(60 + i * 130.0f, 40, 180 + i * 130.0f, 160, 0, 0, 0.25f, 0.25f);
            // The text stands here twice, as UTF-32 to draw and as bytes to measure; change both
            // together or the width no longer fits the line. The call below holds only a span over
            // this local, which must live until DrawText returns.
            const FormattedString line(U"Level 1-5   3/3   00:42",
                                       font_->StringWidth(std::string_view("Level 1-5   3/3   00:42")));
            TextDrawCall call;
            call.lines = std::span<const FormattedString>(&line, 1);
            call.x = 1500;
            call.y = 60;
            call.color = {1, 1, 1, 1};
            font_->DrawText(call);
        }
        b.EndFrame();
        // Runs for every kind, so ClearOnly measures the clear, this copy, the one-pixel read and
        // the present: the floor under the other variants.
        b.CopyFromRenderTargetToScreen();
        // Reading one pixel waits for the GPU to finish the frame, so the time is the frame's own.
        benchmark::DoNotOptimize(device.ReadPixels(0, 0, 1, 1));
        device.Present();
    }

    SdlRenderBackend& Backend() { return *backend_; }

private:
    // Fills in the handle alone; Quad's callers give texture coordinates as fractions, so no
    // texture size is needed here.
    std::shared_ptr<Texture2D> Wrap(const std::string& path) {
        auto texture = std::make_shared<Texture2D>();
        texture->handle = assets_->Load(path);
        return texture;
    }

    // Corners are numbered row by row, (x0, y0), (x1, y0), (x0, y1), (x1, y1). The triangles 0-1-2
    // and 1-3-2 share the edge 1-2 and turn the same way round.
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        const VertexPositionNormalTexture v[4] = {{{x0, y0, 0}, {0, 0, 1}, {u0, v0}},
                                                  {{x1, y0, 0}, {0, 0, 1}, {u1, v0}},
                                                  {{x0, y1, 0}, {0, 0, 1}, {u0, v1}},
                                                  {{x1, y1, 0}, {0, 0, 1}, {u1, v1}}};
        static constexpr uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
        backend_->DrawTriangleList(std::span<const VertexPositionNormalTexture>(v), indices, 6);
    }

    // Six ropes of 60 segments as untextured strips, 8 design units thick.
    void Ropes() {
        std::vector<VertexPositionColor> strip;
        for (int rope = 0; rope < 6; ++rope) {
            strip.clear();
            // The bound is inclusive because 60 segments need 61 rows of points: 122 vertices and
            // 120 triangles a rope. Rows are 18 apart, from y = 100 to 1180.
            for (int i = 0; i <= 60; ++i) {
                const float x = 300 + rope * 350.0f + std::sin(i * 0.2f) * 40;
                const float y = 100 + i * 18.0f;
                const Color c = i % 2 ? Color{120, 80, 40, 255} : Color{200, 160, 90, 255};
                strip.push_back({{x - 4, y, 0}, c});
                strip.push_back({{x + 4, y, 0}, c});
            }
            // Each rope is a call of its own; in one shared strip, triangles would stretch from
            // the foot of one rope to the top of the next.
            backend_->DrawTriangleStrip(std::span<const VertexPositionColor>(strip),
                                        static_cast<int>(strip.size()));
        }
    }

    SceneKind kind_;
    // Members are destroyed from the last to the first, so the textures and the font let go of
    // their resources before the assets, the backend and finally this registry.
    std::shared_ptr<SdlResourceRegistry> registry_;
    std::shared_ptr<SdlRenderBackend> backend_;
    std::shared_ptr<SdlAssetPlatform> assets_;
    std::unique_ptr<SdlFontCache> fonts_;
    std::shared_ptr<SdlFont> font_;
    std::shared_ptr<Texture2D> background_, particles_, hud_;
    std::vector<std::shared_ptr<Texture2D>> atlases_;
    std::vector<Sprite> sprites_;
    std::vector<Sprite> particles;
};

// Google Benchmark may call this several times with growing iteration counts until the minimum
// time is reached; each call builds device and scene anew, outside the timed loop.
void RenderScene(benchmark::State& state, const std::string& driver, SceneKind kind) {
    // The final 0 keeps a value already set in the environment, so another video driver can be
    // chosen from outside. It has to be set before the device is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto device = SdlRenderDevice::Create(driver, kWidth, kHeight, error);
    if (!device) {
        // A driver that cannot be created is reported with its reason, and the remaining
        // benchmarks still run.
        state.SkipWithError(error.c_str());
        return;
    }
    {
        LevelScene scene(*device, kind);
        scene.Frame(*device);  // uploads, glyphs and the render target are made here, not timed
        // CORVX_BENCH_SHOT=<folder> keeps a PNG of each scene's first frame, to look at what is measured.
        if (const char* folder = std::getenv("CORVX_BENCH_SHOT")) {
            // The file name ends in the kind's number, counted from 0: "opengl-0.png" is Level,
            // "software-3.png" is ClearOnly.
            SdlAssetPlatform::SavePng(
                {kWidth, kHeight, device->ReadPixels(0, 0, kWidth, kHeight)},
                std::string(folder) + "/" + driver + "-" + std::to_string(static_cast<int>(kind)) + ".png");
        }
        // Without this the untimed first frame would be counted in the totals, which are divided
        // by the timed frames alone.
        scene.Backend().ResetStats();
        for (auto _ : state) scene.Frame(*device);
        const RenderStats& stats = scene.Backend().Stats();
        const double frames = static_cast<double>(state.iterations());
        // kIsRate divides by the elapsed time, which is wall time because of UseRealTime: 500
        // frames in 2 seconds show as 250.
        state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
        state.counters["flushes/frame"] = static_cast<double>(stats.flushes) / frames;
        state.counters["texSwitches/frame"] = static_cast<double>(stats.textureSwitches) / frames;
        state.counters["blendSwitches/frame"] = static_cast<double>(stats.blendSwitches) / frames;
        state.counters["vertices/frame"] = static_cast<double>(stats.vertices) / frames;
    }
}

// Initialising this constant registers the benchmarks before main runs them. RegisterBenchmark
// keeps its own copies of the extra arguments, so the loop's driver string may go out of scope.
const bool registered = [] {
    for (const std::string driver : {"opengl", "software"}) {
        benchmark::RegisterBenchmark(("RenderLevel1080p/" + driver).c_str(), RenderScene, driver,
                                     SceneKind::Level)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);
        benchmark::RegisterBenchmark(("RenderLevelInterleaved1080p/" + driver).c_str(), RenderScene, driver,
                                     SceneKind::LevelInterleaved)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);
        benchmark::RegisterBenchmark(("RenderBackgroundOnly1080p/" + driver).c_str(), RenderScene, driver,
                                     SceneKind::BackgroundOnly)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);
        benchmark::RegisterBenchmark(("RenderClearAndCopyOnly1080p/" + driver).c_str(), RenderScene, driver,
                                     SceneKind::ClearOnly)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);
    }
    return true;
}();

}  // namespace
}  // namespace corvx
