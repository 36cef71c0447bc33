// An area filter in two passes per output row: each source row that the row covers is shrunk across
// into premultiplied sums, which are added up with the row's vertical weights.
#include "render/ImageDownscale.h"

#include <algorithm>
#include <cmath>

namespace corvx {

// The source texels one output texel covers along one axis, with the share of each.
struct DownscaleTaps {
    int first = 0;
    int count = 0;
    size_t weights = 0;  // index of the first weight in the shared weight list
};

namespace {

// For `outSize` texels covering `inSize` source texels: which source texels each covers and how much.
std::vector<DownscaleTaps> AxisTaps(int inSize, int outSize, std::vector<float>& weights) {
    std::vector<DownscaleTaps> taps(static_cast<size_t>(outSize));
    const double span = static_cast<double>(inSize) / outSize;
    for (int i = 0; i < outSize; ++i) {
        const double from = i * span, to = std::min((i + 1) * span, static_cast<double>(inSize));
        const int first = std::clamp(static_cast<int>(std::floor(from)), 0, inSize - 1);
        const int last = std::clamp(static_cast<int>(std::ceil(to)) - 1, first, inSize - 1);
        DownscaleTaps& tap = taps[static_cast<size_t>(i)];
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
    if (!pixels || width < 1 || height < 1) return {};
    RowShrinker shrinker(width, height, scale);
    for (int y = 0; y < height; ++y) shrinker.AddRow(pixels + pitch * static_cast<size_t>(y));
    return shrinker.Finish();
}

struct RowShrinker::Axis {
    std::vector<DownscaleTaps> taps;
    std::vector<float> weights;
};

RowShrinker::RowShrinker(int width, int height, float scale)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      across_(std::make_unique<Axis>()),
      down_(std::make_unique<Axis>()) {
    const int outWidth = ImageDownscale::ScaledSide(width_, scale);
    const int outHeight = ImageDownscale::ScaledSide(height_, scale);
    copy_ = outWidth == width_ && outHeight == height_;
    out_.width = outWidth;
    out_.height = outHeight;
    if (!copy_) {
        out_.sourceWidth = width_;
        out_.sourceHeight = height_;
        across_->taps = AxisTaps(width_, outWidth, across_->weights);
        down_->taps = AxisTaps(height_, outHeight, down_->weights);
        horizontal_.resize(static_cast<size_t>(outWidth) * 4);
    }
    out_.rgba.resize(static_cast<size_t>(out_.Bytes()));
}

RowShrinker::~RowShrinker() = default;

void RowShrinker::AddRow(const uint8_t* row) {
    if (!row || nextSource_ >= height_) return;
    const int y = nextSource_++;
    if (copy_) {
        const size_t rowBytes = static_cast<size_t>(width_) * 4;
        std::copy(row, row + rowBytes, out_.rgba.data() + rowBytes * static_cast<size_t>(y));
        return;
    }
    // Across first: each output texel's alpha-weighted sums over the source texels it covers.
    const int outWidth = out_.width;
    for (int ox = 0; ox < outWidth; ++ox) {
        const DownscaleTaps& horizontal = across_->taps[static_cast<size_t>(ox)];
        float r = 0, g = 0, b = 0, a = 0;
        const uint8_t* texel = row + static_cast<size_t>(horizontal.first) * 4;
        const float* w = across_->weights.data() + horizontal.weights;
        for (int t = 0; t < horizontal.count; ++t, texel += 4) {
            const float alpha = texel[3] * w[t];
            r += texel[0] * alpha;
            g += texel[1] * alpha;
            b += texel[2] * alpha;
            a += alpha;
        }
        float* sum = horizontal_.data() + static_cast<size_t>(ox) * 4;
        sum[0] = r;
        sum[1] = g;
        sum[2] = b;
        sum[3] = a;
    }
    // Then down: the row goes into every output row it falls in (one or two), each row's sources in order.
    const size_t rowValues = horizontal_.size();
    while (nextOutput_ < out_.height && down_->taps[static_cast<size_t>(nextOutput_)].first <= y) {
        open_.push_back({nextOutput_++, std::vector<float>(rowValues, 0.0f)});
    }
    for (auto it = open_.begin(); it != open_.end();) {
        const DownscaleTaps& vertical = down_->taps[static_cast<size_t>(it->index)];
        const int k = y - vertical.first;
        if (k >= 0 && k < vertical.count) {
            const float wy = down_->weights[vertical.weights + static_cast<size_t>(k)];
            float* sum = it->sums.data();
            for (size_t i = 0; i < rowValues; ++i) sum[i] += horizontal_[i] * wy;
        }
        if (k >= vertical.count - 1) {
            Complete(*it);
            it = open_.erase(it);
        } else {
            ++it;
        }
    }
}

void RowShrinker::Complete(OpenRow& open) {
    const size_t rowValues = open.sums.size();
    uint8_t* target = out_.rgba.data() + static_cast<size_t>(open.index) * rowValues;
    const auto byte = [](float value) {
        return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
    };
    const std::vector<float>& sums = open.sums;
    for (size_t i = 0; i < rowValues; i += 4) {
        const float alpha = sums[i + 3];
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

DecodedImage RowShrinker::Finish() {
    // A picture cut short: what is still open is written with what it got.
    for (OpenRow& open : open_) Complete(open);
    open_.clear();
    return std::move(out_);
}

}  // namespace corvx
