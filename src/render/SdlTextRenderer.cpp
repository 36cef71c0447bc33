// Drawing laid-out text: glyph quads from the atlas through the backend's batch, with the shadow and
// outline passes of the font's effects.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/Renderer.h"
#include "graphics/ViewCull.h"
#include "render/SdlFont.h"
#include "render/SdlFontFace.h"
#include "render/SdlRenderBackend.h"

namespace corvx {

namespace {

struct PlacedGlyph {
    float x0, y0, x1, y1;  // design units, relative to the pen origin on the baseline
    float u0, v0, u1, v1;
};

// An outline to place instead of the glyphs: its radius in design units before the call's scale.
struct OutlineUnits {
    float Radius = -1;  // below 0: the glyphs themselves
    bool WithGlyph = false;
};

// Where one line lands and what of it the window shows: a glyph whose advance, widened by `reach` on every
// side (the ink beyond the advance, the outline and the shadow), lies outside the view is left out.
struct LineInView {
    ViewCull view;
    float x = 0;    // the line's start, design units
    float top = 0;  // the line's band, reached as far as its ink may go
    float bottom = 0;
    float scale = 1;
    float reach = 0;

    bool Shows(float pen, float advance) const {
        const float x0 = x + pen * scale, x1 = x + (pen + advance) * scale;
        return view.Shows(std::min(x0, x1) - reach, top, std::max(x0, x1) + reach, bottom);
    }
};

// Looks up (rasterising as needed) the glyphs of one line in view, or their outlines; positions relative
// to the line's start on its baseline, in design units before the call's scale.
bool PlaceLine(SdlFont& font, SdlRenderBackend& backend, const std::u32string& line, float rasterScale,
               OutlineUnits outline, const LineInView& inView, std::vector<PlacedGlyph>& out) {
    out.clear();
    bool restarted = false;
    const auto flush = [&backend] { backend.FlushQuads(); };
    float pen = 0;
    for (char32_t c : line) {
        const float advance = font.GetCharWidth(c) + font.CharSpacing();
        const SdlFont::GlyphChoice choice = font.Choose(c);
        if (c != U' ' && choice.face >= 0 && inView.Shows(pen, advance)) {
            const float fitted = font.FittedSize(choice.face);
            const int pixelSize = std::max(1, static_cast<int>(std::lround(fitted * rasterScale)));
            const float pixelsPerUnit = static_cast<float>(pixelSize) / fitted;
            GlyphOutline around;
            if (outline.Radius >= 0)
                around = {
                    static_cast<int>(std::lround(std::min(outline.Radius * pixelsPerUnit * 4,
                                                          static_cast<float>(4 * SdlGlyphAtlas::MaxSize)))),
                    outline.WithGlyph};
            const SdlGlyphAtlas::Slot* slot = font.Atlas().Find(
                *font.Faces()[static_cast<size_t>(choice.face)], choice.glyph, pixelSize, backend.Renderer(),
                backend.PremultipliedTextures(), restarted, flush, around);
            if (restarted) return false;
            if (slot && slot->width > 0 && slot->height > 0) {
                // The glyph covers as many window pixels as it has texels (its size was rounded to whole
                // pixels), so that it is copied texel for pixel and not stretched by that rounding.
                const float x0 = pen + static_cast<float>(slot->left) / rasterScale;
                const float y0 = -static_cast<float>(slot->top) / rasterScale;
                out.push_back({x0, y0, x0 + static_cast<float>(slot->width) / rasterScale,
                               y0 + static_cast<float>(slot->height) / rasterScale, slot->u0, slot->v0,
                               slot->u1, slot->v1});
            }
        }
        pen += advance;
    }
    return true;
}

void DrawPass(SdlRenderBackend& backend, SdlFont& font, const std::vector<PlacedGlyph>& glyphs, float originX,
              float baseline, float scale, Color color, std::vector<TexturedRect>& scratch) {
    if (color.A == 0 || !font.Atlas().Texture()) return;
    scratch.clear();
    for (const PlacedGlyph& g : glyphs) {
        scratch.push_back({originX + g.x0 * scale, baseline + g.y0 * scale, originX + g.x1 * scale,
                           baseline + g.y1 * scale, g.u0, g.v0, g.u1, g.v1});
    }
    backend.DrawTexturedRects(font.Atlas().Texture(), scratch, color);
}

}  // namespace

Color SdlTextRenderer::Modulate(Color color, Color tint, float alphaFactor) {
    const auto channel = [](float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f)); };
    return {channel(tint.R / 255.0f * color.R), channel(tint.G / 255.0f * color.G),
            channel(tint.B / 255.0f * color.B), channel(color.A / 255.0f * alphaFactor * 255.0f)};
}

void SdlTextRenderer::Draw(const TextDrawCall& call, SdlFont& font) {
    auto* backend = dynamic_cast<SdlRenderBackend*>(Renderer::Backend());
    if (call.lines.empty() || !backend) return;
    const float scale = call.scale > 0 ? call.scale : 1.0f;
    const Matrix& m = backend->Matrices.ModelView;
    const float matrixScale = std::sqrt(std::fabs(m.at(0, 0) * m.at(1, 1) - m.at(0, 1) * m.at(1, 0)));
    // Glyphs are rasterised at the size they cover on screen, so text stays sharp under any scale.
    const float rasterScale =
        std::max(0.01f, backend->ViewScale() * scale * (matrixScale > 0 ? matrixScale : 1));

    if (call.clip) backend->PushClip(call.clipX, call.y, call.clipWidth, call.clipHeight);

    const Color tint = call.rendererColor;
    const float fade = std::clamp(call.color.a * (tint.A / 255.0f), 0.0f, 1.0f);
    const FontConfiguration& config = font.Configuration();
    const FontEffectSettings& effects = config.effects;
    const bool stroke = effects.strokeEnabled;
    const bool shadow = effects.shadowEnabled;
    // Without an offscreen layer the passes fade one by one: where outline and fill overlap the
    // outline shows through a faded text a little.
    const float lineSpacing = std::isnan(call.lineAdvance) ? font.lineOffset : call.lineAdvance;
    const float advance = std::trunc(font.FontHeight() * scale + lineSpacing);
    const Color textColor =
        Modulate(call.useTextColor ? call.textColor.ToColor() : config.textColor, tint, fade);
    const Color strokeColor = stroke ? Modulate(effects.strokeColor, tint, fade) : textColor;
    const Color shadowColor = shadow ? Modulate(effects.shadowColor, tint, fade) : Color{};
    const float strokeRadius = stroke ? static_cast<float>(effects.strokeWidth) * 3.0f * scale / 2.0f : 0.0f;

    // The outline is the glyphs drawn at eight offsets around their place (the shadow's at nine, its own
    // place too); the atlas keeps what those cover together, drawn in one pass.
    // (Copies at a negative radius lie at the same eight places.)
    const float outlineUnits =
        stroke ? std::abs(static_cast<float>(effects.strokeWidth)) * 3.0f / 2.0f : 0.0f;
    const bool outlinePass = stroke && strokeRadius > 0;
    const bool shadowOutline = shadow && stroke;
    std::vector<PlacedGlyph> glyphs, outline, shadowShape;
    std::vector<TexturedRect> scratch;
    // Only what the window shows is placed and drawn, so that a text reaching far beyond the window (a
    // long line in a narrow box, lines far below) costs what its part in view costs. A glyph's ink stays
    // within a line height of its advance; the outline and the shadow reach further by their sizes.
    const float lineHeight = font.FontHeight() * scale;
    const float shadowReach = shadow ? (std::fabs(static_cast<float>(effects.shadowOffsetX)) +
                                        std::fabs(static_cast<float>(effects.shadowOffsetY))) *
                                           scale
                                     : 0.0f;
    LineInView inView;
    inView.view = ViewCull::Current();
    inView.scale = scale;
    inView.reach = lineHeight + std::fabs(strokeRadius) + shadowReach;
    float top = call.y + font.extraHeight;
    for (const FormattedString& line : call.lines) {
        if (call.maxHeight != -1 && top >= call.y + call.maxHeight) break;
        float x = call.x;
        if (call.align == 2)
            x += (call.width - line.width * scale) / 2;
        else if (call.align == 3)
            x += call.width - line.width * scale;
        if (call.clip) x = call.clipX - call.scrollOffset;
        const float baseline = top + font.BaselineOffset() * scale;
        inView.x = x;
        inView.top = top - inView.reach;
        inView.bottom = top + lineHeight + inView.reach;
        // The line's band as long as any line could be: a band wholly above or below the view.
        constexpr float kAnyLength = 1e30f;
        if (!inView.view.Shows(-kAnyLength, inView.top, kAnyLength, inView.bottom)) {
            top += advance;
            continue;
        }
        // A full atlas starts over and voids what was placed before: then the line is placed once more.
        const auto place = [&] {
            return PlaceLine(font, *backend, line.line, rasterScale, {}, inView, glyphs) &&
                   (!outlinePass || PlaceLine(font, *backend, line.line, rasterScale, {outlineUnits, false},
                                              inView, outline)) &&
                   (!shadowOutline || PlaceLine(font, *backend, line.line, rasterScale, {outlineUnits, true},
                                                inView, shadowShape));
        };
        if (!place()) place();
        if (shadow) {
            const float dx = static_cast<float>(effects.shadowOffsetX) * scale;
            const float dy = static_cast<float>(effects.shadowOffsetY) * scale;
            DrawPass(*backend, font, shadowOutline ? shadowShape : glyphs, x + dx, baseline + dy, scale,
                     shadowColor, scratch);
        }
        if (outlinePass) DrawPass(*backend, font, outline, x, baseline, scale, strokeColor, scratch);
        DrawPass(*backend, font, glyphs, x, baseline, scale, textColor, scratch);
        top += advance;
    }
    if (call.clip) backend->PopClip();
}

}  // namespace corvx
