// Shrinking decoded pictures to the size the window shows them at, with an area filter that weighs
// colours by their alpha (so transparent texels leave no dark fringe on the edges they border).
#pragma once

#include <deque>

#include "render/SdlImageDecodeQueue.h"

namespace corvx {

// Shrinks a picture whose rows arrive one at a time, top first (a decoder handing out rows), so the
// full-size picture never has to exist: it keeps the one or two output rows the rows seen so far fall in.
// The result is the same, bit for bit, as shrinking the whole picture at once.
class RowShrinker {
public:
    // For a `width` x `height` picture shrunk to `scale` (ImageDownscale::ScaledSide of each side).
    RowShrinker(int width, int height, float scale);
    ~RowShrinker();
    RowShrinker(const RowShrinker&) = delete;
    RowShrinker& operator=(const RowShrinker&) = delete;

    // The next row: `width` straight RGBA texels. Rows beyond `height` are ignored.
    void AddRow(const uint8_t* row);
    // The picture once every row has arrived (rows not given count as transparent).
    DecodedImage Finish();

private:
    struct Axis;
    struct OpenRow {
        int index = 0;
        std::vector<float> sums;
    };

    void Complete(OpenRow& open);

    int width_, height_;
    bool copy_;
    std::unique_ptr<Axis> across_, down_;
    std::vector<float> horizontal_;
    std::deque<OpenRow> open_;
    int nextSource_ = 0;
    int nextOutput_ = 0;
    DecodedImage out_;
};

class ImageDownscale {
public:
    // The finest step of upload scales: a window resized by a few pixels keeps its textures.
    static constexpr int ScaleSteps = 8;
    // The smallest upload scale (a tiny window still gets readable pictures when it grows a little).
    static constexpr float MinimumScale = 1.0f / ScaleSteps;

    // The scale at which pictures are uploaded for a window showing `pixelsPerUnit` pixels per picture
    // pixel: rounded up to a whole step, never above 1 (pictures are not enlarged) nor below the
    // minimum; a value that is not a positive finite number gives 1.
    static float UploadScale(float pixelsPerUnit);

    // The size a picture side of `size` pixels takes at `scale` (at least 1).
    static int ScaledSide(int size, float scale);

    // A copy of `image` at `scale` (straight alpha in and out; each output texel averages the source
    // area it covers). Scales of 1 or more give the image unchanged. The result remembers the source
    // size in its `sourceWidth`/`sourceHeight`.
    static DecodedImage Shrink(const DecodedImage& image, float scale);
    // The same from rows of straight RGBA pixels `pitch` bytes apart (a decoder's own buffer, so the
    // full-size picture is never copied); scales of 1 or more copy it.
    static DecodedImage Shrink(const uint8_t* pixels, int width, int height, size_t pitch, float scale);
};

}  // namespace corvx
