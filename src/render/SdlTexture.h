// The platform texture behind Texture2D: one SDL texture with its picture size, the size it was uploaded
// at, and its device generation.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "platform/ITextureHandle.h"
#include "render/AlphaCoverage.h"
#include "render/TurnedPictureFan.h"

struct SDL_Texture;

namespace corvx {

class SdlTexture : public ITextureHandle {
public:
    // Takes ownership of the texture. Generation 0 means untracked (never stale). `opaque`: every
    // pixel's alpha is 255, so drawing it over anything in an opaque colour replaces what is there.
    SdlTexture(SDL_Texture* texture, int width, int height, int32_t generation, bool opaque = false);
    // A picture of `width` by `height` held in a texture of `texelWidth` by `texelHeight` (smaller when it
    // was shrunk to the window's scale; texture coordinates are fractions, so they reach the same spot).
    SdlTexture(SDL_Texture* texture, int width, int height, int texelWidth, int texelHeight,
               int32_t generation, bool opaque);
    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    void Dispose() override;
    // Whether every change of the texels is counted in Revision(): an upload replaced, or a part written
    // again through NoteTexelsWritten (a glyph atlas as text is drawn). Together they tell a texture drawn
    // twice unchanged.
    bool TracksTexels() const { return tracksTexels_; }
    void SetTracksTexels() { tracksTexels_ = true; }
    void NoteTexelsWritten() { ++revision_; }
    uint64_t Revision() const { return revision_; }
    // Puts a new upload of the same picture in place of the device texture (destroying the old one).
    void Replace(SDL_Texture* texture, int texelWidth, int texelHeight, bool opaque);

    // Null once disposed.
    SDL_Texture* Texture() const { return texture_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The device texture's own size.
    int TexelWidth() const { return texelWidth_; }
    int TexelHeight() const { return texelHeight_; }
    int32_t Generation() const { return generation_; }
    bool Opaque() const { return opaque_; }
    // Where the picture is see-through (nothing measured until set).
    const AlphaCoverage& Alpha() const { return alpha_; }
    void SetAlpha(AlphaCoverage alpha);
    // The fan of triangles covering where the picture shows about the middle of `bounds` (TurnedPictureFan),
    // worked out on first use (the last few kept); null once the picture has been measured about many
    // different rectangles.
    const std::vector<FanPoint>* FanAbout(const TexelBounds& bounds) const;
    // Whether the picture under `bounds` looks the same turned any way about their middle (TurnedAlike),
    // its texels read from `pixels` (the texture's own, rows `pitch` texels apart): measured on first use
    // and kept (the last few) with a copy of the texels it was found alike on, measured again once they
    // changed (a picture uploaded in parts, a glyph atlas).
    bool TurnedAlikeAbout(const TexelBounds& bounds, const uint32_t* pixels, int64_t pitch) const;

private:
    SDL_Texture* texture_;
    int width_;
    int height_;
    int texelWidth_;
    int texelHeight_;
    int32_t generation_;
    bool opaque_;
    AlphaCoverage alpha_;
    mutable std::deque<std::pair<TexelBounds, std::vector<FanPoint>>> fans_;
    mutable int measured_ = 0;
    struct TurnCheck {
        TexelBounds bounds;
        bool alike = false;
        // Alike: the texels it was found alike on, row after row; unlike: a few texels spread over them.
        std::vector<uint32_t> texels;
    };
    mutable std::deque<TurnCheck> turnChecks_;
    mutable int turnsMeasured_ = 0;
    bool tracksTexels_ = false;
    uint64_t revision_ = 0;
};

}  // namespace corvx
