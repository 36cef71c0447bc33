// An opaque texture on the graphics device; a Texture2D holds one and disposes it when released.
#pragma once

namespace corvx {

class ITextureHandle {
public:
    virtual ~ITextureHandle() = default;
    // Releases the device texture; safe to call more than once.
    virtual void Dispose() = 0;
};

}  // namespace corvx
