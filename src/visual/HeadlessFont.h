// The font of runs without graphics: every character 6 units wide, lines 10 units high, and every
// glyph drawn with one placeholder quad.
#pragma once

#include <functional>
#include <memory>

#include "graphics/FontGeneric.h"

namespace corvx {

class Texture2D;

class HeadlessFont : public FontGeneric {
public:
    using FrameworkTypes::Dispose;

    static constexpr float CharWidth = 6;
    static constexpr float LineHeightUnits = 10;
    // The resource whose quad 0 stands for every glyph.
    static constexpr const char* PlaceholderTextureName = "hud_ui";

    // Supplies the placeholder texture (the resource named PlaceholderTextureName) when first needed.
    // Without a source, or when it gives no texture, texts lay out as usual and draw no glyphs.
    explicit HeadlessFont(std::function<std::shared_ptr<Texture2D>()> placeholderSource = {});

    float GetCharWidth(char32_t c) override {
        (void)c;
        return CharWidth;
    }
    float LineHeight() override { return LineHeightUnits; }
    float CharSpacing() const override { return 0; }
    // Made from the source on first use and kept; the source is asked again while it gives nothing.
    std::shared_ptr<Image> GlyphImage() override;
    int GlyphQuad(char32_t c) override {
        (void)c;
        return 0;
    }

protected:
    void Dispose(bool disposing) override;

private:
    std::function<std::shared_ptr<Texture2D>()> placeholderSource_;
    std::shared_ptr<Image> placeholder_;
};

}  // namespace corvx
