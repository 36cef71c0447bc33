// The engine's drawing backend on SDL_Renderer: one vertex batch drawn with SDL_RenderGeometryRaw per run
// of compatible triangles, the blend families mapped onto SDL blend modes, scissor, the frame surface drawn
// straight into the window (read back when a screen grab takes it), and the model-view applied to vertices
// on the CPU. On the "software" driver the batches go to the engine's own rasteriser, which draws into the
// window's pixels (SdlRenderBackendSoftware.cpp); SDL draws them only where those pixels are out of reach.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/IRenderBackend.h"
#include "render/software/SoftwareRasterizer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace corvx {

struct TexelRect;
class RasterHelper;
class SdlResourceRegistry;
class SdlTexture;

// How a batch composes with what is already drawn.
enum class BatchBlend { Src, SrcOver, Plus };

// One glyph (or any textured rectangle) in design units under the model-view, with normalised texture
// coordinates.
struct TexturedRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// What a frame cost; the benchmark reads it.
struct RenderStats {
    int64_t flushes = 0;          // batches drawn (SDL geometry calls, or the software driver's own)
    int64_t vertices = 0;         // vertices handed to SDL
    int64_t textureSwitches = 0;  // flushes caused by a different texture
    int64_t blendSwitches = 0;    // flushes caused by a different blend mode or premultiply flag
    int64_t droppedDraws = 0;     // draws refused for bad counts or indices, or a stale texture
    int64_t clears = 0;           // clears that filled the surface (or the window beside a smaller one)
    int64_t clearsSkipped = 0;    // clears left out because an opaque picture covered the whole surface
    int64_t opaqueFlushes = 0;    // flushes drawn without blending (opaque pictures in opaque colours)
    int64_t blits = 0;            // rectangles the software driver blitted instead of rasterising
    int64_t filterSwitches = 0;   // textures switched between nearest and linear sampling
    int64_t filterFlushes = 0;    // of those, switches that drew the draws queued so far first
    int64_t layersKept = 0;       // leading layers of a frame left to the copy kept from an earlier one
    double area = 0;              // pixels covered by the triangles handed to SDL (overlaps counted again)
};

class SdlRenderBackend : public IRenderBackend {
public:
    // `customBlendModes` tells whether the driver accepts composed blend modes (see SdlRenderDevice).
    // With them textures are premultiplied; without them (the "software" driver) textures keep straight
    // alpha and the built-in SDL modes stand in. The registry may be null.
    SdlRenderBackend(SDL_Renderer* renderer, bool customBlendModes,
                     std::shared_ptr<SdlResourceRegistry> registry);
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    // GL-style blend factors last given to SetBlendFunc.
    int SourceFactor = 1;
    int DestinationFactor = 771;

    // The window's pixels in design units, widened by two pixels on every side; none before a viewport.
    std::optional<Rectangle> VisibleArea() const override;
    void SetViewport(int x, int y, int width, int height) override;
    void Clear(int mask) override;
    void SetBlendFunc(int src, int dst) override;
    void BindTexture(const std::shared_ptr<Texture2D>& texture) override;
    void SetScissor(float x, float y, float w, float h) override;
    void EndScissor() override;
    void DrawTriangleStrip(std::span<const VertexPositionColor> vertices, int count) override;
    void DrawTriangleStrip(std::span<const VertexPositionNormalTexture> vertices, int count) override;
    void DrawTriangleList(std::span<const VertexPositionNormalTexture> vertices,
                          std::span<const uint16_t> indices, int indexCount) override;
    void DrawTriangleList(std::span<const VertexPositionColorTexture> vertices,
                          std::span<const uint16_t> indices, int indexCount) override;
    void DrawTriangleList(std::span<const VertexPositionColor> vertices, std::span<const uint16_t> indices,
                          int indexCount) override;
    void DrawLineStrip(std::span<const VertexPositionColor> vertices, int count) override;
    std::shared_ptr<ITextureHandle> DetachRenderTarget() override;
    void ResetRenderTarget() override;
    void CopyFromRenderTargetToScreen() override;
    void FlushQuads() override;
    void BeginFrame() override;
    void EndFrame() override;
    void DiscardDeviceResources() override;
    // Draws with the replacement device's renderer; the surface must be an ISdlSurface
    // (std::invalid_argument naming "surface" otherwise).
    void Rebind(IRenderSurface& surface) override;

    // Textured rectangles drawn over what is there (SrcOver) in one straight colour; the texture holds
    // premultiplied pixels exactly when PremultipliedTextures() is true. Used by the vector fonts.
    void DrawTexturedRects(const std::shared_ptr<SdlTexture>& texture, std::span<const TexturedRect> rects,
                           Color color);
    // Narrows drawing to a design-unit rectangle under the model-view (its bounding box), intersected with
    // the scissor; PopClip goes back to the scissor alone.
    void PushClip(float x, float y, float w, float h);
    void PopClip();

    SDL_Renderer* Renderer() const { return renderer_; }
    bool PremultipliedTextures() const { return customBlend_; }
    std::shared_ptr<SdlResourceRegistry> Registry() const { return registry_; }
    BatchBlend EffectiveBlend() const;
    // Pixels per design unit applied to every position.
    float ViewScale() const { return viewScale_; }
    // The frame surface set by SetViewport (0 by 0 when there is none).
    int RenderTargetWidth() const { return surface_ ? surface_->w : 0; }
    int RenderTargetHeight() const { return surface_ ? surface_->h : 0; }
    size_t PendingVertexCount() const { return batch_.size(); }
    const RenderStats& Stats() const { return stats_; }
    void ResetStats() { stats_ = {}; }

private:
    // Positions in window pixels, straight or premultiplied colours (see batchColorsPremultiplied_),
    // normalised texture coordinates.
    using BatchVertex = RasterVertex;
    struct PixelRect {
        int x, y, w, h;
    };
    // Two triangles forming an axis-aligned rectangle in pixels: its corners, the texture coordinates at
    // its top-left and bottom-right, and whether the picture lies straight in it in one colour.
    struct QuadShape {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        bool straight = false;
    };
    // True when the six vertices are two triangles making one rectangle; `shape` then describes it.
    static bool QuadRect(const BatchVertex* six, QuadShape& shape);
    // Cuts every triangle of `vertices` with an edge longer than `maxEdge` pixels into smaller ones.
    static void SplitLargeTriangles(std::vector<BatchVertex>& vertices, float maxEdge);
    // Redraws every pair of triangles that makes an upright rectangle whose picture is turned (u follows
    // y) as a fan of four triangles about its centre. SDL's software renderer draws an upright rectangle
    // pair by blitting, which can mirror a picture but not turn it.
    static void TurnedQuadsAsFans(std::vector<BatchVertex>& vertices);

    // True when the batch's first two triangles are an opaque rectangle over the whole output.
    bool BatchCoversOutput() const;
    // Fills the output with the clear a Clear left pending, when one is.
    void ApplyPendingClear();
    // Draws the batch; a pending clear goes first unless the batch covers it.
    void FlushBatch();
    void DrawGeometry(SDL_Texture* texture, std::vector<BatchVertex>& vertices);
    // Adds the pixels the triangles cover to the frame's figures, and returns them.
    double CountArea(std::span<const BatchVertex> vertices);
    // The pixels the triangles cover (overlaps counted again).
    static double TriangleArea(std::span<const BatchVertex> vertices);
    // The software driver's textured batch: straight rectangles blitted, the rest as triangles.
    void DrawSoftwareBatch(SDL_Texture* texture);
    // Cuts the batch's upright rectangles down to the tiles of their picture that are not see-through, and
    // drops those with none (blended batches only).
    void LeaveOutEmptyParts();
    // Rewrites the six vertices of the rectangle `shape` to cover only the texels `texels` of it (of a
    // texture `tw` × `th` texels), each pixel keeping the texel it took.
    static void CutQuad(const QuadShape& shape, TexelRect texels, float tw, float th, BatchVertex* six);
    // A large upright picture that shows on a round or slanted part of its rectangle (a glow, a halo):
    // appended to `out` as bands of whole texel rows about kShowingBandPixels high, each cut to the
    // columns that show in it or next to it (nothing for a band where nothing shows), each pixel taking
    // the texel it took before. False, with nothing appended, for any other quad or where the bands would
    // leave out less than kShowingBandsMaxShare of it.
    bool CutToShowingBands(const BatchVertex* six, std::vector<BatchVertex>& out) const;
    static constexpr float kShowingBandsMinArea = 256 * 256;
    static constexpr float kShowingBandPixels = 48;
    static constexpr double kShowingBandsMaxShare = 0.92;
    // True when a rectangle of the batch is its texture drawn texel for pixel (upright, unscaled).
    bool TexelForPixel(const QuadShape& shape) const;
    // Samples the texture at its nearest texel or filtered from here on; true when it samples the nearest
    // texel. A texture with draws queued since the renderer last drew them stays filtered for a run drawn
    // texel for pixel (false: the run goes onto the pixel grid first, where filtering takes the same
    // texels), so that a switch mid-frame flushes only where a filtered run needs it, unless the run
    // `covers` at least kNearestRunWorthAFlush pixels: sampling that many nearest saves more than the
    // flush costs.
    bool UseFiltering(SDL_Texture* texture, bool nearest, double covers = 0);
    static constexpr double kNearestRunWorthAFlush = 256 * 256;
    // Moves each rectangle drawn texel for pixel onto the pixel grid, covering the same pixels.
    static void OntoPixelGrid(std::span<BatchVertex> run);
    // The batch drawn by a driver with composed modes: rectangles drawn texel for pixel sample their
    // nearest texel, the rest are filtered. On a CPU rasteriser (Mesa's) nearest sampling costs far
    // less, and each pixel takes the texel it lies on, at most half a pixel from where filtering would
    // have centred it.
    void DrawFilteredBatch(SDL_Texture* texture, int blendMode);  // an SDL_BlendMode
    // True when a rectangle of the batch is drawn texel for pixel and every texel under its pixels is
    // opaque (its colour's alpha is the caller's to check).
    bool OpaqueTexelForPixel(const QuadShape& shape) const;
    // Pixels an opaque picture drawn texel for pixel must cover to be drawn apart without blending, or to
    // leave out what it covers: below that the extra draws cost more than blending (a screen of blending is
    // about a fifth slower on Mesa's rasteriser).
    static constexpr float kOpaqueBlockMinArea = 256 * 256;
    // A large picture drawn texel for pixel that is not opaque all over but has a large opaque block of
    // rows (an atlas frame whose edge texels were shrunk together with the padding; a layer opaque at its
    // bottom): appends it to `out` as up to nine rectangles on whole-pixel lines about the block, the
    // block drawn without blending, the rest blended. False, with nothing appended, for any other quad.
    bool SplitOpaqueCore(const BatchVertex* six, std::vector<BatchVertex>& out) const;
    // A large turned picture (two triangles making a parallelogram of a rectangle of its texture, in one
    // colour) that shows on little of it: appended to `out` as the fan of triangles about its middle that
    // covers where it shows, each pixel taking the texel it took before (nothing at all when nothing
    // shows). False, with nothing appended, for any other quad or where the fan would save little.
    bool TurnedPictureAsFan(const BatchVertex* six, std::vector<BatchVertex>& out) const;
    // Replaces the blended batch's large turned pictures by their fans (on OpenGL).
    void FanTurnedPictures();
    // A large turned picture (two triangles making a square of a rectangle of its texture, turned, in one
    // colour) that looks the same whichever way it is turned (a round shadow or glow, TurnedAlike):
    // appended to `out` upright, the same size about the same middle. False, with nothing appended, for
    // any other quad.
    bool TurnedAlikeUpright(const BatchVertex* six, std::vector<BatchVertex>& out) const;
    // Draws the blended batch's large turned pictures that look alike turned upright (on the software
    // driver): its rasteriser fills an upright picture at a fraction of the cost of a turned one.
    void UprightTurnedAlikePictures();
    static constexpr float kUprightMinArea = 256 * 256;
    // Pixels a turned picture must cover to be drawn as a fan, and the largest share of its area the fan
    // may keep: the fan's thin triangles cost the rasteriser more per pixel than the two it replaces.
    static constexpr float kFanMinArea = 256 * 256;
    static constexpr double kFanMaxShare = 0.75;
    // Appends what a rectangle (six vertices of the batch) is drawn as instead, returning true, or appends
    // nothing and returns false to keep it.
    using QuadReplacement = std::function<bool(const BatchVertex*, std::vector<BatchVertex>&)>;
    // Puts what `replace` gives in place of each rectangle of the batch, in order (`scratch` holds the new
    // batch while it is made).
    void ReplaceQuads(std::vector<BatchVertex>& scratch, const QuadReplacement& replace);
    // Rows of the batch's upright rectangles that a later large opaque rectangle drawn texel for pixel
    // covers across their whole width are left out (and rectangles it covers whole): it replaces them.
    void LeaveOutCoveredRows();
    // Whether six vertices of the batch are a straight rectangle of whole texels, to be copied texel for
    // pixel from `source` (texels) to `destination` (window pixels), or nothing at all (they cover no
    // pixel centre). With `mirror`, a rectangle whose picture is turned over (its texture coordinates
    // decreasing to the right or down) is one too, copied with its columns or rows reversed; without,
    // such a rectangle is None.
    enum class BlitPlan { None, Nothing, Copy };
    BlitPlan PlanBlit(const BatchVertex* six, PixelRect& source, PixelRect& destination,
                      RasterMirror* mirror = nullptr) const;
    // Blits six vertices of the batch when they are a straight rectangle of whole texels.
    bool TryBlit(SDL_Texture* texture, const BatchVertex* six);
    // The software driver's textured batch drawn by the engine's rasteriser straight into the window's
    // pixels: straight rectangles of whole texels copied texel for pixel, the rest as triangles, in
    // order. False (nothing drawn) when the window's or the texture's pixels cannot be reached.
    // A clear left pending is filled first, only around the blits that lead the batch when they replace
    // what they cover (ClearAroundLeadingBlits).
    bool DrawBatchInWindow(SDL_Texture* texture);
    // The software driver's triangles drawn by the engine's own rasteriser straight into the window's
    // pixels, with the blend mode SDL was given for them. False (nothing drawn) when the window's pixels
    // or the texture's cannot be reached: SDL draws them then.
    // `area`: the pixels the triangles cover (CountArea's).
    bool RasterizeInWindow(SDL_Texture* texture, const std::vector<BatchVertex>& vertices, double area);
    // The window's pixels (and the texture's, locked) opened for the rasteriser, with the blend, filter and
    // clip SDL would use; Close gives them back. Open fails, holding nothing, where SDL must draw.
    struct WindowPixels;
    bool OpenWindowPixels(SDL_Texture* texture, WindowPixels& pixels);
    static void CloseWindowPixels(WindowPixels& pixels);
    // Fills the clear left pending into the open window, only where the batch's first steps
    // (rasterSteps_), blits, do not replace every pixel whatever was there (a backdrop drawn in halves
    // leaves a seam of see-through texels). False, doing nothing, where no such blit leads the batch.
    bool ClearAroundLeadingBlits(const WindowPixels& pixels);
    // Calls draw(clip) for the open window pixels, in two halves at once when `vertices` cover enough
    // (`area` pixels, as CountArea gave them).
    void DrawInHalves(const WindowPixels& pixels, std::span<const BatchVertex> vertices, double area,
                      const std::function<void(const RasterClip&)>& draw);
    // The scissor and the text clip intersected, in window pixels; none when neither is set.
    std::optional<PixelRect> EffectiveClip() const;
    bool EnsureBatchCompatible();
    void UseBatchState(const std::shared_ptr<SdlTexture>& texture, BatchBlend blend, bool premultiplies);
    void Append(float x, float y, Color encoded, float u, float v);
    void AppendTransformed(const Vector3& position, Color encoded, Vector uv);
    void BindNone();
    void ApplyClip();
    // Drops a clip that is set (flushing what was drawn under it) and applies what clips remain.
    void DropClip(std::optional<PixelRect>& clip);
    // How many indices (whole triangles) an indexed draw appends: 0 when there are none, when one points
    // past the vertices (the draw is counted as dropped) or when the batch cannot take them.
    size_t PrepareIndexedDraw(std::span<const uint16_t> indices, int indexCount, size_t vertexCount);
    void DropRenderTarget();
    // Makes the window the renderer's target again when something else took it.
    void TargetWindow();
    PixelRect ToPixels(float x0, float y0, float x1, float y1) const;

    SDL_Renderer* renderer_;
    bool customBlend_;
    std::shared_ptr<SdlResourceRegistry> registry_;

    std::vector<BatchVertex> batch_;
    std::shared_ptr<SdlTexture> boundTexture_;
    bool boundStale_ = false;
    std::shared_ptr<SdlTexture> batchTexture_;
    BatchBlend batchBlend_ = BatchBlend::SrcOver;
    bool batchPremultiplies_ = false;
    // Whether the batch's colours go to SDL premultiplied (decided with the batch's blend state).
    bool batchColorsPremultiplied_ = false;
    // Every colour in the batch has alpha 255: with an opaque texture, SrcOver is then a plain copy,
    // which saves CPU rasterisers reading the destination.
    bool batchColorsOpaque_ = true;
    BatchBlend blend_ = BatchBlend::SrcOver;

    // The frame's rectangle in window pixels; positions and clips are offset by its corner.
    std::optional<PixelRect> surface_;
    float viewScale_ = 1;
    // A clear not yet drawn (premultiplied where textures are): the first flush fills the output with
    // it unless that flush starts with an opaque picture covering everything.
    std::optional<Color> pendingClear_;
    std::vector<BatchVertex> softwareRest_;
    std::vector<BatchVertex> filterRun_;
    std::vector<BatchVertex> bandBatch_;     // the batch with large round pictures cut into bands
    std::vector<BatchVertex> splitBatch_;    // the batch with opaque cores apart from their edges
    std::vector<BatchVertex> fanBatch_;      // the batch with turned pictures as fans
    std::vector<BatchVertex> uprightBatch_;  // the batch with pictures alike turned drawn upright
    // The window's size in pixels, taken with the surface.
    int outputWidth_ = 0;
    int outputHeight_ = 0;

    std::optional<PixelRect> scissor_;
    std::optional<PixelRect> textClip_;
    RenderStats stats_;
    // Whether renderer_ is SDL's "software" renderer, whose window pixels RasterizeInWindow may draw
    // in (asked once per renderer).
    SDL_Renderer* checkedRenderer_ = nullptr;
    bool windowPixelsReachable_ = false;
    // Shares the rasteriser's largest draws with a second thread (made on first use, where it helps).
    std::unique_ptr<RasterHelper> rasterHelper_;
    bool rasterHelperChecked_ = false;
    // Pictures the rasteriser prepared for turned, magnified draws, kept for the next frames.
    RasterPreparedPictures preparedPictures_;
    // One step of a software batch: a run of triangles [begin, end) of the batch, or a rectangle copied
    // texel for pixel.
    struct RasterStep {
        size_t begin = 0, end = 0;
        RasterRect source;
        int x = 0, y = 0;
        RasterColor color;
        bool blit = false;
        RasterMirror mirror;
    };
    std::vector<RasterStep> rasterSteps_;
    // The frame's leading layers (software driver): its first draws, each a large loaded picture (a
    // backdrop, a shadow over it). When a frame's leading layers are the last frame's (the same pictures,
    // unchanged, drawn the same way at the same places in a window of the same size, over the same clear),
    // the window as they left it is kept; a later frame whose leading layers are those again gets that copy
    // instead of drawing them. Should its draws part from them before they all came, those it left to the
    // copy are drawn after all, in order, before anything else.
    struct LeadingLayer {
        std::shared_ptr<SdlTexture> texture;
        uint64_t revision = 0;
        int blendMode = 0;  // SDL_BlendMode
        int scaleMode = 0;  // SDL_ScaleMode
        std::optional<PixelRect> clip;
        std::optional<Color> clear;
        int windowWidth = 0, windowHeight = 0;
        std::vector<BatchVertex> vertices;
        bool operator==(const LeadingLayer& other) const;
    };
    // The software batch about to be drawn as a leading layer: true when it is left to the kept copy
    // (nothing drawn now). Any other batch ends the leading layers.
    bool LeaveToKeptLayers(SDL_Texture* texture);
    // Ends the frame's leading layers: the kept copy (or the layers left to it) goes into the window, and
    // the layers are kept when they are the last frame's.
    void EndLeadingLayers();
    // Puts the layers of this frame left to the kept copy into the window: the copy when they were all of
    // its layers, else those layers drawn.
    void PutKeptInWindow();
    // Keeps the window as this frame's leading layers so far left it, once a frame, when they are the
    // last frame's first layers (and not the ones kept already) and cover enough to pay for the copy.
    void KeepSteadyLayers();
    void DrawLeadingLayer(const LeadingLayer& layer);
    // Copies the window's pixels into the kept copy (`into` true) or back; false when the window's size or
    // layout is not the copy's.
    bool CopyWindow(bool into);
    void DropKeptLayers();
    static constexpr double kLeadingLayersMinCover = 1.1;  // windows' worth of pixels
    static constexpr size_t kMostLeadingLayers = 16;
    bool leadingOpen_ = false;
    size_t leftToKept_ = 0;       // of this frame's leading layers, those left to the kept copy
    bool steadyChecked_ = false;  // whether this frame's layers were offered to KeepSteadyLayers
    int64_t keptFrame_ = 0;       // when the kept layers were kept
    static constexpr int64_t kFramesBetweenKeeping = 30;
    std::vector<LeadingLayer> frameLayers_, lastLayers_, keptLayers_;
    std::vector<uint8_t> keptPixels_;  // the window's rows as the kept layers left them
    int keptWidth_ = 0, keptHeight_ = 0, keptPitch_ = 0;
    // Frames begun, and flushes of SDL's queued draws (each frame's present is one): a texture whose
    // last draw was queued in the current generation has draws SDL has not yet made.
    int64_t frame_ = 0;
    int64_t flushGeneration_ = 0;
    struct FilterUse {
        int64_t queuedGeneration = -1;
        int64_t filteredFrame = -2;  // the last frame the texture was drawn filtered
    };
    std::unordered_map<SDL_Texture*, FilterUse> filterUse_;
};

}  // namespace corvx
