// The headless font's placeholder glyph image.
#include "visual/HeadlessFont.h"

#include "graphics/Texture2D.h"
#include "visual/Image.h"

namespace corvx {

// Keeps a texture source and builds one glyph image from it on demand, which later requests share.
HeadlessFont::HeadlessFont(std::function<std::shared_ptr<Texture2D>()> placeholderSource)
    : placeholderSource_(std::move(placeholderSource)) {}

std::shared_ptr<Image> HeadlessFont::GlyphImage() {
    if (placeholder_ || !placeholderSource_) return placeholder_;
    if (std::shared_ptr<Texture2D> texture = placeholderSource_()) {
        placeholder_ = std::make_shared<Image>();
        placeholder_->InitWithTexture(std::move(texture));
    }
    return placeholder_;
}

void HeadlessFont::Dispose(bool disposing) {
    if (disposing) {
        placeholder_.reset();
        // With the source dropped as well, GlyphImage returns null after disposal instead of
        // building a new image.
        placeholderSource_ = nullptr;
    }
    FontGeneric::Dispose(disposing);
}

}  // namespace corvx
