// The vector font kind: a font that measures and draws outline glyphs itself (the render backend
// implements it), and the record describing one text it is asked to draw.
#pragma once

#include <span>

#include "core/ValueTypes.h"
#include "graphics/FontGeneric.h"
#include "graphics/FormattedString.h"

namespace corvx {

// One laid-out text to draw, in design units under the current model-view matrix.
struct TextDrawCall {
    std::span<const FormattedString> lines;  // valid for the duration of the draw only
    float x = 0;                             // the text's top-left
    float y = 0;
    float width = 0;         // the box lines are aligned in (the text's wrap width)
    int align = 1;           // 1 left, 2 centred, 3 right; any other value left
    float maxHeight = -1;    // -1: no limit; otherwise lines whose top reaches y + maxHeight are not drawn
    float scrollOffset = 0;  // ping-pong scroll, applied while clipping
    float clipX = 0;
    float clipWidth = 0;
    float clipHeight = 0;
    float scale = 1;        // 0 or less counts as 1
    float lineAdvance = 0;  // gap added between lines; NaN means the font's lineOffset
    bool clip =
        false;  // clip to (clipX, y, clipWidth, clipHeight) and start every line at clipX - scrollOffset
    RGBAColor color;                     // the element's colour (its alpha fades the text)
    Color rendererColor = Color::White;  // the renderer colour current when the element began drawing
    bool useTextColor = false;
    RGBAColor textColor;  // replaces the font's configured colour when useTextColor is set
};

class VectorFont : public FontGeneric {
public:
    using FrameworkTypes::Dispose;

    // The line height of the sized typeface; the configured height once disposed.
    virtual float FontHeight() = 0;
    // Whether the typeface has a glyph for the character (always for a space); false once disposed.
    virtual bool CanDraw(char32_t c) = 0;
    // Live from creation until disposed; texts draw only while it is.
    virtual bool IsReady() = 0;
    // Draws the call's lines; nothing without lines or without a render backend.
    virtual void DrawText(const TextDrawCall& call) = 0;

    float LineHeight() override { return FontHeight(); }
};

}  // namespace corvx
