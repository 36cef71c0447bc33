// What a vector font is built from: its file, line height, outline and shadow, spacing and colour.
#pragma once

#include <cstdint>
#include <string>

#include "core/ValueTypes.h"

namespace corvx {

// Outline and shadow of drawn text.
struct FontEffectSettings {
    int32_t strokeWidth = 1;
    int32_t shadowOffsetX = 0;
    int32_t shadowOffsetY = 0;
    bool strokeEnabled = false;
    bool shadowEnabled = false;
    Color strokeColor = Color::Black;
    Color shadowColor = Color::Black;

    // Both effects on, in the default colours.
    static FontEffectSettings CreateStrokeAndShadow(int32_t strokeWidth, int32_t shadowOffsetX,
                                                    int32_t shadowOffsetY) {
        FontEffectSettings settings;
        settings.strokeWidth = strokeWidth;
        settings.shadowOffsetX = shadowOffsetX;
        settings.shadowOffsetY = shadowOffsetY;
        settings.strokeEnabled = true;
        settings.shadowEnabled = true;
        return settings;
    }

    bool operator==(const FontEffectSettings&) const = default;
};

struct FontConfiguration {
    std::string fontFile;  // file name inside the content's "fonts" folder
    float fontHeight = 0;  // the line height the font is sized to, in design units
    FontEffectSettings effects;
    float lineOffset = 0;            // extra space between lines
    float extraHeight = 0;           // added once to a text's height
    Color textColor = Color::Black;  // used when the text element sets no colour

    bool operator==(const FontConfiguration&) const = default;
};

}  // namespace corvx
