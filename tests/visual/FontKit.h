// Fonts for the text tests: a bitmap font over a strip of equal glyph quads, a headless font with a
// placeholder texture, and a vector font that records what it is asked to draw.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/VectorFont.h"
#include "visual/Font.h"
#include "visual/HeadlessFont.h"
#include "visual/TextureKit.h"

namespace corvx::testing {

// Glyph i of `chars` is a glyphWidth x glyphHeight quad at (i * glyphWidth, 0).
inline std::shared_ptr<Font> MakeBitmapFont(const std::string& chars, float glyphWidth, float glyphHeight,
                                            float charOffset = 0, float lineOffset = 0,
                                            float spaceWidth = 10) {
    std::vector<Rectangle> quads;
    for (std::size_t i = 0; i < chars.size(); ++i)
        quads.push_back({static_cast<float>(i) * glyphWidth, 0, glyphWidth, glyphHeight});
    auto texture = MakeTexture(static_cast<int>(glyphWidth * static_cast<float>(chars.size())),
                               static_cast<int>(glyphHeight), quads);
    auto font = std::make_shared<Font>();
    font->InitWithVariableSizeCharscharMapFileKerning(chars, texture);
    font->SetCharOffsetLineOffsetSpaceWidth(charOffset, lineOffset, spaceWidth);
    return font;
}

// A headless font whose placeholder glyph is quad 0 (6 x 10) of a small texture.
inline std::shared_ptr<HeadlessFont> MakeHeadlessFont() {
    auto texture = MakeTexture(64, 32, {{0, 0, 6, 10}, {6, 0, 6, 10}});
    return std::make_shared<HeadlessFont>([texture] { return texture; });
}

// Every character 20 units wide, lines 40 high; keeps a copy of each draw call and its lines.
class RecordingVectorFont : public VectorFont {
public:
    struct Drawn {
        TextDrawCall call;
        std::vector<FormattedString> lines;
    };

    float height = 40;
    bool ready = true;
    std::vector<Drawn> drawn;

    RecordingVectorFont() { spaceWidth = 20; }

    float FontHeight() override { return height; }
    float GetCharWidth(char32_t c) override { return c == U' ' ? spaceWidth : 20; }
    bool CanDraw(char32_t) override { return ready; }
    bool IsReady() override { return ready; }
    void DrawText(const TextDrawCall& call) override {
        drawn.push_back({call, std::vector<FormattedString>(call.lines.begin(), call.lines.end())});
    }
};

}  // namespace corvx::testing
