// An area filter in two passes per output row: each source row that the row covers is shrunk across
// into premultiplied sums, which are added up with the row's vertical weights.
#include "render/ImageDownscale.h"

#include <algorithm>
#include <cmath>

namespace corvx {

namespace {

// The source texels one output texel covers along one axis, with the share of each.
struct Taps {
    int first = 0;
    int count = 0;
    size_t weights = 0;  // index of the first weight in the shared weight list
};

// For `outSize` texels covering `inSize` source texels: which source texels each covers and how much.
std::vector<Taps> AxisTaps(int inSize, int outSize, std::vector<float>& weights) {
    std::vector<Taps> taps(static_cast<size_t>(outSize));
    const double span = static_cast<double>(inSize) / outSize;
    for (int i = 0; i < outSize; ++i) {
        const double from = i * span, to = std::min((i + 1) * span, static_cast<double>(inSize));
        const int first = std::clamp(static_cast<int>(std::floor(from)), 0, inSize - 1);
        const int last = std::clamp(static_cast<int>(std::ceil(to)) - 1, first, inSize - 1);
        Taps& tap = taps[static_cast<size_t>(i)];
        tap.first = first;
        tap.weights = weights.size();
        double total = 0;
        for (int j = first; j <= last; ++j) {
            const double overlap = std::min<double>(to, j + 1) - std::max<double>(from, j);
            if (overlap <= 0) continue;
            weights.push_back(static_cast<float>(overlap / span));
            total += overlap / span;
            ++tap.count;
        }
        if (tap.count == 0) {  // cannot happen for sizes >= 1; kept so a texel is never left undefined
            weights.push_back(1);
            tap.count = 1;
            total = 1;
        }
        // The shares of one texel add up to exactly 1, so opaque pictures stay opaque.
        for (int k = 0; k < tap.count; ++k)
            weights[tap.weights + k] = static_cast<float>(weights[tap.weights + k] / total);
    }
    return taps;
}

}  // namespace

float ImageDownscale::UploadScale(float pixelsPerUnit) {
    if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0) return 1;
    const float stepped = std::ceil(pixelsPerUnit * ScaleSteps - 1e-3f) / ScaleSteps;
    return std::clamp(stepped, MinimumScale, 1.0f);
}

int ImageDownscale::ScaledSide(int size, float scale) {
    if (size < 1) return 1;
    if (!(scale < 1)) return size;
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(size) * scale)));
}

DecodedImage ImageDownscale::Shrink(const DecodedImage& image, float scale) {
    if (image.width < 1 || image.height < 1 || image.rgba.size() != static_cast<size_t>(image.Bytes()) ||
        (ScaledSide(image.width, scale) == image.width && ScaledSide(image.height, scale) == image.height)) {
        return image;
    }
    DecodedImage out =
        Shrink(image.rgba.data(), image.width, image.height, static_cast<size_t>(image.width) * 4, scale);
    out.sourceWidth = image.SourceWidth();
    out.sourceHeight = image.SourceHeight();
    return out;
}

DecodedImage ImageDownscale::Shrink(const uint8_t* pixels, int width, int height, size_t pitch, float scale) {
    DecodedImage out;
    if (!pixels || width < 1 || height < 1) return out;
    const int outWidth = ScaledSide(width, scale), outHeight = ScaledSide(height, scale);
    if (outWidth == width && outHeight == height) {
        out.width = width;
        out.height = height;
        out.rgba.resize(static_cast<size_t>(out.Bytes()));
        const size_t rowBytes = static_cast<size_t>(width) * 4;
        for (int y = 0; y < height; ++y)
            std::copy(pixels + pitch * static_cast<size_t>(y),
                      pixels + pitch * static_cast<size_t>(y) + rowBytes,
                      out.rgba.data() + rowBytes * static_cast<size_t>(y));
        return out;
    }
    std::vector<float> xWeights, yWeights;
    const std::vector<Taps> across = AxisTaps(width, outWidth, xWeights);
    const std::vector<Taps> down = AxisTaps(height, outHeight, yWeights);

    out.width = outWidth;
    out.height = outHeight;
    out.sourceWidth = width;
    out.sourceHeight = height;
    out.rgba.resize(static_cast<size_t>(out.Bytes()));
    const size_t rowValues = static_cast<size_t>(outWidth) * 4;
    std::vector<float> sums(rowValues);
    for (int oy = 0; oy < outHeight; ++oy) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        const Taps& vertical = down[static_cast<size_t>(oy)];
        for (int k = 0; k < vertical.count; ++k) {
            const float wy = yWeights[vertical.weights + k];
            const uint8_t* source = pixels + static_cast<size_t>(vertical.first + k) * pitch;
            for (int ox = 0; ox < outWidth; ++ox) {
                const Taps& horizontal = across[static_cast<size_t>(ox)];
                float r = 0, g = 0, b = 0, a = 0;
                const uint8_t* texel = source + static_cast<size_t>(horizontal.first) * 4;
                const float* w = xWeights.data() + horizontal.weights;
                for (int t = 0; t < horizontal.count; ++t, texel += 4) {
                    const float alpha = texel[3] * w[t];
                    r += texel[0] * alpha;
                    g += texel[1] * alpha;
                    b += texel[2] * alpha;
                    a += alpha;
                }
                float* sum = sums.data() + static_cast<size_t>(ox) * 4;
                sum[0] += r * wy;
                sum[1] += g * wy;
                sum[2] += b * wy;
                sum[3] += a * wy;
            }
        }
        uint8_t* target = out.rgba.data() + static_cast<size_t>(oy) * rowValues;
        for (size_t i = 0; i < rowValues; i += 4) {
            const float alpha = sums[i + 3];
            const auto byte = [](float value) {
                return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
            };
            target[i + 3] = byte(alpha);
            if (alpha <= 0) {
                target[i] = target[i + 1] = target[i + 2] = 0;
                continue;
            }
            target[i] = byte(sums[i] / alpha);
            target[i + 1] = byte(sums[i + 1] / alpha);
            target[i + 2] = byte(sums[i + 2] / alpha);
        }
    }
    return out;
}

}  // namespace corvx
